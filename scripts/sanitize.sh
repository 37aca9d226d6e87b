#!/usr/bin/env bash
# Sanitizer builds of the test suite:
#   asan  every unit and integration test built with AddressSanitizer + UndefinedBehaviorSanitizer
#         (preset asan, leaks checked), run through ctest;
#   tsan  the test executable built with ThreadSanitizer (preset tsan), running the processor stress test and
#         the processors created on several threads at once.
# Any sanitizer report fails the run.
#
#   scripts/sanitize.sh [asan|tsan|all]       default all
#
# Environment: BUILD_JOBS (default 8) compile jobs; TEST_JOBS (default 8) parallel tests;
# ASAN_BUILD_DIR (default build/asan, the preset's), TSAN_BUILD_DIR (default build/tsan);
# STRESS_ITERATIONS overrides the stress test's iteration count.
set -euo pipefail
cd "$(dirname "$0")/.."

which="${1:-all}"
buildJobs="${BUILD_JOBS:-8}"
testJobs="${TEST_JOBS:-8}"
asanDir="${ASAN_BUILD_DIR:-build/asan}"
tsanDir="${TSAN_BUILD_DIR:-build/tsan}"

case "$which" in
    asan|tsan|all) ;;
    *) echo "usage: scripts/sanitize.sh [asan|tsan|all]" >&2; exit 2 ;;
esac

bash scripts/setup.sh

runAsan() {
    cmake --preset asan -B "$asanDir" > /dev/null
    # Everything: the integration checks drive the plug-in bundle through the command-line host.
    cmake --build "$asanDir" --parallel "$buildJobs"
    # abort_on_error turns every report into a failing test; leaks are reported at each test process's exit.
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        ctest --test-dir "$asanDir" --output-on-failure --parallel "$testJobs" --timeout 900
}

runTsan() {
    cmake --preset tsan -B "$tsanDir" > /dev/null
    cmake --build "$tsanDir" --parallel "$buildJobs" --target tambrix_tests
    # Only the threaded tests run here: the rest of the suite is single-threaded and already ran under ASan.
    # Longer than in the ordinary suite: races need overlap to show. exitcode makes any report fail the run.
    STRESS_ITERATIONS="${STRESS_ITERATIONS:-6000}" \
    TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1:history_size=4:suppressions=$PWD/tests/stress/tsan.supp" \
        "$tsanDir/tests/tambrix_tests" --gtest_filter='ProcessorStress*:SharedInstrument*'
}

if [ "$which" = asan ] || [ "$which" = all ]; then
    runAsan
fi

if [ "$which" = tsan ] || [ "$which" = all ]; then
    runTsan
fi

echo "sanitizer runs passed"
