#!/usr/bin/env bash
# Builds the benchmarks with the "bench" preset (Release, benchmarks on), runs the whole set pinned to one core,
# prints a summary against the performance targets and writes every result as JSON.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    cat <<'EOF'
Usage: scripts/bench.sh [options]

  --filter REGEX     run only the benchmarks whose name matches (Google Benchmark's --benchmark_filter)
  --core N           the core to pin the run to (default: the last one)
  --out FILE         where the JSON results go (default: <build dir>/bench-results.json)
  --build-dir DIR    build folder (default: build/bench, the preset's)
  --repetitions N    run each benchmark N times; the summary then shows medians (default: 1)
  --min-time SEC     minimum time per benchmark (default: Google Benchmark's 0.5)
  --no-setup         skip scripts/setup-bench.sh (the Debian packages the benchmarks need)
  --no-build         run what is built already
  --check            exit with status 1 when a target is missed
  --summary FILE     print the summary of an earlier run's JSON file only (no set-up, build or run)
  --baseline REV     also build the benchmarks on git revision REV's library (with this tree's bench/); the two
                     take turns on the same core (--repetitions turns each, medians over them) and the targets
                     table shows REV's figures beside these
  --compare FILE     show an earlier run's JSON file (a baseline's, say) beside this one in the targets table
  --no-window        skip the window cases (bench/window-bench.sh; they need Xvfb)
  --window-baseline REV   the commit the window cases' baseline plug-in is built from (default bca96f7)
  --window-seconds S      length of each idle stay of the window cases (default 10)
  --window-rounds N       rounds of the window cases; the summary shows medians (default 5)
  -h, --help         this text

Run it on a quiet machine: other builds or benchmarks on the same cores distort every figure.
EOF
}

build_dir=build/bench
core=""
out=""
filter=""
repetitions=1
min_time=""
do_setup=1
do_build=1
do_check=0
summary_only=""
baseline=""
compare=""
do_window=1
window_ran=0
window_options=()

while [ $# -gt 0 ]; do
    case "$1" in
        --filter) filter="${2:?--filter needs a value}"; shift 2 ;;
        --core) core="${2:?--core needs a value}"; shift 2 ;;
        --out) out="${2:?--out needs a value}"; shift 2 ;;
        --build-dir) build_dir="${2:?--build-dir needs a value}"; shift 2 ;;
        --repetitions) repetitions="${2:?--repetitions needs a value}"; shift 2 ;;
        --min-time) min_time="${2:?--min-time needs a value}"; shift 2 ;;
        --no-setup) do_setup=0; shift ;;
        --no-build) do_build=0; shift ;;
        --check) do_check=1; shift ;;
        --summary) summary_only="${2:?--summary needs a file}"; shift 2 ;;
        --baseline) baseline="${2:?--baseline needs a revision}"; shift 2 ;;
        --compare) compare="${2:?--compare needs a file}"; shift 2 ;;
        --no-window) do_window=0; shift ;;
        --window-baseline) window_options+=(--baseline "${2:?--window-baseline needs a value}"); shift 2 ;;
        --window-seconds) window_options+=(--seconds "${2:?--window-seconds needs a value}"); shift 2 ;;
        --window-rounds) window_options+=(--rounds "${2:?--window-rounds needs a value}"); shift 2 ;;
        -h | --help) usage; exit 0 ;;
        *) echo "bench.sh: unknown option '$1' (see --help)" >&2; exit 2 ;;
    esac
done

if [ -n "$summary_only" ]; then
    do_setup=0
    do_build=0
    out="$summary_only"
fi

[ "$do_setup" = 1 ] && bash scripts/setup-bench.sh

if [ "$do_build" = 1 ]; then
    cmake --preset bench -B "$build_dir" >/dev/null
    # Everything, so that the content the processor and load benchmarks play is built too.
    cmake --build "$build_dir" --parallel "${TAMBRIX_BENCH_JOBS:-8}"
fi

