#!/usr/bin/env bash
# Checks the plug-in's editor in a real window through the command-line host, one check per call:
#   window-checks.sh HOST BUNDLE CHECK [ARGS...]
# Each call starts its own Xvfb display. Exit status 0 passes, 77 skips, anything else fails.
set -euo pipefail
source "$(dirname "$0")/../support/check-helpers.sh"
source "$(dirname "$0")/../support/private-display.sh"

host="$1"
bundle="$2"
check="$3"
shift 3

command -v Xvfb > /dev/null || skip "Xvfb is not installed (scripts/setup.sh installs it)"

work="$(mktemp -d "${TMPDIR:-/tmp}/tambrix-window-check.XXXXXX")"
xvfb_pid=""
host_pid=""
cleanup() {
    [ -z "$host_pid" ] || kill "$host_pid" 2> /dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2> /dev/null || true
    wait 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

start_private_display "$work" || fail "Xvfb did not start"

png_size() {
    # png_size FILE: "WIDTHxHEIGHT" from the PNG header
    [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$1 is not a PNG"
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }'
}

# The host always runs in a private product data folder, empty unless a check fills it: never the machine's.
data_root="$work/data-root"
mkdir -p "$data_root"
status=0
run_with_product_data_root "$data_root" true || status=$?
[ "$status" -ne 125 ] || skip "private mount namespaces are not allowed here"
host_in_data_root() { run_with_product_data_root "$data_root" "$host" "$bundle" "$@"; }

# The editor opens on the bare Xvfb as it is, with none of the atoms a window manager would have created
# (--bare-display), as in a host that creates none itself: the plug-in must get by on its own.
#   editor_in_data_root ARGS...
editor_in_data_root() { host_in_data_root --bare-display "$@"; }

# expect_no_x_errors FILE: the host's standard error holds no X protocol error.
expect_no_x_errors() {
    ! grep -q 'X Error' "$1" || fail "X errors while the editor was open: $(cat "$1")"
}

# start_host ARGS...: runs the host in the background with the editor open until $work/done exists, and waits
# until it says the window has painted; sets window_id.
start_host() {
    editor_in_data_root --editor-until "$work/done" --editor-timeout 120 "$@" > "$work/host.out" 2> "$work/host.err" &
    host_pid=$!
    for _ in $(seq 600); do
        grep -q '^editor window: ' "$work/host.out" && break
        kill -0 "$host_pid" 2> /dev/null || fail "the host ended before its window painted: $(cat "$work/host.err")"
        sleep 0.1
    done
    window_id="$(sed -n 's/^editor window: \([0-9]*\) .*/\1/p' "$work/host.out")"
    [ -n "$window_id" ] || fail "the host's window never painted"
}

# stop_host: lets the host close its window, save what it was asked to and end.
stop_host() {
    touch "$work/done"
    local status=0
    wait "$host_pid" || status=$?
    host_pid=""
    [ "$status" -eq 0 ] || fail "the host failed ($status): $(cat "$work/host.err")"
    expect_no_x_errors "$work/host.err"
}

case "$check" in
    screenshot)
        # screenshot SCALE OUT.png RENDER_TOOL [ASSETS]: the editor at that scale, with the asset archive
        # installed in a private data folder or with none at all, is grabbed from the X server at 1176 x 400
        # times the scale, kept as OUT.png to look at, and shows what the editor itself draws: RENDER_TOOL's
        # software render of a new instance's editor in the same data folder, kept beside it as
        # OUT-render.png.
        scale="$1"
        out="$2"
        render_tool="$3"
        assets="${4:-}"
        if [ -n "$assets" ]; then
            [ -f "$assets" ] || fail "no asset archive at $assets"
            mkdir -p "$data_root/Zeltram/Tambrix/appdata"
            cp "$assets" "$data_root/Zeltram/Tambrix/appdata/Assets.zta"
        fi
        status=0
        editor_in_data_root --editor-shot "$work/shot.png" --scale "$scale" --editor-timeout 60 > "$work/host.out" \
            2> "$work/host.err" || status=$?
        [ "$status" -eq 0 ] || fail "the host failed: $(cat "$work/host.err")"
        expect_no_x_errors "$work/host.err"
        expected="$(awk -v s="$scale" 'BEGIN { printf "%dx%d", int(1176 * s + 0.5), int(400 * s + 0.5) }')"
        size="$(png_size "$work/shot.png")"
        [ "$size" = "$expected" ] || fail "the screenshot is $size, not $expected"
        grep -q "^editor window: [0-9]* $expected\$" "$work/host.out" || fail "unexpected report: $(cat "$work/host.out")"
        cp "$work/shot.png" "$out"

        run_with_product_data_root "$data_root" "$render_tool" "$work/render.png" --scale "$scale" > /dev/null \
            2> "$work/render.err" || fail "the software render failed: $(cat "$work/render.err")"
        cp "$work/render.png" "${out%.png}-render.png"
        # Nearly every pixel alike: the television flickers at random and the eyes move with the timer.
        /usr/bin/python3 "$(dirname "$0")/../../scripts/lib/compare-screenshots.py" "$work/render.png" \
            "$work/shot.png" 0.99 8 > "$work/compare.txt" 2>&1 \
            || fail "the window shows something else than the editor draws: $(cat "$work/compare.txt")"
        ;;

    open-until)
        # The window stays open (and its id is the one on the display) until told to close; then the host
        # saves a state that restores to the same bytes.
        start_host --save-state "$work/a.state"
        xwininfo -id "$window_id" > "$work/xwininfo.txt" 2>&1 || fail "window $window_id is not on the display"
        grep -q 'Map State: IsViewable' "$work/xwininfo.txt" || fail "window $window_id is not shown"
        sleep 0.5
        kill -0 "$host_pid" 2> /dev/null || fail "the host closed its window untold"
        stop_host
        [ -s "$work/a.state" ] || fail "no state saved"
        host_in_data_root --load-state "$work/a.state" --save-state "$work/b.state" > /dev/null \
            || fail "the saved state does not load"
        cmp -s "$work/a.state" "$work/b.state" || fail "the state saved with the window open differs"
        ;;

    xdotool-session)
        # xdotool-session INSTRUMENT PRESET_TOOL OUT.png ASSETS: with the content installed in a private data
        # folder, real X input at design coordinates times the scale picks a sound for pad 8, a room, a dirt
        # character and the next preset; the state the host then saves holds all four, and renders
        # differently from the start-up kit. OUT.png is the window as the session left it.
        instrument="$1"
        preset_tool="$2"
        shot_copy="$3"
        assets="$4"
        command -v xdotool > /dev/null || skip "xdotool is not installed (scripts/setup.sh installs it)"
        [ -f "$instrument" ] || fail "no instrument archive at $instrument"

        install_dir="$data_root/Zeltram/Tambrix"
        mkdir -p "$install_dir/appdata"
        cp "$instrument" "$install_dir/appdata/TambrixInstrument.zta"
        "$preset_tool" "$install_dir" > /dev/null || fail "could not build the factory presets"
        [ -f "$assets" ] || fail "no asset archive at $assets"
        cp "$assets" "$install_dir/appdata/Assets.zta"

        scale=0.5

        # Real pointer input on the plug-in's window: xdotool moves relative to the host's window.
        click_at() {
            local x y
            x="$(awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s + 0.5 }')"
            y="$(awk -v v="$2" -v s="$scale" 'BEGIN { printf "%d", v * s + 0.5 }')"
            xdotool mousemove --window "$window_id" "$x" "$y" sleep 0.15 click 1 sleep 0.35
        }

        start_host --scale "$scale" --editor-final-shot "$work/session.png" --save-state "$work/session.state"

        # The preset first: loading it sets the pads, the room and the dirt character of its kit.
        click_at 1142 153 # the preset bar's next arrow
        click_at 136 18   # pad 8 (top left slot): its settings button opens the sound chooser
        # The chooser's list, scrolled to its top with the wheel, then its third row: sound 2.
        xdotool mousemove --window "$window_id" "$(awk -v s="$scale" 'BEGIN { printf "%d", 98 * s }')" \
            "$(awk -v s="$scale" 'BEGIN { printf "%d", 280 * s }')" sleep 0.1 click --repeat 12 --delay 30 4 sleep 0.3
        click_at 98 247
        click_at 581 24   # the chooser's back button
        click_at 745 56   # room button
        click_at 745 127  # third room: MOONSHINE
        click_at 748 229  # dirt character button
        click_at 700 300  # left column, third row: HIGH END
        stop_host
        cp "$work/session.png" "$shot_copy"

        /usr/bin/python3 "$(dirname "$0")/read-state.py" "$work/session.state" > "$work/fields.txt" \
            || fail "cannot read the saved state"
        expect_field() {
            grep -qxF -- "$1" "$work/fields.txt" || fail "expected \"$1\" in the saved state:
$(cat "$work/fields.txt")"
        }
        sounds="$(sed -n 's/^sounds: //p' "$work/fields.txt")"
        [ "$(awk '{ print $9 }' <<< "$sounds")" = 2 ] || fail "pad 8 plays sound $(awk '{ print $9 }' <<< "$sounds"), not 2"
        expect_field "room: 2"
        expect_field "dirt: 4"
        bank_hash="$(/usr/bin/python3 "$(dirname "$0")/read-state.py" --hash "Natural Sets")"
        preset_hash="$(/usr/bin/python3 "$(dirname "$0")/read-state.py" --hash "Tight Studio")"
        expect_field "preset: $bank_hash $preset_hash"

        pattern="36:100@0,40:100@0.1,44:100@0.2,45:100@0.3"
        host_in_data_root --render "$work/start.wav" --pattern "$pattern" > /dev/null || fail "start-up render failed"
        host_in_data_root --load-state "$work/session.state" --render "$work/session.wav" --pattern "$pattern" \
            > /dev/null || fail "render of the saved state failed"
        ! cmp -s "$work/start.wav" "$work/session.wav" || fail "the saved state renders like the start-up kit"
        ;;

    *)
        fail "unknown check $check"
        ;;
esac
