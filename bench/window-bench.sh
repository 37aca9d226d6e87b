#!/usr/bin/env bash
# The window's cost, through the command-line host on a private Xvfb display: for this build's plug-in and a
# baseline plug-in built once from a commit, in turns, each round runs
#   a headless host that stays SECONDS idle with the plug-in loaded, and
#   a host that opens the editor and, once the window has painted, stays SECONDS idle with it open.
# The host reports its own CPU time over the stay (getrusage), its resident memory at the end and, with the
# window, the time from the editor's request to the window's first paint. Both plug-ins run with the same host
# (this build's), the same instrument and factory presets (this build's, installed in a private product data
# folder) and on the same core; each reads its own build's asset archive, since how the pictures are stored is
# part of what opening the window costs. The summary compares medians side by side.
#
# Usage: bench/window-bench.sh --build-dir DIR [options]
#   --build-dir DIR   the build whose plug-in, host and content are measured (scripts/bench.sh passes its own)
#   --baseline REV    the commit the baseline plug-in is built from (default bca96f7, main before the window
#                     was lightened), once, into build/bench-baseline/<commit>
#   --seconds S       length of each idle stay (default 10)
#   --rounds N        rounds of the four runs; the summary shows medians (default 5)
#   --core N          the core the hosts run on (default: the last one)
#   --out FILE        where the JSON results go (default: DIR/window-bench-results.json)
#   --check           exit with status 1 when a target is missed
#   --summary FILE    print the summary of an earlier run's JSON file only
#   --no-summary      measure and write the JSON only (scripts/bench.sh prints the summary after its own)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

build_dir=""
baseline=bca96f7
seconds=10
rounds=5
core=""
out=""
do_check=0
summary_only=""
do_summary=1

while [ $# -gt 0 ]; do
    case "$1" in
        --build-dir) build_dir="${2:?--build-dir needs a value}"; shift 2 ;;
        --baseline) baseline="${2:?--baseline needs a value}"; shift 2 ;;
        --seconds) seconds="${2:?--seconds needs a value}"; shift 2 ;;
        --rounds) rounds="${2:?--rounds needs a value}"; shift 2 ;;
        --core) core="${2:?--core needs a value}"; shift 2 ;;
        --out) out="${2:?--out needs a value}"; shift 2 ;;
        --check) do_check=1; shift ;;
        --summary) summary_only="${2:?--summary needs a file}"; shift 2 ;;
        --no-summary) do_summary=0; shift ;;
        *) echo "window-bench.sh: unknown option '$1'" >&2; exit 2 ;;
    esac
done

