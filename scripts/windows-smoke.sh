#!/usr/bin/env bash
# Cross-builds the 64-bit Windows VST3 and the Windows command-line host with MinGW-w64, then runs that
# host under Wine, headless: it loads the plug-in, checks its description and renders a pattern with the
# instrument archive and the factory presets installed in the Windows product data folder
# (C:\ProgramData\Zeltram\Tambrix inside Wine's prefix). The description and the renders must match the
# Linux build's, made with the same content in a private product data folder (never the machine's own), so
# both sides start from the factory start-up kit. Then, on a private Xvfb display, the Windows host opens the
# Windows editor under Wine and grabs its window; the picture must match the Linux editor's loosely (same
# size, at least 90% of the pixels close).
#
# Usage: scripts/windows-smoke.sh
#
# Environment (all optional):
#   TAMBRIX_WINDOWS_BUILD      root of everything this script makes (default: build-windows)
#   TAMBRIX_LINUX_BUILD        Linux build tree for the reference render, for example build/release to
#                              reuse CI's build (default: $TAMBRIX_WINDOWS_BUILD/linux)
#   TAMBRIX_SMOKE_EXPECT_SOUND 1: fail on a silent render, 0: don't; by default 1 once the Linux build
#                              has the build-instrument tool, which makes the test instrument (the
#                              build-presets tool, when present, makes the factory presets)
#   TAMBRIX_SMOKE_TOLERANCE    largest allowed sample difference between the renders, per unit of the
#                              larger of full scale and the Linux render's peak (default 2e-4)
#   TAMBRIX_SMOKE_CLEAN_TOLERANCE  the same for the render without the dirt bus (default 1e-6)
set -euo pipefail

source "$(dirname "$0")/windows-env.sh"

linuxBuild="${TAMBRIX_LINUX_BUILD:-$out/linux}"
tolerance="${TAMBRIX_SMOKE_TOLERANCE:-2e-4}"
cleanTolerance="${TAMBRIX_SMOKE_CLEAN_TOLERANCE:-1e-6}"

smoke="$out/smoke"
rm -rf "$smoke"
mkdir -p "$smoke"

# --- Builds ---------------------------------------------------------------------------------------------

log "cross-building the Windows bundle and host"
winBuild="$out/win64"
quietly win64-configure cmake -S . -B "$winBuild" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DTAMBRIX_BUILD_TESTS=OFF -DTAMBRIX_BUILD_TOOLS=ON -DTAMBRIX_BUILD_BENCHMARKS=OFF \
    -DTAMBRIX_WIN64_DEPS_DIR="$out/deps/prefix"
# The build runs its code generators under Wine (the toolchain's emulator) in our own prefix.
quietly win64-build timeout 1500 cmake --build "$winBuild" --parallel "$jobs" --target Tambrix_VST3 tambrix-host

winBundle="$winBuild/Tambrix_artefacts/Release/VST3/Tambrix.vst3"
winPlugin="$winBundle/Contents/x86_64-win/Tambrix.vst3"
winHost="$winBuild/tools/tambrix-host/tambrix-host_artefacts/Release/tambrix-host.exe"
[ -f "$winPlugin" ] || fail "no plug-in at $winPlugin"
[ -f "$winHost" ] || fail "no host at $winHost"

# Only system DLLs: the runtime is linked statically.
imports="$(x86_64-w64-mingw32-objdump -p "$winPlugin" | sed -n 's/^\s*DLL Name: //p')"
if grep -qiE '^(libstdc\+\+|libgcc|libwinpthread|zlib|libpng|libjpeg)' <<< "$imports"; then
    fail "the plug-in imports runtime DLLs: $(tr '\n' ' ' <<< "$imports")"
fi

log "building the Linux reference in $linuxBuild"
if [ ! -f "$linuxBuild/CMakeCache.txt" ]; then
    quietly linux-configure cmake -S . -B "$linuxBuild" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
        -DTAMBRIX_BUILD_TESTS=OFF -DTAMBRIX_BUILD_TOOLS=ON
fi
linuxTargets=(Tambrix_VST3 tambrix-host)
hasInstrumentTool=0
hasAssets=0
hasPresetTool=0
linuxTargetList="$(cmake --build "$linuxBuild" --target help 2>/dev/null || true)"
if grep -qE '^(\.\.\. )?build-instrument(:|$)' <<< "$linuxTargetList"; then
    linuxTargets+=(build-instrument)
    hasInstrumentTool=1
fi
# The Windows build takes the asset archive the Linux build packs: the pictures are the same files. Ninja
# names this custom target by its path below CMakeFiles.
if grep -qE '^(\.\.\. )?(.*/CMakeFiles/)?tambrix_assets(:|$)' <<< "$linuxTargetList"; then
    linuxTargets+=(tambrix_assets)
    hasAssets=1
