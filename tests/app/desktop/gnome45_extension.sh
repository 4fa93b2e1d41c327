#!/bin/sh
# gnome45_extension.sh EXTENSION-FOLDER: our extension for GNOME 45 and later cannot run here (Debian
# 12 has GNOME Shell 43), so gjs loads it as the ES module it is, with the shell's own modules
# (gi://Shell and the shell's Extension class) and its bus (Gio's name watch and session bus)
# replaced by stand-ins, and drives it as the shell would: enable() connects to the focus change and
# watches Korvane's bus name, disable() disconnects both, and a focus change while Korvane is on the
# bus calls WindowFocused with the window's four names. What is not run: the real GNOME Shell 45
# loading it, a real bus.
extension=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The shell's modules, as the stand-ins' files.
sed -e "s|'gi://Shell'|'./shell.js'|" -e "s|'gi://Gio'|'./gio.js'|" -e "s|'resource:///org/gnome/shell/extensions/extension.js'|'./extension_base.js'|" \
  "$extension/extension.js" >"$scratch/extension.js"
grep -q "gi://Shell\|gi://Gio\|resource:///" "$scratch/extension.js" && { echo "an import of the shell's was not stood in for"; exit 1; }
cat >"$scratch/shell.js" <<'JS'
const app = {get_id: () => 'org.example.Editor.desktop'};
export default {WindowTracker: {get_default: () => ({get_window_app: () => app})}};
JS
cat >"$scratch/gio.js" <<'JS'
import Gio from 'gi://Gio';
// Korvane's bus: the name watched, and what it was told.
export const calls = [];
export const watch = {};
export default {
    Cancellable: Gio.Cancellable, BusType: Gio.BusType, BusNameWatcherFlags: Gio.BusNameWatcherFlags,
    DBusCallFlags: Gio.DBusCallFlags,
    DBus: {session: {call: (name, path, iface, method, parameters) =>
        calls.push([name, path, iface, method, parameters.deepUnpack()])}},
    bus_watch_name(type, name, flags, appeared, vanished) {
        Object.assign(watch, {type, name, appeared, vanished, watching: true});
        return 7;
    },
    bus_unwatch_name(id) { watch.watching = id !== 7; },
};
JS
cat >"$scratch/extension_base.js" <<'JS'
export class Extension {
    constructor(metadata) { this.metadata = metadata; }
}
JS
cat >"$scratch/run.js" <<'JS'
import Gio from 'gi://Gio';
import {calls, watch} from './gio.js';
import FollowFocus from './extension.js';
import {Extension} from './extension_base.js';

const fail = text => { printerr(text); imports.system.exit(1); };
const connected = new Map();
let nextId = 1;
const window = {
    get_wm_class: () => 'org.example.Editor', get_gtk_application_id: () => null,
    get_sandboxed_app_id: () => 'org.example.Editor', };
globalThis.global = {display: {
    focus_window: window,
    connect(signal, handler) { connected.set(nextId, {signal, handler}); return nextId++; },
    disconnect(id) { if (!connected.delete(id)) fail(`disconnected ${id}, which was not connected`); },
}};
if (!(FollowFocus.prototype instanceof Extension)) fail('the default export does not extend Extension');
const extension = new FollowFocus({uuid: 'follow-focus@korvane.org'});
extension.enable();
const focus = [...connected.values()].filter(c => c.signal === 'notify::focus-window');
if (focus.length !== 1) fail(`enable() connected ${JSON.stringify([...connected.values()].map(c => c.signal))}`);
if (watch.name !== 'org.korvane.Korvane1' || watch.type !== Gio.BusType.SESSION)
    fail('enable() does not watch org.korvane.Korvane1');
focus[0].handler();
if (calls.length !== 0) fail('a call while Korvane is not on the bus');
watch.appeared();
focus[0].handler();
const expected = JSON.stringify(['org.korvane.Korvane1', '/org/korvane/Korvane1/Focus', 'org.korvane.Korvane1.Focus',
    'WindowFocused', ['org.example.Editor', '', 'org.example.Editor', 'org.example.Editor.desktop']]);
if (calls.length !== 2 || calls.some(c => JSON.stringify(c) !== expected))
    fail(`calls: ${JSON.stringify(calls)}`);
watch.vanished();
focus[0].handler();
if (calls.length !== 2) fail('a call after Korvane left the bus');
extension.disable();
if (connected.size !== 0 || watch.watching) fail('disable() left something connected');
print('ok');
JS
cp "$extension/metadata.json" "$scratch/"
grep -q '"shell-version": \["45",' "$scratch/metadata.json" || { echo "metadata.json is not for GNOME 45 and later"; exit 1; }
cd "$scratch" && gjs -m run.js
