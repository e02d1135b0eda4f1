#!/usr/bin/env bash
# Builds the whole tree under each sanitizer and runs the program's and the
# library's tests there: AddressSanitizer with UndefinedBehaviorSanitizer
# (build-asan/), then ThreadSanitizer (build-tsan/). Too long for CI
# (./run_tests.sh): run it by hand before a release, on an idle machine:
#
#   nice -n 10 tools/run_sanitizers.sh            # both
#   nice -n 10 tools/run_sanitizers.sh thread     # one of address, thread
#
# The Python tests are left out: a sanitized extension module can only be
# loaded into an interpreter started with the sanitizer's runtime preloaded.
# Tests that limit the program's address space skip themselves, since the
# sanitizers' shadow memory needs more. Exit status 0 when every test
# passes under every sanitizer asked for.
set -euo pipefail
cd "$(dirname "$0")/.."

sanitizers=("$@")
[ ${#sanitizers[@]} -gt 0 ] || sanitizers=(address thread)

# Any report ends the test with a failure; leaks are reported too.
export ASAN_OPTIONS=abort_on_error=0:detect_leaks=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A run that ends early (a failed write, a stop) leaves the process with
# _exit while the sweep's workers still run, by design: no thread-leak
# reports.
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:report_thread_leaks=0

launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

status=0
for sanitizer in "${sanitizers[@]}"; do
  case $sanitizer in
    address) build=build-asan ;;
    thread) build=build-tsan ;;
    *) echo "run_sanitizers.sh: unknown sanitizer '$sanitizer' (address or thread)" >&2; exit 2 ;;
  esac
  echo "== $sanitizer: building in $build/"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEMISSION_TESTS=ON \
    -DEMISSION_SANITIZE="$sanitizer" ${launcher[@]+"${launcher[@]}"} > /dev/null
  cmake --build "$build"
  echo "== $sanitizer: running the tests"
  if ctest --test-dir "$build" --output-on-failure -j2 -E '^python_' ; then
    echo "== $sanitizer: every test passed"
  else
    echo "== $sanitizer: FAILED" >&2
    status=1
  fi
done
exit $status
