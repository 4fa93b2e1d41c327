// Tells Korvane, when it runs, which application is in front: on every change of the focused
// window one call of org.korvane.Korvane1's WindowFocused with the names a rule may use. Nothing
// runs while Korvane is not on the session bus (a name watch, no polling, no timers); a call
// that fails because Korvane just ended is ignored. GNOME Shell 45 and later.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Shell from 'gi://Shell';

import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

const BusName = 'org.korvane.Korvane1';
const FocusPath = '/org/korvane/Korvane1/Focus';
const FocusInterface = 'org.korvane.Korvane1.Focus';

export default class FollowFocus extends Extension {
    enable() {
        this._running = false;
        this._cancellable = new Gio.Cancellable();
        this._focusChanged = global.display.connect('notify::focus-window', () => this._report());
        // Korvane appearing hears at once what is in front.
        this._watch = Gio.bus_watch_name(Gio.BusType.SESSION, BusName, Gio.BusNameWatcherFlags.NONE,
            () => {
                this._running = true;
                this._report();
            },
            () => {
                this._running = false;
            });
    }

    disable() {
        global.display.disconnect(this._focusChanged);
        Gio.bus_unwatch_name(this._watch);
        this._cancellable.cancel();
        this._cancellable = null;
    }

    _report() {
        const window = global.display.focus_window;
        if (!this._running || !window)
            return;
        const app = Shell.WindowTracker.get_default().get_window_app(window);
        const names = [window.get_wm_class(), window.get_gtk_application_id(), window.get_sandboxed_app_id(),
            app ? app.get_id() : null];
        Gio.DBus.session.call(BusName, FocusPath, FocusInterface, 'WindowFocused',
            new GLib.Variant('(ssss)', names.map(name => name || '')), null, Gio.DBusCallFlags.NO_AUTO_START, -1,
            this._cancellable, (bus, result) => {
                try {
                    bus.call_finish(result);
                } catch (e) {
                    // Korvane ended meanwhile, or refused: nothing the shell should log.
                }
            });
    }
}