# merge_turns INTO FILE...: every figure of each benchmark as the median over the runs' JSON files, written to
# INTO as one run's results.
merge_turns() {
    python3 - "$@" <<'PYTHON'
import json
import statistics
import sys

into, *files = sys.argv[1:]
by_name, context = {}, {}
for file_name in files:
    with open(file_name) as f:
        results = json.load(f)
    context = results.get("context", context)
    for run in results.get("benchmarks", []):
        if run.get("run_type", "iteration") == "iteration" and not run.get("error_occurred"):
            by_name.setdefault(run["name"], []).append(run)
merged = []
for runs in by_name.values():
    run = dict(runs[0])
    for key, value in run.items():
        if isinstance(value, (int, float)) and not isinstance(value, bool):
            run[key] = statistics.median(r.get(key, value) for r in runs)
    merged.append(run)
with open(into, "w") as f:
    json.dump({"context": context, "benchmarks": merged}, f, indent=1)
PYTHON
}

# The baseline: REV's sources with this tree's benchmarks, built beside the bench build, playing the same content.
if [ -n "$baseline" ] && [ -z "$summary_only" ]; then
    baseline_src="$build_dir-baseline/src"
    if [ "$do_build" = 1 ]; then
        rm -rf "$baseline_src"
        mkdir -p "$baseline_src"
        git archive "$baseline" | tar -x -C "$baseline_src"
        rm -rf "$baseline_src/bench"
        cp -r bench "$baseline_src/bench"
        (cd "$baseline_src" && cmake --preset bench -B build/bench >/dev/null &&
            cmake --build build/bench --parallel "${TAMBRIX_BENCH_JOBS:-8}" --target tambrix_bench)
    fi
    baseline_bench="$baseline_src/build/bench/bench/tambrix_bench"
    if [ ! -x "$baseline_bench" ]; then
        echo "bench.sh: $baseline_bench is not built (run without --no-build)" >&2
        exit 1
    fi
fi

if [ -z "$summary_only" ]; then
    bench="$build_dir/bench/tambrix_bench"
    if [ ! -x "$bench" ]; then
        echo "bench.sh: $bench is not built (run without --no-build)" >&2
        exit 1
    fi

    [ -n "$core" ] || core=$(($(nproc) - 1))
    [ -n "$out" ] || out="$build_dir/bench-results.json"
    mkdir -p "$(dirname "$out")"

    args=(--benchmark_out_format=json)
    [ -n "$filter" ] && args+=(--benchmark_filter="$filter")
    [ -n "$min_time" ] && args+=(--benchmark_min_time="$min_time")

    if [ -n "$baseline" ]; then
        # The two take turns, a whole run each, so that a slow spell of the machine falls on both; each
        # figure is then the median over the turns.
        compare="${out%.json}-baseline.json"
        baseline_turns=()
        turns=()
        for ((turn = 1; turn <= repetitions; ++turn)); do
            echo "Running the baseline $baseline_bench ($baseline) on core $core, turn $turn of $repetitions"
            TAMBRIX_BENCH_CONTENT_DIR="${TAMBRIX_BENCH_CONTENT_DIR:-$PWD/$build_dir/content}" \
                taskset -c "$core" "$baseline_bench" --benchmark_out="${compare%.json}-$turn.json" "${args[@]}"
            baseline_turns+=("${compare%.json}-$turn.json")
            echo
            echo "Running $bench on core $core, turn $turn of $repetitions"
            taskset -c "$core" "$bench" --benchmark_out="${out%.json}-$turn.json" "${args[@]}"
            turns+=("${out%.json}-$turn.json")
            echo
        done
        merge_turns "$compare" "${baseline_turns[@]}"
        merge_turns "$out" "${turns[@]}"
    else
        if [ "$repetitions" -gt 1 ]; then
            args+=(--benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true)
        fi
        echo "Running $bench on core $core"
        taskset -c "$core" "$bench" --benchmark_out="$out" "${args[@]}"
    fi

    echo
    echo "Results written to $out"

    # The window cases (bench/window-bench.sh) run the command-line host on a private display, beside a
    # baseline plug-in; with --filter only when it names them.
    if [ "$do_window" = 1 ] && { [ -z "$filter" ] || grep -qE "$filter" <<< "Window/"; }; then
        echo
        bash bench/window-bench.sh --build-dir "$build_dir" --core "$core" --out "${out%.json}-window.json" \
            --no-summary "${window_options[@]}"
        window_ran=1
    fi
