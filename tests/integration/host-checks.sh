#!/usr/bin/env bash
# Checks the built VST3 bundle through the command-line host, one check per call:
#   host-checks.sh HOST BUNDLE CHECK [ARGS...]
# Exit status 0 passes, 77 skips (see CTest's SKIP_RETURN_CODE), anything else fails.
set -euo pipefail
source "$(dirname "$0")/../support/check-helpers.sh"

host="$1"
bundle="$2"
check="$3"
shift 3

work="$(mktemp -d "${TMPDIR:-/tmp}/tambrix-host-check.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Every run of the host sees a private product data folder (empty unless a check fills it), never the
# machine's own. Skips the check where private mount namespaces are not allowed.
#   run_host ARGS...
mkdir -p "$work/data-root"
run_host() {
    local status=0
    run_with_product_data_root "$work/data-root" "$host" "$@" || status=$?
    [ "$status" -ne 125 ] || skip "private mount namespaces are not allowed here"
    return "$status"
}

# One note-on per pad: notes 36..47 cover the twelve pads once.
every_pad_pattern="36:100@0,37:100@0.05,38:100@0.1,39:100@0.15,40:100@0.2,41:100@0.25,42:100@0.3,43:100@0.35,44:100@0.4,45:100@0.45,46:100@0.5,47:100@0.55"

# Hook for the sound check: lays out a product data folder below DATA_ROOT holding the instrument archive.
#   install_test_instrument DATA_ROOT ARCHIVE
install_test_instrument() {
    mkdir -p "$1/Zeltram/Tambrix/appdata"
    cp "$2" "$1/Zeltram/Tambrix/appdata/TambrixInstrument.zta"
}

summary_value() {
    # summary_value FILE KEY: the text after "KEY: " in the render summary
    sed -n "s/^$2: //p" "$1"
}

expect_silence() {
    local peaks
    peaks="$(summary_value "$1" peak)"
    # The tone stage's anti-denormal offset leaves a few nanovolts; anything a voice makes is far above 1e-6.
    for p in $peaks; do
        awk -v p="$p" 'BEGIN { exit !(p < 0.000001) }' || fail "expected silence, peaks are $peaks"
    done
}

case "$check" in
    describe)
        run_host "$bundle" --info > "$work/info.txt" || fail "host failed to describe the bundle"

        expect_line() {
            grep -qxF -- "$1" "$work/info.txt" || fail "missing line \"$1\" in:
$(sed -n '1,/^parameters:/p' "$work/info.txt")"
        }

        expect_line "name: Tambrix"
        expect_line "vendor: Zeltram"
        expect_line "version: 1.0.1"
        expect_line "category: Instrument|Synth"
        expect_line "instrument: yes"
        expect_line "inputs: 0"
        expect_line "outputs: 2"
        expect_line "input buses: none"
        expect_line "output buses: Output (2 ch, Stereo)"
        expect_line "midi input: yes"
        expect_line "midi output: no"

        globals=("Main Volume:0.5" "Reverb Level:0.5" "Reverb Decay:0.25" "Dirt Level:0.5"
                 "Dirt Squeeze Amount:0.5" "Dirt Dist Amount:0.25" "Tone Low Gain:0.5" "Tone Mid Gain:0.5"
                 "Tone High Gain:0.5")
        prefixes=("C " "C# " "D " "D# " "E " "F " "F# " "G " "G# " "A " "A# " "B ")
        rows=("Gain:0.75" "Pan:0.5" "Pitch:0.5" "Transient:1" "Decay:1" "Velocity Range:1"
              "Velocity Gain Curve:0.5" "Low Shelf Gain:0.5" "High Shelf Gain:0.5" "Reverb Send Gain:0.25"
              "Dirt Mix:0.25")

        {
            index=0
            for g in "${globals[@]}"; do
                printf '%d\t%s\t%s\n' "$index" "${g%:*}" "${g##*:}"
                index=$((index + 1))
            done
            for prefix in "${prefixes[@]}"; do
                for r in "${rows[@]}"; do
                    printf '%d\t%s%s\t%s\n' "$index" "$prefix" "${r%:*}" "${r##*:}"
                    index=$((index + 1))
                done
            done
        } > "$work/expected.txt"

        # index, name and default of the plug-in's own 141 parameters
        grep -E $'^[0-9]+\t' "$work/info.txt" | cut -f1,2,4 > "$work/parameters.txt"
        head -n 141 "$work/parameters.txt" > "$work/own.txt"
        diff "$work/expected.txt" "$work/own.txt" > "$work/diff.txt" || fail "parameter list differs:
