// For Korvane's tests only: org.korvane.Tests.Front on the session bus puts the window of an
// application in front as a user's click would (Meta.Window.activate), since a new window does not
// always take the focus in a headless shell.
'use strict';

const { Gio } = imports.gi;

const Interface = `<node><interface name="org.korvane.Tests.Front">
  <method name="Activate"><arg name="wmClass" type="s" direction="in"/><arg name="inFront" type="b" direction="out"/></method>
  <method name="Windows"><arg name="wmClasses" type="as" direction="out"/></method>
</interface></node>`;

class Front {
    enable() {
        this._object = Gio.DBusExportedObject.wrapJSObject(Interface, this);
        this._object.export(Gio.DBus.session, '/org/korvane/Tests/Front');
        this._name = Gio.bus_own_name_on_connection(Gio.DBus.session, 'org.korvane.Tests.Front',
            Gio.BusNameOwnerFlags.NONE, null, null);
    }

    disable() {
        Gio.bus_unown_name(this._name);
        this._object.unexport();
    }

    // Whether the window is in front now. A fresh timestamp: outside an event, the shell's current
    // time may be older than the focus's, and the activation would be refused as focus stealing.
    Activate(wmClass) {
        const actor = global.get_window_actors().find(a => a.meta_window.get_wm_class() === wmClass);
        if (!actor)
            return false;
        actor.meta_window.activate(global.display.get_current_time_roundtrip());
        return global.display.focus_window === actor.meta_window;
    }

    Windows() {
        return global.get_window_actors().map(a => a.meta_window.get_wm_class() || '');
    }
}

function init() {
    return new Front();
}
