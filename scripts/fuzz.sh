#!/usr/bin/env bash
# Builds the libFuzzer targets with AddressSanitizer and UndefinedBehaviorSanitizer (preset fuzz), writes
# their seed corpora from the real data and runs every target for a bounded time. Fails on any finding.
#
#   scripts/fuzz.sh [seconds per target]      default 20 (CI); by hand e.g. scripts/fuzz.sh 600
#
# Environment:
#   BUILD_DIR            build tree (default build/fuzz, the preset's)
#   BUILD_JOBS           parallel compile jobs (default 8)
#   FUZZ_PARALLEL        targets fuzzed at the same time, one core each (default 6)
#   INSTRUMENT_ARCHIVE   a built instrument archive to seed from; without it the script builds one with
#                        tools/build-instrument in the build tree (once; it is kept there)
#   FUZZ_TARGETS         space-separated subset of targets to run (default: all)
#
# The corpus of each target grows in $BUILD_DIR/fuzz-corpus/<target>; a finding is saved as
# $BUILD_DIR/fuzz-findings/<target>-crash-... (or leak-, timeout-, oom-) and its log is printed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-20}"
buildDir="${BUILD_DIR:-build/fuzz}"
buildJobs="${BUILD_JOBS:-8}"
parallel="${FUZZ_PARALLEL:-6}"

bash scripts/setup.sh
bash scripts/setup-fuzz.sh

cmake --preset fuzz -B "$buildDir" > /dev/null
cmake --build "$buildDir" --parallel "$buildJobs" --target tambrix_fuzzers

archive="${INSTRUMENT_ARCHIVE:-}"

if [ -z "$archive" ]; then
    archive="$buildDir/instrument/appdata/TambrixInstrument.zta"

    if [ ! -f "$archive" ] && cmake --build "$buildDir" --parallel "$buildJobs" --target build-instrument; then
        "$buildDir/tools/build-instrument" "$buildDir/instrument" --threads "$buildJobs" \
            || echo "note: build-instrument failed; seeding without the instrument archive"
    fi
fi

seeds="$buildDir/fuzz-seeds"
corpora="$buildDir/fuzz-corpus"
findings="$buildDir/fuzz-findings"
logs="$buildDir/fuzz-logs"
mkdir -p "$seeds" "$corpora" "$findings" "$logs"

if [ -f "$archive" ]; then
    "$buildDir/fuzz/tambrix_fuzz_seeds" "$seeds" "$archive"
else
    "$buildDir/fuzz/tambrix_fuzz_seeds" "$seeds"
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

if [ -n "${FUZZ_TARGETS:-}" ]; then
    read -r -a targets <<< "$FUZZ_TARGETS"
else
    targets=()
    for f in "$buildDir"/fuzz/*Fuzzer; do
        [ -x "$f" ] && targets+=("$(basename "$f")")
    done
fi

# Inputs larger than libFuzzer's default 4 KiB: a description nested tens of thousands of levels deep needs room.
maxLength() {
    case "$1" in
        InstrumentFuzzer) echo 131072 ;;
        *) echo 0 ;; # libFuzzer's own choice from the corpus
    esac
}

runTarget() {
    local name="$1"
    mkdir -p "$corpora/$name" "$seeds/$name"
    # -timeout: a single input running 10 s is a finding (a hang); -rss_limit_mb bounds runaway allocation.
    "$buildDir/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -print_final_stats=1 \
        -max_len="$(maxLength "$name")" -artifact_prefix="$findings/$name-" "$corpora/$name" "$seeds/$name" \
        > "$logs/$name.log" 2>&1
}

failed=()
pids=()
names=()

wait_for_one() {
    local pid="${pids[0]}" name="${names[0]}"
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")

    if wait "$pid"; then
        local execs speed
        execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$logs/$name.log" | grep -o '[0-9]*$' || echo "?")
        speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$logs/$name.log" | grep -o '[0-9]*$' || echo "?")
        echo "PASS $name: $execs runs, $speed per second"
    else
        echo "FAIL $name (log: $logs/$name.log)"
        tail -n 60 "$logs/$name.log"
        failed+=("$name")
    fi
}

echo "fuzzing ${#targets[@]} targets for $seconds s each, $parallel at a time"

for name in "${targets[@]}"; do
    if [ ! -x "$buildDir/fuzz/$name" ]; then
        echo "FAIL $name: no such fuzzer"
        failed+=("$name")
        continue
    fi

    runTarget "$name" &
    pids+=("$!")
    names+=("$name")

    if [ ${#pids[@]} -ge "$parallel" ]; then
        wait_for_one
    fi
done

while [ ${#pids[@]} -gt 0 ]; do
    wait_for_one
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "findings in: ${failed[*]}; inputs in $findings"
    echo "reproduce with: $buildDir/fuzz/<target> <input>; shrink with: $buildDir/fuzz/<target> -minimize_crash=1 -runs=20000 <input>"
    exit 1
fi

echo "no findings"