if [ -z "$summary_only" ]; then
    [ -n "$build_dir" ] || { echo "window-bench.sh: --build-dir is needed" >&2; exit 2; }
    build_dir="$(cd "$build_dir" && pwd)"
    [ -n "$out" ] || out="$build_dir/window-bench-results.json"
    [ -n "$core" ] || core=$(($(nproc) - 1))

    host="$build_dir/tools/tambrix-host/tambrix-host_artefacts/Release/tambrix-host"
    bundle="$build_dir/Tambrix_artefacts/Release/VST3/Tambrix.vst3"
    content="$build_dir/content"
    for needed in "$host" "$bundle" "$content/appdata/Assets.zta" "$content/appdata/TambrixInstrument.zta"; do
        [ -e "$needed" ] || { echo "window-bench.sh: $needed is not built" >&2; exit 1; }
    done
    command -v Xvfb > /dev/null || { echo "window-bench.sh: Xvfb is missing (scripts/setup.sh installs it)" >&2; exit 1; }

    # The baseline plug-in: the commit's own sources (git archive), built once with its own CMake, plug-in only.
    commit="$(git rev-parse --short=12 "$baseline^{commit}")"
    base="$root/build/bench-baseline/$commit"
    base_bundle="$base/build/Tambrix_artefacts/Release/VST3/Tambrix.vst3"
    base_assets="$base/build/content/appdata/Assets.zta"
    if [ ! -f "$base/built.stamp" ] || [ ! -f "$base_assets" ]; then
        echo "Building the baseline plug-in from $commit into $base"
        rm -rf "$base"
        mkdir -p "$base/src"
        git archive --format=tar "$commit" | tar -x -C "$base/src"
        export CCACHE_BASEDIR="$base"
        cmake -S "$base/src" -B "$base/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
            -DTAMBRIX_BUILD_TESTS=OFF -DTAMBRIX_BUILD_BENCHMARKS=OFF \
            -DTAMBRIX_FONT_CACHE="$root/.cache/fonts" > "$base/configure.log"
        cmake --build "$base/build" --parallel "${TAMBRIX_BENCH_JOBS:-8}" --target Tambrix_VST3 tambrix_assets \
            > "$base/build.log"
        touch "$base/built.stamp"
    fi

    source "$root/tests/support/check-helpers.sh"
    source "$root/tests/support/private-display.sh"

    work="$(mktemp -d "${TMPDIR:-/tmp}/tambrix-window-bench.XXXXXX")"
    xvfb_pid=""
    host_pid=""
    cleanup() {
        [ -z "$host_pid" ] || kill "$host_pid" 2> /dev/null || true
        [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2> /dev/null || true
        wait 2> /dev/null || true
        rm -rf "$work"
    }
    trap cleanup EXIT

    # One product data folder for each plug-in, alike but for the asset archive.
    for which in baseline current; do
        mkdir -p "$work/data-$which/Zeltram/Tambrix"
        cp -r "$content/appdata" "$content/Factory Presets" "$work/data-$which/Zeltram/Tambrix/"
    done
    cp "$base_assets" "$work/data-baseline/Zeltram/Tambrix/appdata/Assets.zta"

    start_private_display "$work" || { echo "window-bench.sh: Xvfb did not start" >&2; exit 1; }
    # The hosts inherit the core; the display server stays off it.
    taskset -cp "$core" $$ > /dev/null

    # run_host NAME BUNDLE ARGS...: the host in the plug-in's private data folder ($which's); its report in
    # $work/NAME.out.
    run_host() {
        local name="$1" plugin="$2"
        shift 2
        run_with_product_data_root "$work/data-$which" "$host" "$plugin" "$@" > "$work/$name.out" \
            2> "$work/$name.err" \
            || { echo "window-bench.sh: the host failed ($name): $(cat "$work/$name.err")" >&2; exit 1; }
    }

    # window_run NAME BUNDLE: the editor open until the idle report, then told to close.
    window_run() {
        local name="$1" plugin="$2"
        rm -f "$work/stop"
        run_host "$name" "$plugin" --editor-until "$work/stop" --editor-timeout 600 --idle "$seconds" &
        host_pid=$!
        until grep -q '^idle: ' "$work/$name.out" 2> /dev/null; do
            kill -0 "$host_pid" 2> /dev/null || { wait "$host_pid"; exit 1; }
            sleep 0.2
        done
        touch "$work/stop"
        wait "$host_pid"
        host_pid=""
    }

    echo "Window cases: $rounds rounds of $seconds s stays on core $core, baseline $commit"
    runs=()
    for round in $(seq "$rounds"); do
        for which in baseline current; do
            plugin="$bundle"
            [ "$which" = current ] || plugin="$base_bundle"
            run_host "$which-headless-$round" "$plugin" --idle "$seconds"
            window_run "$which-window-$round" "$plugin"
            runs+=("$which" "$round" "$work/$which-headless-$round.out" "$work/$which-window-$round.out")
            echo "  round $round, $which: $(sed -n 's/^idle: //p' "$work/$which-headless-$round.out") headless;" \
                "$(sed -n 's/^editor open: //p' "$work/$which-window-$round.out") to open," \
                "$(sed -n 's/^idle: //p' "$work/$which-window-$round.out") with the window"
        done
    done

    mkdir -p "$(dirname "$out")"
    python3 - "$out" "$commit" "$seconds" "${runs[@]}" <<'PYTHON'
import json
import re
import sys

out, commit, seconds, rest = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4:]
idle = re.compile(r"^idle: ([0-9.]+) s, cpu ([0-9.]+) s, resident ([0-9.]+) MB$", re.M)
opened = re.compile(r"^editor open: ([0-9.]+) ms$", re.M)
cases = {"baseline": [], "current": []}