fi
if grep -qE '^(\.\.\. )?build-presets(:|$)' <<< "$linuxTargetList"; then
    linuxTargets+=(build-presets)
    hasPresetTool=1
fi
quietly linux-build timeout 1500 cmake --build "$linuxBuild" --parallel "$jobs" --target "${linuxTargets[@]}"
linuxBundle="$(find "$linuxBuild" -path '*/Tambrix_artefacts/*' -type d -name Tambrix.vst3 | head -n 1)"
linuxHost="$(find "$linuxBuild/tools/tambrix-host" -type f -name tambrix-host -perm -u+x | head -n 1)"
[ -n "$linuxBundle" ] || fail "no Linux bundle below $linuxBuild"
[ -n "$linuxHost" ] || fail "no Linux host below $linuxBuild"

# --- Content --------------------------------------------------------------------------------------------

expectSound="${TAMBRIX_SMOKE_EXPECT_SOUND:-$hasInstrumentTool}"
winData="$WINEPREFIX/drive_c/ProgramData/Zeltram/Tambrix"
# Stands in for /opt (the common application-data folder on Linux) in the reference render's private
# mount namespace, so the real product data folder is never touched.
linuxDataRoot="$smoke/linux-opt"
mkdir -p "$linuxDataRoot"
# Both data folders hold the same content (the archives and the factory banks) and nothing else, so both
# sides start from the same state.
rm -rf "$winData"
mkdir -p "$winData" "$linuxDataRoot/Zeltram/Tambrix"

if [ "$hasAssets" = 1 ]; then
    assets="$linuxBuild/content/appdata/Assets.zta"
    [ -f "$assets" ] || fail "the Linux build packed no $assets"
    mkdir -p "$winData/appdata" "$linuxDataRoot/Zeltram/Tambrix/appdata"
    cp "$assets" "$winData/appdata/Assets.zta"
    cp "$assets" "$linuxDataRoot/Zeltram/Tambrix/appdata/Assets.zta"
fi

if [ "$hasInstrumentTool" = 1 ]; then
    instrument="$out/instrument/appdata/TambrixInstrument.zta"
    instrumentTool="$(find "$linuxBuild/tools/build-instrument" -type f -name build-instrument -perm -u+x | head -n 1)"
    if [ ! -f "$instrument" ] || [ "$instrumentTool" -nt "$instrument" ]; then
        log "making the test instrument"
        timeout 300 "$instrumentTool" "$out/instrument" >/dev/null || fail "build-instrument failed"
    fi
    [ -f "$instrument" ] || fail "build-instrument wrote no $instrument"
    mkdir -p "$winData/appdata" "$linuxDataRoot/Zeltram/Tambrix/appdata"
    cp "$instrument" "$winData/appdata/TambrixInstrument.zta"
    cp "$instrument" "$linuxDataRoot/Zeltram/Tambrix/appdata/TambrixInstrument.zta"
else
    log "no build-instrument tool yet: rendering without an instrument"
fi

if [ "$hasPresetTool" = 1 ]; then
    presetTool="$(find "$linuxBuild/tools/build-presets" -type f -name build-presets -perm -u+x | head -n 1)"
    presetsStamp="$out/presets/factory-presets.stamp"
    if [ ! -f "$presetsStamp" ] || [ "$presetTool" -nt "$presetsStamp" ]; then
        log "writing the factory presets"
        timeout 300 "$presetTool" "$out/presets" >/dev/null || fail "build-presets failed"
        touch "$presetsStamp"
    fi
    [ -d "$out/presets/Factory Presets" ] || fail "build-presets wrote no $out/presets/Factory Presets"
    cp -R "$out/presets/Factory Presets" "$winData/"
    cp -R "$out/presets/Factory Presets" "$linuxDataRoot/Zeltram/Tambrix/"
else
    log "no build-presets tool yet: comparing without factory presets"
fi

unshare --mount --map-root-user true 2>/dev/null ||
    fail "this machine refuses private mount namespaces (unshare), needed to run without touching /opt"
