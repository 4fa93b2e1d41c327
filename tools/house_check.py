#!/usr/bin/env python3
"""The house: src/ is a stack of rooms, each including only itself and the rooms below it.

    python3 tools/house_check.py [CHECKOUT]

Prints every include that points up or sideways (file, line, the two rooms), every cycle of
includes between files, and every test folder that mirrors no room of src/; exits 1 on any.
A room is a folder of src/ (src/app/life, src/platform/hid, ...); a file directly in a folder
that has rooms (src/platform/log.h) is in that folder's own room, below its rooms.
"""

import pathlib
import re
import sys

# Top to bottom. Rooms on one line sit side by side and must not include each other.
ROOMS = [
    ["app/life"],
    ["app/desktop"],
    ["app/window"],
    ["ui"],
    ["services"],
    ["skin"],
    ["executor"],
    ["macro"],
    ["device"],
    ["profile"],
    ["platform/focus", "platform/input", "platform/pointer_speed", "platform/shell", "platform/x11"],
    ["platform/hid", "platform/ini"],
    ["platform"],
]

# Test folders that test no one room: the shared fixtures, the VM stage, the package, the programs
# and the demo in tools/.
TEST_FOLDERS_OF_THEIR_OWN = {"support", "vm", "install", "korvanectl", "demo"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
LEVEL = {room: level for level, rooms in enumerate(ROOMS) for room in rooms}


def room_of(relative):
    """The room of a path relative to src/: its deepest folder that is a room."""
    parts = pathlib.PurePosixPath(relative).parts[:-1]
    for depth in range(len(parts), 0, -1):
        candidate = "/".join(parts[:depth])
        if candidate in LEVEL:
            return candidate
    return None


def find_cycle(graph):
    """One cycle of the include graph as a list of files, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main():
    checkout = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    src = checkout / "src"
    faults = []
    graph = {}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".c"):
            continue
        relative = path.relative_to(src).as_posix()
        room = room_of(relative)
        if room is None:
            faults.append(f"src/{relative}: in no room of the house (tools/house_check.py ROOMS)")
            continue
        text = path.read_text(encoding="utf-8")
        for match in INCLUDE.finditer(text):
            included = match.group(1)
            if not (src / included).exists():
                continue  # a generated header or one beside the build
            graph.setdefault(relative, set()).add(included)
            other = room_of(included)
            if other is None or other == room:
                continue
            if LEVEL[other] <= LEVEL[room]:
                line = text.count("\n", 0, match.start()) + 1
                way = "sideways" if LEVEL[other] == LEVEL[room] else "up"
                faults.append(f"src/{relative}:{line}: {room} includes {included} ({other}, {way})")

    cycle = find_cycle(graph)
    if cycle:
        faults.append("a cycle of includes: " + " -> ".join(cycle))

    tests = checkout / "tests"
    for folder in sorted(p for p in tests.rglob("*") if p.is_dir()):
        relative = folder.relative_to(tests).as_posix()
        if relative.split("/")[0] in TEST_FOLDERS_OF_THEIR_OWN:
            continue
        if any(f.suffix == ".cpp" for f in folder.iterdir()) and relative not in LEVEL:
            faults.append(f"tests/{relative}: tests no room of src/ (tests/ mirrors src/'s rooms)")

    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"house: {len(graph)} files in {len(LEVEL)} rooms, no include up or sideways, no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
