#!/usr/bin/env bash
# Sets up, builds and runs every test twice: in a normal build and under AddressSanitizer with
# UndefinedBehaviorSanitizer; builds the programs with clang too; runs each fuzz target (fuzz/) a
# few seconds; the device tests that need a kernel with uhid also run in a small VM (tests/vm); the
# soak runs a minute under the sanitizers; then builds the threaded tests (label
# "threaded") and the window tests (label "window") under ThreadSanitizer and runs them. Fails
# when any test fails, a sanitizer reports or a fuzz target finds something.
set -euo pipefail
cd "$(dirname "$0")"
# The builds take about 6 GB (the release and ASan builds 2.5 GB each, the rest): with less free,
# the run would stop halfway at "No space left on device".
free_kb=$(df --output=avail -k . | tail -1)
echo "== $((free_kb / 1024 / 1024)) GB free in $(df --output=target . | tail -1)"
if [ "$free_kb" -lt $((6 * 1024 * 1024)) ]; then
  echo "test.sh: less than 6 GB free beside the checkout: the builds cannot finish" >&2
  exit 1
fi
tools/install-deps.sh
# ccache keys on paths relative to the checkout, so that every clone (CI's included) shares one cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true

run_build() {
  local name=$1
  shift
  echo "== $name build"
  cmake -S . -B "build/$name" -G Ninja "$@"
  cmake --build "build/$name"
  # A hang fails one test after 10 minutes instead of stalling the whole run.
  ctest --test-dir "build/$name" --output-on-failure -j2 --timeout 600
}

run_build release -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== clang build: the src/ libraries and the programs with clang 14 in Release, warnings as errors"
# The tests build with GCC only; this keeps the tree building with the other compiler and its
# warnings at -O3. Without precompiled headers, which clang's ccache entries do not survive: with a
# warm cache the stage takes seconds.
cmake -S . -B build/clang -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14 \
  -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON
cmake --build build/clang --target korvane korvane-demo korvanectl uhid-mouse skingen skinpreview screenshot

echo "== fuzz: each libFuzzer target (clang, ASan+UBSan) 10 s over its corpus; a finding fails"
cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-14
cmake --build build/fuzz
# The targets that go through files keep them in TMPDIR: a scratch folder of the build.
rm -rf build/fuzz/tmp && mkdir -p build/fuzz/tmp
for corpus in fuzz/corpus/*/; do
  target=$(basename "$corpus")
  # New inputs go to a scratch folder: the corpus in the tree stays as it is.
  rm -rf "build/fuzz/work/$target" && mkdir -p "build/fuzz/work/$target"
  TMPDIR="$PWD/build/fuzz/tmp" "build/fuzz/bin/${target}_fuzz" "build/fuzz/work/$target" "$corpus" -max_total_time=10 \
    -artifact_prefix="build/fuzz/$target-" 2>&1 | grep -E 'DONE|invariant|ERROR|SUMMARY|written'
done

echo "== vm: the hidraw and uinput backends against a real kernel (uhid, uinput, in qemu) with udev, libinput and sway, and the end-to-end latency beside the remappers"
bin=build/release/bin
vm_image=(--desktop --peers --with "$bin/uhid-mouse" --with "$bin/korvanectl" --with data/config.ini
  --with "$bin/hidraw_forwarder" --with "$bin/interception_chord_filter" --with bench/input_remapper_peer.py
  --with bench/interception_uinput.yaml "$bin/vm_tests" "$bin/vm_focus_tests" "$bin/uinput_latency_bench")
tests/vm/run-vm-tests.sh "${vm_image[@]}"
echo "== vm on 2 processors: the end-to-end latency again (a minute: the same image, the bench alone)"
KORVANE_VM_CPUS=2 KORVANE_VM_ONLY=uinput_latency_bench tests/vm/run-vm-tests.sh "${vm_image[@]}"
echo "== asan build"
# intercept_tls_get_addr=0: GCC 12's runtime takes a thread's dynamic TLS block that malloc placed
# 16 bytes past a page boundary for an old glibc's block header and reads a start and size from the
# allocator's bytes before it; LeakSanitizer's tracer then scans that made-up range at exit and dies
# ("Tracer caught signal 11"). Qt's xcb platform and the libraries it loads have such blocks, so the
# programs on an X server met it now and then. The blocks stay reachable through each thread's
# dtv, so the leak check still sees what they hold.
export ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=address,undefined
# What its ctest runs and the soak; the benchmarks, the VM's tests and the preview tools run from
# the normal build only.
cmake --build build/asan --target korvane_test_programs soak_bench
ctest --test-dir build/asan --output-on-failure -j2 --timeout 600
echo "== soak: a minute of presses at 1000 Hz, host functions and macros while the window works (ASan+UBSan)"
# Fails on a press lost, a file changed that no action writes, or a sanitizer report.
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 build/asan/bin/soak_bench 60
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

echo "== tsan build (threaded tests and the window tests)"
# Qt is not built with ThreadSanitizer: tests/tsan.supp keeps its own threads' hand-overs out of
# the reports. The build runs the skin generator, so the suppressions apply to it too.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=thread
cmake --build build/tsan --target device_tests executor_tests app_tests function_menu_tests
ctest --test-dir build/tsan --output-on-failure -j2 --timeout 600 -L 'threaded|window'