elif [ ! -f "$summary_only" ]; then
    echo "bench.sh: no such results file: $summary_only" >&2
    exit 1
fi
status=0
python3 - "$out" "$do_check" "$compare" <<'PYTHON' || status=$?
import json
import sys

path, do_check, compare_path = sys.argv[1], sys.argv[2] == "1", sys.argv[3]


def load_runs(file_name):
    with open(file_name) as f:
        results = json.load(f)
    runs = results.get("benchmarks", [])
    aggregates = [r for r in runs if r.get("run_type") == "aggregate"]
    if aggregates:
        runs = [dict(r, name=r["run_name"]) for r in aggregates if r.get("aggregate_name") == "median"]
    else:
        runs = [r for r in runs if r.get("run_type", "iteration") == "iteration" and not r.get("error_occurred")]
    # Benchmarks timed by hand carry a "/manual_time" suffix; the name is the same benchmark without it.
    return [dict(r, name=r["name"].replace("/manual_time", "")) for r in runs]


runs = load_runs(path)
by_name = {r["name"]: r for r in runs}
before_by_name = {r["name"]: r for r in load_runs(compare_path)} if compare_path else None

standard = {
    "name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
    "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit", "aggregate_name",
    "aggregate_unit", "items_per_second", "bytes_per_second", "label", "error_occurred", "error_message",
}
scale_to_ns = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def counters(run):
    return {k: v for k, v in run.items() if k not in standard and isinstance(v, (int, float))}


def show(key, value):
    # Rates inverted by the benchmark library arrive in seconds; show them in nanoseconds.
    if "per" in key and 0 < value < 1e-3:
        return f"{key}={value * 1e9:.2f}ns"
    return f"{key}={value:.4g}"


def table(title, rows):
    if not rows:
        return
    print(f"\n{title}")
    width = max(len(r[0]) for r in rows)
    for name, *cells in rows:
        print(f"  {name:<{width}}  " + "  ".join(cells))


sections = [
    ("Voices alone (ns per stereo voice-frame above the no-voice baseline)", "Voices/"),
    ("Peer: FluidSynth beside ours (ns per voice-channel-sample)", "Peer/"),
    ("Whole processBlock", "Processor/"),
    ("Instrument load", "Load/"),
]
shown = set()
for title, prefix in sections:
    rows = []
    for r in runs:
        if r["name"].startswith(prefix):
            shown.add(r["name"])
            c = counters(r)
            rows.append([r["name"], f"{r['real_time'] * scale_to_ns[r['time_unit']] / 1e3:10.2f} us/iter"]
                        + [show(k, v) for k, v in sorted(c.items())])
    table(title, rows)

table("Effects and other benchmarks",
      [[r["name"], f"{r['real_time'] * scale_to_ns[r['time_unit']] / 1e3:10.2f} us/iter"]
       + [show(k, v) for k, v in sorted(counters(r).items())]
       for r in runs if r["name"] not in shown])


