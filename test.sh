#!/usr/bin/env bash
# Sets up, builds and runs every test twice: in a normal build and under AddressSanitizer with
# UndefinedBehaviorSanitizer; the device tests that need a kernel with uhid also run in a small
# VM (tests/vm); then builds the threaded tests (label "threaded") and the window tests (label
# "window") under ThreadSanitizer and runs them. Fails when any test fails or a sanitizer reports.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
# ccache keys on paths relative to the checkout, so that every clone (CI's included) shares one cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true

run_build() {
  local name=$1
  shift
  echo "== $name build"
  cmake -S . -B "build/$name" -G Ninja "$@"
  cmake --build "build/$name"
  ctest --test-dir "build/$name" --output-on-failure -j2
}

run_build release -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== vm: the hidraw backend against a real kernel HID stack (uhid, in qemu)"
bin=build/release/bin
tests/vm/run-vm-tests.sh --with "$bin/uhid-mouse" --with "$bin/korvanectl" --with data/config.ini "$bin/vm_tests"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_build asan -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=address,undefined

echo "== tsan build (threaded tests and the window tests)"
# Qt is not built with ThreadSanitizer: tests/tsan.supp keeps its own threads' hand-overs out of
# the reports. The build runs the skin generator, so the suppressions apply to it too.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=thread
cmake --build build/tsan --target device_tests executor_tests app_tests
ctest --test-dir build/tsan --output-on-failure -j2 -L 'threaded|window'
