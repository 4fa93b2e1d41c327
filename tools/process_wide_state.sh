#!/usr/bin/env bash
# Lists the mutable objects at namespace scope in src/ (what every thread of the process could
# share) and prints their number: clang-query over every translation unit of src/ in a build's
# compile_commands.json (configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON; the precompiled
# headers, which are GCC's, are left out for clang).
#   tools/process_wide_state.sh [BUILD]      (default build/release; needs clang-tools-14)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$build/compile_commands.json" "$work" <<'PY'
import json, shlex, sys
commands = json.load(open(sys.argv[1]))
kept = []
for entry in commands:
    if "/src/" not in entry["file"] or not entry["file"].endswith(".cpp"):
        continue
    args, out, i = shlex.split(entry["command"]), [], 0
    while i < len(args):
        if args[i] == "-include" and i + 1 < len(args) and "cmake_pch" in args[i + 1]:
            i += 2
            continue
        if args[i].startswith("-fpch") or args[i] in ("-Winvalid-pch", "-Wno-restrict", "-Werror"):
            i += 1
            continue
        out.append(args[i])
        i += 1
    entry["command"] = shlex.join(out)
    kept.append(entry)
json.dump(kept, open(sys.argv[2] + "/compile_commands.json", "w"))
open(sys.argv[2] + "/files", "w").write("\n".join(sorted({e["file"] for e in kept})) + "\n")
PY
cat > "$work/query" <<'Q'
set output dump
match varDecl(hasGlobalStorage(), unless(isStaticLocal()), isDefinition(), unless(hasType(isConstQualified())), unless(isConstexpr()))
Q
xargs -P "$(nproc)" -I{} sh -c 'clang-query-14 -p "$1" -f "$1/query" "$2" > "$1/$(echo "$2" | tr / _).dump" 2>/dev/null' _ "$work" {} \
  < "$work/files"
src=$PWD/src/
cat "$work"/*.dump | grep -E '^VarDecl' |
  sed -nE "s|^VarDecl [^<]*<$src([^:]*):([0-9]+):[^>]*> [^ ]* (used )?(referenced )?([A-Za-z_][A-Za-z_0-9]*) .*|\1:\2 \5|p" |
  sort -u -t: -k1,1 -k2,2n > "$work/list"
cat "$work/list"
echo "$(wc -l < "$work/list") mutable objects at namespace scope in src/"
