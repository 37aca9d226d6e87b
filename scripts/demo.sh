#!/usr/bin/env bash
# From a fresh Debian machine to a rendered demo in one command: installs the dependencies, builds the release
# preset, installs the plug-in and its content (sudo when not root), writes a groove on all twelve pads as a
# MIDI file, renders it through the INSTALLED VST3 with the command-line host, checks that every pad sounds,
# prints a summary and draws the waveform and spectrogram, then opens the installed plug-in's editor in a window
# on a private Xvfb display and grabs it.
#
# Writes demo.mid, demo.wav, demo.png and editor.png into the repository root, or into DEMO_OUTPUT when that is
# set.
# Safe to run again: every step skips or redoes only what is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
out="${DEMO_OUTPUT:-$root}"
build="$root/build/release"

step() {
    printf '\n==> %s\n' "$*"
}

die() {
    echo "demo: $*" >&2
    exit 1
}

source scripts/lib/as-root.sh
# The install needs root: without sudo, say so now rather than after the build.
can_become_root || die "installing the plug-in needs root, and sudo is not installed. Run the demo as root:
    bash scripts/demo.sh"

step "Installing the build dependencies"
bash scripts/setup.sh

# sox summarises the render; the drawing tool needs a font for its labels.
source scripts/lib/packages.sh
ensure_packages sox fonts-dejavu-core

step "Building (cmake preset release)"
cmake --preset release
cmake --build "$build" --parallel "$(nproc)"

step "Installing the plug-in and its content"
as_root cmake --install "$build"
# The install writes its manifest into the build tree; under sudo it would stay root's and later installs by
# the user (the install tests stage one) could not rewrite it.
if [ "$(id -u)" -ne 0 ] && [ -f "$build/install_manifest.txt" ]; then
    as_root chown "$(id -u):$(id -g)" "$build/install_manifest.txt"
fi

started=$SECONDS

cache_value() {
    sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"
}

prefix="$(cache_value CMAKE_INSTALL_PREFIX)"
vst3_dir="$(cache_value TAMBRIX_VST3_INSTALL_DIR)"
data_dir="$(cache_value TAMBRIX_DATA_INSTALL_DIR)"
case "$vst3_dir" in
    /*) bundle="$vst3_dir/Tambrix.vst3" ;;
    *) bundle="$prefix/$vst3_dir/Tambrix.vst3" ;;
esac

[ -d "$bundle" ] || die "the installed bundle is missing at $bundle"
[ -f "$data_dir/appdata/TambrixInstrument.zta" ] || die "the instrument archive is missing below $data_dir"
[ "$data_dir" = /opt/Zeltram/Tambrix ] \
    || echo "demo: note: content went to $data_dir, but the plug-in reads /opt/Zeltram/Tambrix" >&2

host="$(find "$build/tools/tambrix-host" -type f -name tambrix-host -perm -u+x | head -n 1)"
[ -n "$host" ] || die "the command-line host was not built"
tools="$build/tools"

work="$(mktemp -d "${TMPDIR:-/tmp}/tambrix-demo.XXXXXX")"
xvfb_pid=""
cleanup() {
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$out"

echo "plug-in: $bundle"
echo "content: $data_dir"

step "Checking that every pad of the start-up kit sounds"
names=(C C# D D# E F F# G G# A A# B)
silent=()
for pad in 0 1 2 3 4 5 6 7 8 9 10 11; do
    "$host" "$bundle" --pattern "$((36 + pad)):100@0" --seconds 1 --render "$work/pad.wav" > "$work/pad.txt" \
        || die "the host failed to render pad $pad"
    peak="$(sed -n 's/^peak: //p' "$work/pad.txt" | awk '{ print ($1 > $2 ? $1 : $2) }')"
    level="$(awk -v p="$peak" 'BEGIN { if (p > 0) printf "%6.1f dBFS", 20 * log(p) / log(10); else print "silent" }')"
    printf '  pad %-2s (note %d)  %s\n' "${names[$pad]}" "$((36 + pad))" "$level"
    awk -v p="$peak" 'BEGIN { exit !(p > 0.001) }' || silent+=("${names[$pad]}")
done
[ ${#silent[@]} -eq 0 ] || die "silent pads: ${silent[*]}"

step "Writing the demo groove"
"$tools/make-groove" "$out/demo.mid"

step "Rendering it through the installed plug-in"
"$host" "$bundle" --midi "$out/demo.mid" --seconds 12.5 --bits 24 --render "$out/demo.wav" > "$work/render.txt" \
    || die "the render failed"
cat "$work/render.txt"
grep -q '^non-finite samples: 0$' "$work/render.txt" || die "the render holds non-finite samples"

step "Drawing demo.png"
# The rows of the picture are named after the start-up kit's sounds, read from the installed kit and archive.
"$tools/draw-waveform" "$out/demo.wav" "$out/demo.png" --midi "$out/demo.mid" \
    --kit "$data_dir/Factory Presets/01_Natural Sets/01_Default.tambrixpreset" \
    --instrument "$data_dir/appdata/TambrixInstrument.zta" \
    --title "Tambrix demo: Natural Sets / Default, 96 bpm" \
    > "$work/drawing.txt" || die "drawing the waveform failed"
sed -n 's/^drew /  drew /p' "$work/drawing.txt"

step "Summary of demo.wav"
sox "$out/demo.wav" -n stats 2> "$work/stats.txt" || die "sox cannot read demo.wav"
printf '  length    %s s\n' "$(awk '/^Length s/ { print $3 }' "$work/stats.txt")"
printf '  peak      %s dBFS\n' "$(awk '/^Pk lev dB/ { print $4 }' "$work/stats.txt")"
printf '  RMS       %s dBFS\n' "$(awk '/^RMS lev dB/ { print $4 }' "$work/stats.txt")"
printf '  loudness  %s integrated\n' "$(sed -n 's/^integrated loudness: //p' "$work/drawing.txt")"

step "Grabbing the editor window (start-up kit, scale 1)"
# A display of our own, so the picture never depends on the desktop.
source tests/support/private-display.sh
start_private_display "$work" || die "Xvfb did not start"
"$host" "$bundle" --editor-shot "$out/editor.png" --editor-timeout 60 \
    > "$work/editor.txt" || die "the editor did not open"
sed 's/^/  /' "$work/editor.txt"

printf '\nwrote %s, %s, %s and %s (%d s after the build)\n' "$out/demo.mid" "$out/demo.wav" "$out/demo.png" \
    "$out/editor.png" "$((SECONDS - started))"