for i in range(0, len(rest), 4):
    which, headless, window = rest[i], open(rest[i + 2]).read(), open(rest[i + 3]).read()
    h, w, o = idle.search(headless), idle.search(window), opened.search(window)
    if not (h and w and o):
        sys.exit(f"window-bench.sh: unreadable host report:\n{headless}\n{window}")
    cases[which].append({
        "headless_cpu_percent": 100.0 * float(h.group(2)) / float(h.group(1)),
        "headless_mb": float(h.group(3)),
        "window_cpu_percent": 100.0 * float(w.group(2)) / float(w.group(1)),
        "window_mb": float(w.group(3)),
        "open_ms": float(o.group(1)),
    })

with open(out, "w") as f:
    json.dump({"baseline_commit": commit, "seconds": seconds, "runs": cases}, f, indent=2)
PYTHON
    echo "Results written to $out"
    [ "$do_summary" = 1 ] || exit 0
else
    out="$summary_only"
    [ -f "$out" ] || { echo "window-bench.sh: no such results file: $out" >&2; exit 1; }
fi

python3 - "$out" "$do_check" <<'PYTHON'
import json
import statistics
import sys

path, do_check = sys.argv[1], sys.argv[2] == "1"
with open(path) as f:
    results = json.load(f)


def median(which, key):
    values = [run[key] for run in results["runs"][which]]
    return statistics.median(values) if values else None


figures = {}
for which in ("baseline", "current"):
    figures[which] = {
        "cpu": median(which, "window_cpu_percent"),
        "headless_cpu": median(which, "headless_cpu_percent"),
        # What the open window adds to a host that has the plug-in loaded anyway (no target: a figure).
        "window_added_cpu": median(which, "window_cpu_percent") - median(which, "headless_cpu_percent"),
        "open": median(which, "open_ms"),
        "memory": median(which, "window_mb") - median(which, "headless_mb"),
        "headless_mb": median(which, "headless_mb"),
    }

base, now = figures["baseline"], figures["current"]
print(f"\nWindow (medians of {len(results['runs']['current'])} rounds, {results['seconds']:g} s stays; "
      f"baseline {results['baseline_commit']})")
rows = [
    ("host CPU, window open, nothing playing (% of a core)", "cpu", "{:.2f}"),
    ("host CPU, headless, nothing playing (% of a core)", "headless_cpu", "{:.2f}"),
    ("host CPU the open window adds over headless (% of a core)", "window_added_cpu", "{:+.2f}"),
    ("time to open the window (ms)", "open", "{:.0f}"),
    ("host memory with the window open, over headless (MB)", "memory", "{:+.1f}"),
    ("host memory headless (MB)", "headless_mb", "{:.1f}"),
]
width = max(len(r[0]) for r in rows)
print(f"  {'':<{width}}  {'baseline':>10}  {'this build':>10}  {'ratio':>6}")
for text, key, form in rows:
    ratio = now[key] / base[key] if base[key] else float("nan")
    print(f"  {text:<{width}}  {form.format(base[key]):>10}  {form.format(now[key]):>10}  {ratio:6.2f}")

targets = [
    ("window open, idle: host CPU <= 1 % of a core", now["cpu"], now["cpu"] <= 1.0),
    ("window open, idle: host CPU <= 0.2 x the baseline's", now["cpu"] / base["cpu"], now["cpu"] <= 0.2 * base["cpu"]),
    ("time to open the window <= 0.25 x the baseline's", now["open"] / base["open"], now["open"] <= 0.25 * base["open"]),
    ("host memory with the window open over headless <= +60 MB", now["memory"], now["memory"] <= 60.0),
]

print("\nWindow targets")
missed = 0
for text, value, ok in targets:
    missed += 0 if ok else 1
    print(f"  {'PASS' if ok else 'MISS':<8} {value:>10.3f}  {text}")

sys.exit(1 if do_check and missed else 0)
PYTHON
