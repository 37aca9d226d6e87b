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

if [ -z "$summary_only" ]; then
    bench="$build_dir/bench/tambrix_bench"
    if [ ! -x "$bench" ]; then
        echo "bench.sh: $bench is not built (run without --no-build)" >&2
        exit 1
    fi

    [ -n "$core" ] || core=$(($(nproc) - 1))
    [ -n "$out" ] || out="$build_dir/bench-results.json"
    mkdir -p "$(dirname "$out")"

    args=(--benchmark_out="$out" --benchmark_out_format=json)
    [ -n "$filter" ] && args+=(--benchmark_filter="$filter")
    [ -n "$min_time" ] && args+=(--benchmark_min_time="$min_time")
    if [ "$repetitions" -gt 1 ]; then
        args+=(--benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true)
    fi

    echo "Running $bench on core $core"
    taskset -c "$core" "$bench" "${args[@]}"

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
python3 - "$out" "$do_check" <<'PYTHON' || status=$?
import json
import sys

path, do_check = sys.argv[1], sys.argv[2] == "1"
with open(path) as f:
    results = json.load(f)

runs = results.get("benchmarks", [])
aggregates = [r for r in runs if r.get("run_type") == "aggregate"]
if aggregates:
    runs = [dict(r, name=r["run_name"]) for r in aggregates if r.get("aggregate_name") == "median"]
else:
    runs = [r for r in runs if r.get("run_type", "iteration") == "iteration" and not r.get("error_occurred")]
# Benchmarks timed by hand carry a "/manual_time" suffix; the name is the same benchmark without it.
runs = [dict(r, name=r["name"].replace("/manual_time", "")) for r in runs]
by_name = {r["name"]: r for r in runs}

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


def counter(name, key):
    run = by_name.get(name)
    return None if run is None else run.get(key)


targets = [
    ("PCM stereo, rate 1.3, 32 voices: ns per voice-frame <= 8",
     counter("Voices/pcmStereo/rate:1.3/voices:32", "ns_per_voice_frame"), lambda v: v <= 8.0),
    ("PCM mono, rate 1.3, 32 voices: ns per voice-frame <= 8",
     counter("Voices/pcmMono/rate:1.3/voices:32", "ns_per_voice_frame"), lambda v: v <= 8.0),
    ("ours / FluidSynth per channel-sample (PCM stereo) <= 0.6",
     counter("Peer/pcmStereo", "ratio_ours_to_fluid"), lambda v: v <= 0.6),
    ("ours / FluidSynth per channel-sample (PCM mono) <= 0.6",
     counter("Peer/pcmMono", "ratio_ours_to_fluid"), lambda v: v <= 0.6),
    ("32 voices, every effect, 48 kHz, block 512: real-time factor >= 30",
     counter("Processor/voices32/block:512", "realtime_factor"), lambda v: v >= 30.0),
    ("32 voices, block 512: worst block <= 3 x median block",
     counter("Processor/voices32/block:512", "worst_over_median"), lambda v: v <= 3.0),
    ("construction with the instrument archive, warm: ms < 100",
     counter("Load/instrument", "load_ms"), lambda v: v < 100.0),
    ("resident memory beyond the archive: MB <= 16",
     counter("Load/instrument", "resident_mb_beyond_archive"), lambda v: v <= 16.0),
    ("heap allocated beyond the archive (unaffected by reused free memory): MB <= 16",
     counter("Load/instrument", "heap_mb_beyond_archive"), lambda v: v <= 16.0),
    ("block cost after the last voice ends / silence <= 1.1",
     counter("Processor/tail/block:512", "over_silence"), lambda v: v <= 1.1),
    ("10 s after the last note: block cost / full-path silence <= 0.35",
     counter("Processor/settling/block:512/after:10/iterations:93", "over_full_silence"), lambda v: v <= 0.35),
    ("40 s after the last note: block cost / full-path silence <= 0.05",
     counter("Processor/settling/block:512/after:40/iterations:93", "over_full_silence"), lambda v: v <= 0.05),
    ("notes after the skip: samples differing from the full path == 0",
     counter("Processor/resume/block:512/iterations:186", "mismatched_samples"), lambda v: v == 0),
]

print("\nTargets")
missed = 0
for text, value, passes in targets:
    if value is None:
        verdict, shown_value = "not run", ""
    else:
        ok = passes(value)
        missed += 0 if ok else 1
        verdict, shown_value = ("PASS" if ok else "MISS"), f"{value:.3f}"
    print(f"  {verdict:<8} {shown_value:>10}  {text}")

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