case "$(realpath "$linuxHost") $(realpath "$linuxBundle") $smoke" in
    /opt/* | *" /opt/"*) fail "the Linux build must not lie below /opt, which the reference runs hide" ;;
esac

# The Linux host with the private data folder standing in for /opt.
runLinuxHost() {
    timeout 180 unshare --mount --map-root-user --propagation private \
        sh -c 'mount --bind "$0" /opt && exec "$@"' "$linuxDataRoot" "$linuxHost" "$@"
}

# --- Under Wine: describe and render --------------------------------------------------------------------

windowsPath() {
    local path="$1"
    echo "Z:${path//\//\\}"
}

# Windows programs end their lines with CR LF.
runWindowsHost() {
    timeout 180 "$wine" "$winHost" "$@" | tr -d '\r'
    return "${PIPESTATUS[0]}"
}

# JUCE 7.0.5 hosts a Windows VST3 through the DLL inside the bundle, not the bundle folder.
log "describing the plug-in under Wine"
runWindowsHost --info "$(windowsPath "$winPlugin")" > "$smoke/info-windows.txt" 2> "$smoke/info-windows.err" ||
    fail "the Windows host could not describe the plug-in: $(cat "$smoke/info-windows.err")"

for line in "name: Tambrix" "vendor: Zeltram" "version: 1.0.1" "category: Instrument|Synth" "instrument: yes" \
    "inputs: 0" "outputs: 2" "input buses: none" "output buses: Output (2 ch, Stereo)" "midi input: yes"; do
    grep -qxF -- "$line" "$smoke/info-windows.txt" || fail "missing \"$line\" in the Windows description:
$(sed -n '1,/^parameters:/p' "$smoke/info-windows.txt")"
done

runLinuxHost --info "$linuxBundle" > "$smoke/info-linux.txt" 2> "$smoke/info-linux.err" ||
    fail "the Linux host could not describe the plug-in: $(cat "$smoke/info-linux.err")"
# Everything but the file's path is the same on both platforms, the parameter list included.
if ! diff <(grep -v '^file: ' "$smoke/info-linux.txt") <(grep -v '^file: ' "$smoke/info-windows.txt") \
    > "$smoke/info.diff"; then
    fail "the Windows description differs from the Linux one:
$(head -n 40 "$smoke/info.diff")"
fi

# Every pad twice, soft and hard, then a chord of all twelve.
pattern=""
for pad in $(seq 0 11); do
    pattern+="$((36 + pad)):$((40 + 7 * pad))@$(awk -v p="$pad" 'BEGIN { printf "%.3f", p * 0.125 }'),"
    pattern+="$((48 + pad)):$((127 - 5 * pad))@$(awk -v p="$pad" 'BEGIN { printf "%.3f", 1.5 + p * 0.0625 }'),"
done
for pad in $(seq 0 11); do
    pattern+="$((60 + pad)):100@2.5,"
done
pattern="${pattern%,}"
renderOptions=(--pattern "$pattern" --seconds 4 --rate 44100 --block 512 --bits 32)

cat > "$smoke/compare.py" <<'EOF'
import math
import struct
import sys


def read_float_wav(path):
    """Channels, rate and the interleaved samples of a 32-bit float WAV file."""
    with open(path, "rb") as f:
        data = f.read()
    if data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"{path}: not a WAV file")
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        body = data[pos + 8:pos + 8 + size]
        if chunk == b"fmt ":
            tag, channels, rate = struct.unpack_from("<HHI", body, 0)
            bits = struct.unpack_from("<H", body, 14)[0]
            if tag == 0xFFFE:
                tag = struct.unpack_from("<H", body, 24)[0]
            fmt = (tag, channels, rate, bits)
        elif chunk == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if fmt is None or samples is None:
        sys.exit(f"{path}: no fmt or data chunk")
    tag, channels, rate, bits = fmt
    if tag != 3 or bits != 32:
        sys.exit(f"{path}: not 32-bit float samples (format {tag}, {bits} bits)")
    count = len(samples) // 4
    return channels, rate, struct.unpack(f"<{count}f", samples[:count * 4])


linux_path, windows_path, tolerance, expect_sound = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4] == "1"
name = sys.argv[5]
linux_channels, linux_rate, linux = read_float_wav(linux_path)
windows_channels, windows_rate, windows = read_float_wav(windows_path)

if (linux_channels, linux_rate, len(linux)) != (windows_channels, windows_rate, len(windows)):
    sys.exit(f"FAIL: Linux render {linux_channels} ch {linux_rate} Hz {len(linux)} samples, "
             f"Windows render {windows_channels} ch {windows_rate} Hz {len(windows)} samples")

non_finite = sum(1 for v in windows if not math.isfinite(v))
if non_finite:
    sys.exit(f"FAIL: {non_finite} non-finite samples in the Windows render")

peak = max((abs(v) for v in windows), default=0.0)
# Rounding differences grow with the signal: the tolerance is per unit of the larger of full scale and the
# reference's peak.
limit = tolerance * max(1.0, max((abs(v) for v in linux), default=0.0))
worst, worst_at = 0.0, 0
for i, (a, b) in enumerate(zip(linux, windows)):
    d = abs(a - b)
    if not d <= worst:
        worst, worst_at = d, i

frame, channel = divmod(worst_at, windows_channels)
print(f"windows-smoke: {name}: {len(windows) // windows_channels} frames, Windows peak {peak:.6g}, "
      f"largest difference {worst:.3g} (frame {frame}, channel {channel}), allowed {limit:.3g}")

if not worst <= limit:
    sys.exit(f"FAIL: {name}: the Windows render differs from the Linux render by {worst:.6g} at frame {frame}, "
             f"channel {channel} (Linux {linux[worst_at]!r}, Windows {windows[worst_at]!r})")
# Below -120 dB counts as silence.
if expect_sound and not peak > 1e-6:
    sys.exit(f"FAIL: {name}: the Windows render is silent with the test instrument installed")
if not expect_sound:
    print(f"windows-smoke: {name}: the silence check is off")
EOF

# Renders the pattern on both platforms with extra host options and compares the two.
#   renderAndCompare NAME TOLERANCE [HOST OPTIONS...]
renderAndCompare() {
    local name="$1" limit="$2"
    shift 2

    log "$name: rendering under Wine"
    runWindowsHost "$(windowsPath "$winPlugin")" --render "$(windowsPath "$smoke/$name-windows.wav")" \
        "${renderOptions[@]}" "$@" > "$smoke/$name-windows.txt" 2>&1 ||
        fail "the Windows render failed: $(cat "$smoke/$name-windows.txt")"

    log "$name: rendering the Linux reference"
    runLinuxHost "$linuxBundle" --render "$smoke/$name-linux.wav" "${renderOptions[@]}" "$@" \
        > "$smoke/$name-linux.txt" 2>&1 || fail "the Linux render failed: $(cat "$smoke/$name-linux.txt")"

    python3 "$smoke/compare.py" "$smoke/$name-linux.wav" "$smoke/$name-windows.wav" "$limit" "$expectSound" "$name"
}

# Without the dirt bus every step is plain float arithmetic, the same on both platforms to within rounding.
renderAndCompare clean "$cleanTolerance" --set "Dirt Level=0"
# The dirt stage's per-sample atanf comes from each platform's runtime: the Windows one differs from glibc's
# by one unit in the last place for about one input in twenty, and the squeeze's gain control amplifies
# that to some 5e-5 (about -86 dB).
renderAndCompare full "$tolerance"

# --- The editor in a window ----------------------------------------------------------------------------
# Wine's X11 driver on a private Xvfb display, in a prefix of its own (the main one has no display at all):
# the Windows host opens the Windows editor and grabs it as the Linux host grabs the Linux one, with the same
# asset archive, and the two pictures must match loosely (fonts rasterise a little differently).

if ! command -v Xvfb > /dev/null; then
    log "editor: no Xvfb, screenshot comparison skipped"
elif [ "$hasAssets" != 1 ]; then
    log "editor: no asset archive in the Linux build, screenshot comparison skipped"
else
    source "$root/tests/support/private-display.sh"
    x11Prefix="$out/wine-prefix-x11"
    xvfb_pid=""
    endEditorStep() {
        WINEPREFIX="$x11Prefix" "$wineserver" -k 2>/dev/null || true
        [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2> /dev/null || true
        cleanup
    }
    trap endEditorStep EXIT
    start_private_display "$smoke" || fail "Xvfb did not start"

    if [ ! -f "$x11Prefix/.tambrix-x11" ]; then
        create_wine_prefix x11 "$x11Prefix"
        touch "$x11Prefix/.tambrix-x11"
    fi
    # The same content as the renders had, on both sides.
    x11Data="$x11Prefix/drive_c/ProgramData/Zeltram/Tambrix"
    rm -rf "$x11Data"
    mkdir -p "$x11Data"
    cp -R "$winData/." "$x11Data/"

    log "editor: grabbing the Windows window under Wine"
    WINEPREFIX="$x11Prefix" timeout 180 "$wine" "$winHost" "$(windowsPath "$winPlugin")" \
        --editor-shot "$(windowsPath "$smoke/editor-windows.png")" --editor-timeout 90 2>&1 | tr -d '\r' \
        > "$smoke/editor-windows.txt" || fail "the Windows editor did not open: $(cat "$smoke/editor-windows.txt")"
    log "editor: grabbing the Linux window"
    timeout 180 unshare --mount --map-root-user --propagation private \
        sh -c 'mount --bind "$0" /opt && exec "$@"' "$linuxDataRoot" \
        "$linuxHost" "$linuxBundle" --editor-shot "$smoke/editor-linux.png" --editor-timeout 90 \
        > "$smoke/editor-linux.txt" 2>&1 || fail "the Linux editor did not open: $(cat "$smoke/editor-linux.txt")"

    python3 "$root/scripts/lib/compare-screenshots.py" "$smoke/editor-linux.png" "$smoke/editor-windows.png" \
        0.9 24 || fail "the Windows editor looks different from the Linux one ($smoke/editor-*.png)"
fi

log "passed: bundle in $winBundle"