$(cat "$work/diff.txt")"

        # After them only the framework's own: its bypass switch and its MIDI-controller parameters.
        tail -n +142 "$work/parameters.txt" | cut -f2 > "$work/framework.txt"
        [ "$(head -n 1 "$work/framework.txt")" = "Bypass" ] || fail "parameter 141 is not the framework's bypass"
        extra="$(tail -n +2 "$work/framework.txt" | grep -vE '^MIDI CC [0-9]+\|[0-9]+$' || true)"
        [ -z "$extra" ] || fail "unexpected parameters after the plug-in's own: $extra"
        ;;

    state-round-trip)
        # A state saved with changed parameters, restored into a fresh instance, renders the same bits and
        # saves the same bytes again.
        run_host "$bundle" --set "Main Volume=0.8" --set "F# Low Shelf Gain=0.1" --set 9=0.3 \
            --save-state "$work/a.state" --render "$work/a.wav" --pattern "$every_pad_pattern" \
            > /dev/null || fail "first run failed"
        [ -s "$work/a.state" ] || fail "saved state is empty"

        run_host "$bundle" --load-state "$work/a.state" --save-state "$work/b.state" \
            --render "$work/b.wav" --pattern "$every_pad_pattern" > /dev/null || fail "second run failed"

        cmp -s "$work/a.wav" "$work/b.wav" || fail "restored instance renders differently"
        cmp -s "$work/a.state" "$work/b.state" || fail "restored state saves different bytes"
        ;;

    state-parameters)
        # Parameter values travel in the plug-in's own state block.
        run_host "$bundle" --set "Main Volume=0.8" --set "F# Low Shelf Gain=0.125" --save-state "$work/a.state" \
            > /dev/null || fail "first run failed"
        run_host "$bundle" --load-state "$work/a.state" --info > "$work/info.txt" || fail "second run failed"
        grep -qP '^0\tMain Volume\t0\.8\t' "$work/info.txt" || fail "Main Volume not restored"
        grep -qP '^82\tF# Low Shelf Gain\t0\.125\t' "$work/info.txt" || fail "F# Low Shelf Gain not restored"
        ;;

    vst3-interface)
        # vst3-interface CHECKER PLUGIN_BINARY WHAT [INSTRUMENT_ARCHIVE]: the check program drives the bundle's
        # VST3 interface itself (see tests/integration/VST3InterfaceCheck.cpp for WHAT), with the instrument
        # installed when one is given.
        mkdir -p "$work/data-root"
        [ -z "${4:-}" ] || install_test_instrument "$work/data-root" "$4"
        status=0
        run_with_product_data_root "$work/data-root" "$1" "$2" "$3" > "$work/out.txt" 2>&1 || status=$?
        [ "$status" -ne 125 ] || skip "private mount namespaces are not allowed here"
        [ "$status" -eq 0 ] || fail "$3 through the VST3 interface (status $status):
$(cat "$work/out.txt")"
        ;;

    odd-render)
        # odd-render RATE BLOCK: renders note-ons on every pad without fault.
        rate="$1"
        block="$2"
        run_host "$bundle" --rate "$rate" --block "$block" --seconds 0.75 --pattern "$every_pad_pattern" \
            --render "$work/out.wav" > "$work/summary.txt" || fail "render failed at $rate Hz, blocks of $block"
        frames="$(awk -v r="$rate" 'BEGIN { printf "%d", r * 0.75 + 0.5 }')"
        grep -q "^rendered $frames frames, 2 channels" "$work/summary.txt" \
            || fail "unexpected summary: $(cat "$work/summary.txt")"
        [ "$(summary_value "$work/summary.txt" "non-finite samples")" = 0 ] || fail "non-finite samples in output"
        [ -s "$work/out.wav" ] || fail "no WAV written"
        ;;

    wav-formats)
        # Each sample format gives a WAV whose header readers take without complaint: PCM with the plain
        # header, float with the extension size a non-PCM format carries, and the frames the summary counts.
        for bits in 16 24 32; do
            run_host "$bundle" --bits "$bits" --seconds 0.5 --pattern "36:100@0" --render "$work/$bits.wav" \
                > "$work/summary.txt" || fail "render at $bits bits failed"
            /usr/bin/python3 - "$work/$bits.wav" "$bits" 22050 <<'PY' || fail "the $bits-bit WAV is not as it should be"
