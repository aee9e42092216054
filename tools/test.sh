#!/usr/bin/env bash
# Builds everything and runs the whole test suite: in build/, or with
# --sanitize in build-sanitize/ of its own, built with AddressSanitizer and
# UndefinedBehaviorSanitizer, where any report fails the test it comes
# from. LeakSanitizer leaves out only what tests/lsan.supp names.
# TO7_JOBS sets the parallel jobs (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${TO7_JOBS:-$(nproc 2>/dev/null || echo 2)}
build=build
werror=${TO7_WERROR:-OFF}
options=()
case "${1:-}" in
    "") ;;
    --sanitize)
        build=build-sanitize
        options=(-DTO7_SANITIZE=ON)
        # The instrumented code misleads g++'s object-size warnings (a bound
        # of 2^64 - 6 for a vector's resize); the plain build checks warnings.
        werror=OFF
        export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
        export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
        export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
        ;;
    *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
esac
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTO7_WERROR="$werror" \
    "${options[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
cd "$build"
ctest --output-on-failure -j "$jobs"
