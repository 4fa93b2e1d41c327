#!/usr/bin/env bash
# Sets up, builds and runs Korvane. For now it prints the current profile of the shipped config.ini.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release --target korvanectl korvane_data >/dev/null
bin=build/release/bin
n=$("$bin/korvanectl" ini get "$bin/config.ini" Init CurConfig)
echo "Profile $n of $bin/config.ini:"
"$bin/korvanectl" profile show "$bin/config.ini" "$n"