import struct, sys
path, bits, frames = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
data = open(path, "rb").read()
assert data[0:4] == b"RIFF" and data[8:12] == b"WAVE", "not RIFF WAVE"
assert struct.unpack_from("<I", data, 4)[0] == len(data) - 8, "RIFF size is not the file's"
chunks, pos = {}, 12
while pos + 8 <= len(data):
    name, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
    chunks[name] = data[pos + 8:pos + 8 + size]
    pos += 8 + size + (size & 1)
fmt, samples = chunks[b"fmt "], chunks[b"data"]
tag, channels, rate, perSecond, align, bitsPerSample = struct.unpack_from("<HHIIHH", fmt, 0)
if bits == 32:
    assert tag == 3 and len(fmt) >= 18, f"float header: tag {tag}, {len(fmt)} bytes"
    assert struct.unpack_from("<H", fmt, 16)[0] == len(fmt) - 18, "the extension size is wrong"
else:
    assert tag == 1, f"PCM header: tag {tag}"
assert (channels, rate, bitsPerSample, align) == (2, 44100, bits, 2 * bits // 8), fmt
assert perSecond == rate * align, "bytes per second"
assert len(samples) == frames * align, f"{len(samples)} data bytes for {frames} frames"
PY
            if command -v sox > /dev/null; then
                sox "$work/$bits.wav" -n stat 2> "$work/sox.txt" || fail "sox cannot read the $bits-bit WAV"
                ! grep -q WARN "$work/sox.txt" || fail "sox warns about the $bits-bit WAV: $(grep WARN "$work/sox.txt")"
            fi
        done
        ;;

    midi-file)
        # A standard MIDI file (format 1, two tracks, 480 ticks per quarter at the default 120 bpm) plays its
        # note-ons; the render lasts until one second after the last event (a note-off at 1.5 s).
        # The second track's 18 bytes: on 36 at 0, on 38 (channel 10) at 480 ticks, off 36 at 1440 ticks, end.
        {
            printf 'MThd\x00\x00\x00\x06\x00\x01\x00\x02\x01\xe0'
            printf 'MTrk\x00\x00\x00\x04\x00\xff\x2f\x00'
            printf 'MTrk\x00\x00\x00\x12'
            printf '\x00\x90\x24\x64\x83\x60\x99\x26\x5a\x87\x40\x80\x24\x00\x00\xff\x2f\x00'
        } > "$work/groove.mid"
        run_host "$bundle" --midi "$work/groove.mid" --render "$work/out.wav" > "$work/summary.txt" \
            || fail "render of a MIDI file failed"
        grep -q "^rendered 110250 frames, 2 channels at 44100 Hz" "$work/summary.txt" \
            || fail "unexpected summary: $(cat "$work/summary.txt")"
        ;;

    far-midi-event)
        # A MIDI file whose only note-on lies about 77.7 hours in (the largest delta a MIDI file can hold) and
        # no --seconds: the render stops at the one-hour cap instead of running to the event. At 10 Hz the
        # hour is 36000 frames.
        {
            printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0'
            printf 'MTrk\x00\x00\x00\x0f'
            printf '\xff\xff\xff\x7f\x90\x24\x64\x00\x80\x24\x00\x00\xff\x2f\x00'
        } > "$work/far.mid"
        run_host "$bundle" --rate 10 --midi "$work/far.mid" --render "$work/out.wav" > "$work/summary.txt" \
            || fail "render of a MIDI file with a far event failed"
        grep -q "^rendered 36000 frames, 2 channels at 10 Hz" "$work/summary.txt" \
            || fail "the default length is not capped at an hour: $(head -n 1 "$work/summary.txt")"
        grep -q ", 2 events after the end dropped$" "$work/summary.txt" \
            || fail "the events past the cap are not reported as dropped: $(head -n 1 "$work/summary.txt")"
        ;;

    command-line)
        # Conventional exit codes, errors on standard error.
        expect_status() {
            local expected="$1"
            shift
            local status=0
            run_host "$@" > "$work/out.txt" 2> "$work/err.txt" || status=$?
            [ "$status" -eq "$expected" ] || fail "exit status $status, not $expected, for: $*"
            if [ "$expected" -ne 0 ]; then
                [ -s "$work/err.txt" ] || fail "no error message for: $*"
                [ ! -s "$work/out.txt" ] || fail "error went to standard output for: $*"
            fi
        }

        expect_status 0 --help
        grep -q '^Usage: tambrix-host' "$work/out.txt" || fail "--help prints no usage"
        expect_status 2
        expect_status 2 --no-such-option "$bundle"
        expect_status 2 "$bundle" --block 0 --render "$work/x.wav"
        expect_status 2 "$bundle" --rate abc --render "$work/x.wav"
        expect_status 2 "$bundle" --render "$work/x.wav" --pattern "36:100"
        expect_status 2 "$bundle" --render "$work/x.wav" --pattern "128:100@0"
        expect_status 2 "$bundle" --set "Main Volume=1.5"
        expect_status 2 "$bundle" --set "No Such Parameter=0.5"
        expect_status 2 "$bundle" --scale 0.5
        expect_status 2 "$bundle" --bare-display
        expect_status 2 "$bundle" --editor-shot "$work/x.png" --scale 9
        expect_status 2 "$bundle" --editor-until "$work/x" --editor-timeout 0
        expect_status 2 "$bundle" --idle 0
        expect_status 1 "$work/missing.vst3"
        expect_status 1 "$bundle" --load-state "$work/missing.state"
        # A file the plug-in would ignore is an error, not a silent render of the start-up kit.
        printf 'not a state' > "$work/junk.state"
        expect_status 1 "$bundle" --load-state "$work/junk.state" --render "$work/x.wav"
        grep -q "holds no plug-in state" "$work/err.txt" || fail "unclear message for a foreign state file"
        expect_status 1 "$bundle" --load-state "$work" --render "$work/x.wav"
        expect_status 1 "$bundle" --preset "$work/missing.tambrixpreset"
        expect_status 1 "$bundle" --render "$work/no/such/folder/x.wav"
        ;;

    idle)
        # A headless stay reports the host's own CPU time and resident memory, and only that.
        run_host "$bundle" --idle 0.2 > "$work/out.txt" || fail "the idle stay failed"
        grep -qE '^idle: 0\.200 s, cpu [0-9]+\.[0-9]{3} s, resident [0-9]+\.[0-9] MB$' "$work/out.txt" \
            || fail "unexpected report: $(cat "$work/out.txt")"
        [ "$(wc -l < "$work/out.txt")" -eq 1 ] || fail "more than the idle line: $(cat "$work/out.txt")"
        ;;

    silence-without-instrument)
        # With no instrument archive in the product data folder, note-ons start nothing.
        run_host "$bundle" --pattern "$every_pad_pattern" --render "$work/out.wav" > "$work/summary.txt" \
            || fail "render failed"

        expect_silence "$work/summary.txt"
        ;;

    every-pad-sounds)
        # every-pad-sounds ARCHIVE: with the test instrument installed, a note-on on each pad gives sound.
        archive="$1"
        [ -f "$archive" ] || fail "no test instrument archive at $archive"
        install_test_instrument "$work/data-root" "$archive"

        for pad in 0 1 2 3 4 5 6 7 8 9 10 11; do
            run_host "$bundle" --pattern "$((36 + pad)):100@0" --seconds 0.5 --render "$work/pad.wav" \
                > "$work/summary.txt" || fail "render of pad $pad failed"

            peak="$(summary_value "$work/summary.txt" peak)"
            awk -v p="${peak%% *}" 'BEGIN { exit !(p > 0.001) }' || fail "pad $pad is silent (peaks $peak)"
        done
        ;;

    presets)
        # presets CONTENT: with the built content as the product data folder, a factory kit loaded from its
        # file plays as that kit; the start-up kit's own file plays exactly as the start-up kit.
        content="$1"
        factory="$content/Factory Presets"
        [ -f "$factory/01_Natural Sets/01_Default.tambrixpreset" ] || fail "no factory banks below $content"
        install_test_instrument "$work/data-root" "$content/appdata/TambrixInstrument.zta"
        cp -R "$factory" "$work/data-root/Zeltram/Tambrix/"

        render_kit() {
            # render_kit OUT [HOST OPTIONS...]: every pad once, in the private product data folder
            local out="$1"
            shift
            run_host "$bundle" "$@" --pattern "$every_pad_pattern" --seconds 1.5 --render "$work/$out.wav" \
                > "$work/$out.txt" 2> "$work/$out.err" || fail "render $out failed: $(cat "$work/$out.err")"
        }

        render_kit start-up
        render_kit default --preset "$factory/01_Natural Sets/01_Default.tambrixpreset"
        cmp -s "$work/start-up.wav" "$work/default.wav" || fail "the start-up kit's file plays differently from it"

        kit="$factory/03_Found Metal/02_Pipe Gamelan.tambrixpreset"
        render_kit kit --preset "$kit" --save-state "$work/kit.state"
        ! cmp -s "$work/start-up.wav" "$work/kit.wav" || fail "loading a factory kit changes nothing"
        render_kit restored --load-state "$work/kit.state"
        cmp -s "$work/kit.wav" "$work/restored.wav" || fail "the state saved after a preset plays differently"

        # A kit of the product's own banks becomes the current preset, as the preset manager makes it, so the
        # window's bar names it; a copy of it elsewhere plays the same but leaves no preset current.
        read_state="$(dirname "$0")/../window/read-state.py"
        installed_kit="/opt/Zeltram/Tambrix/Factory Presets/03_Found Metal/02_Pipe Gamelan.tambrixpreset"
        render_kit installed --preset "$installed_kit" --save-state "$work/installed.state"
        cmp -s "$work/kit.wav" "$work/installed.wav" || fail "the installed kit plays differently from its copy"
        expected="preset: $(/usr/bin/python3 "$read_state" --hash "Found Metal") $(/usr/bin/python3 "$read_state" --hash "Pipe Gamelan")"
        identity="$(/usr/bin/python3 "$read_state" "$work/installed.state" | grep '^preset:')"
        [ "$identity" = "$expected" ] || fail "after --preset of a factory kit the state names \"$identity\", not \"$expected\""
        identity="$(/usr/bin/python3 "$read_state" "$work/kit.state" | grep '^preset:')"
        [ "$identity" = "preset: none" ] || fail "a kit from outside the banks left \"$identity\" current"

        # Parameters set after the preset win over it, as after a state.
        render_kit louder --preset "$kit" --set "Main Volume=1"
        ! cmp -s "$work/kit.wav" "$work/louder.wav" || fail "--set after --preset has no effect"

        # What the library refuses is refused: wrong magic, a length word that is not the file's.
        expect_refused() {
            local status=0
            run_host "$bundle" --preset "$1" --render "$work/x.wav" > /dev/null 2> "$work/err.txt" || status=$?
            [ "$status" -eq 1 ] || fail "exit status $status for $2"
            grep -q "is not a Tambrix preset" "$work/err.txt" || fail "unclear message for $2: $(cat "$work/err.txt")"
        }

        { printf 'Xelt'; tail -c +5 "$kit"; } > "$work/magic.tambrixpreset"
        expect_refused "$work/magic.tambrixpreset" "a preset with the wrong magic"
        { cat "$kit"; printf '\0'; } > "$work/long.tambrixpreset"
        expect_refused "$work/long.tambrixpreset" "a preset longer than its length word"
        ;;

    *)
        fail "unknown check $check"
        ;;
esac
