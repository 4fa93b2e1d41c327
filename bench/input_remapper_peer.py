#!/usr/bin/python3
# The latency bench's input-remapper path: its injection (the process its service starts for a
# device) with one mapping, the plain mouse's side button to Alt+F4 (the chord the bench's Korvane
# function sends), written as a user writes it in its editor. The service itself wants D-Bus and a
# session telling it the preset; the injection it would run is the same code, started here.
#
#   python3 input_remapper_peer.py /dev/input/eventN "device name"
import sys

# The injection makes real uinput devices only in the service (else it only pretends, for its GUI).
sys.argv[0] = "input-remapper-service"

import evdev  # noqa: E402
from inputremapper.configs.preset import Preset  # noqa: E402
from inputremapper.event_combination import EventCombination  # noqa: E402
from inputremapper.groups import _Group  # noqa: E402
from inputremapper.injection.global_uinputs import global_uinputs  # noqa: E402
from inputremapper.injection.injector import Injector  # noqa: E402

node, name = sys.argv[1], sys.argv[2]
preset = Preset()
preset.change(EventCombination((evdev.ecodes.EV_KEY, evdev.ecodes.BTN_SIDE, 1)), "keyboard", "KEY_LEFTALT + KEY_F4")
# As the service does before it starts an injection: the shared output device of the target.
global_uinputs.prepare_single("keyboard")
Injector(_Group([node], [name], ["mouse"], name), preset).run()
sys.exit("input_remapper_peer: the injection ended")