# (text, benchmark, counter, test); a row without a test is a figure shown beside the targets.
targets = [
    ("PCM stereo, rate 1.3, 32 voices: ns per voice-frame <= 8",
     "Voices/pcmStereo/rate:1.3/voices:32", "ns_per_voice_frame", lambda v: v <= 8.0),
    ("PCM mono, rate 1.3, 32 voices: ns per voice-frame <= 8",
     "Voices/pcmMono/rate:1.3/voices:32", "ns_per_voice_frame", lambda v: v <= 8.0),
    ("ours / FluidSynth per channel-sample (PCM stereo) <= 0.6",
     "Peer/pcmStereo", "ratio_ours_to_fluid", lambda v: v <= 0.6),
    ("ours / FluidSynth per channel-sample (PCM mono) <= 0.6",
     "Peer/pcmMono", "ratio_ours_to_fluid", lambda v: v <= 0.6),
    ("32 voices, every effect, 48 kHz, block 512: real-time factor >= 30",
     "Processor/voices32/block:512", "realtime_factor", lambda v: v >= 30.0),
    ("32 voices, block 512: worst block <= 3 x median block",
     "Processor/voices32/block:512", "worst_over_median", lambda v: v <= 3.0),
    ("construction with the instrument archive, warm: ms < 100",
     "Load/instrument", "load_ms", lambda v: v < 100.0),
    ("resident memory beyond the archive: MB <= 16",
     "Load/instrument", "resident_mb_beyond_archive", lambda v: v <= 16.0),
    ("heap allocated beyond the archive (unaffected by reused free memory): MB <= 16",
     "Load/instrument", "heap_mb_beyond_archive", lambda v: v <= 16.0),
    # Instances in one process share the instrument.
    ("1st instance in one process: creation ms", "Load/instances/nth:1/iterations:12", "create_ms", None),
    ("1st instance in one process: resident MB", "Load/instances/nth:1/iterations:12", "resident_mb", None),
    ("2nd instance: creation ms <= 10", "Load/instances/nth:2/iterations:12", "create_ms", lambda v: v <= 10.0),
    ("2nd instance: resident MB <= 10", "Load/instances/nth:2/iterations:12", "resident_mb", lambda v: v <= 10.0),
    ("2nd instance: heap MB <= 10", "Load/instances/nth:2/iterations:12", "heap_mb", lambda v: v <= 10.0),
    ("16th instance: creation ms <= 10", "Load/instances/nth:16/iterations:12", "create_ms", lambda v: v <= 10.0),
    ("16th instance: resident MB <= 10", "Load/instances/nth:16/iterations:12", "resident_mb", lambda v: v <= 10.0),
    ("16th instance: heap MB <= 10", "Load/instances/nth:16/iterations:12", "heap_mb", lambda v: v <= 10.0),
    ("16 instances together: resident MB", "Load/instances/nth:16/iterations:12", "all_resident_mb", None),
    ("block cost after the last voice ends / silence <= 1.1",
     "Processor/tail/block:512", "over_silence", lambda v: v <= 1.1),
    # After a burst at the longest decay; the reverb's feedback holds normal floats for about 63 s.
    ("10 s after the last note: block cost / full-path silence",
     "Processor/settling/block:512/after:10/iterations:93", "over_full_silence", None),
    ("40 s after the last note: block cost / full-path silence",
     "Processor/settling/block:512/after:40/iterations:93", "over_full_silence", None),
    ("10 s after the last note: block cost / never played",
     "Processor/settling/block:512/after:10/iterations:93", "over_silence", None),
    ("40 s after the last note: block cost / never played",
     "Processor/settling/block:512/after:40/iterations:93", "over_silence", None),
    ("90 s after the last note: block cost / never played <= 1.1",
     "Processor/settling/block:512/after:90/iterations:93", "over_silence", lambda v: v <= 1.1),
    ("notes after the skip: samples differing from the full path == 0",
     "Processor/resume/block:512/iterations:186", "mismatched_samples", lambda v: v == 0),
]


def counter(runs_by_name, name, key):
    run = runs_by_name.get(name)
    return None if run is None else run.get(key)


def figure(value):
    return "" if value is None else f"{value:.3f}"


print("\nTargets" + ("  (before: the --compare/--baseline run, after: this one)" if before_by_name else ""))
if before_by_name:
    print(f"  {'':<8} {'before':>10} {'after':>10}")
missed = 0
for text, name, key, passes in targets:
    value = counter(by_name, name, key)
    if value is None:
        verdict = "not run"
    elif passes is None:
        verdict = ""
    else:
        ok = passes(value)
        missed += 0 if ok else 1
        verdict = "PASS" if ok else "MISS"
    before = f" {figure(counter(before_by_name, name, key)):>10}" if before_by_name else ""
    print(f"  {verdict:<8}{before} {figure(value):>10}  {text}")

sys.exit(1 if do_check and missed else 0)
PYTHON

# The window cases' own summary and targets, when this run (or the earlier one shown) has them.
window_results="${out%.json}-window.json"
if [ -f "$window_results" ] && { [ -n "$summary_only" ] || [ "$window_ran" = 1 ]; }; then
    window_check=()
    [ "$do_check" = 1 ] && window_check=(--check)
    bash bench/window-bench.sh --summary "$window_results" "${window_check[@]}" || status=1
fi
exit "$status"
