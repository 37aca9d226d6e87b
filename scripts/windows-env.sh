# Shared set-up of the Windows scripts, sourced by them: the folders, logging helpers, the packages
# (MinGW-w64, Wine, the set-up script's), a Wine prefix of our own with no display, ended at exit, and the
# static image libraries of the cross build.
#
# Sets: root, out (TAMBRIX_WINDOWS_BUILD, default build-windows), logs, jobs, wine, wineserver and
# WINEPREFIX; defines log, fail and quietly. The working folder becomes the repository root.
# Needs bash with set -euo pipefail.

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

out="${TAMBRIX_WINDOWS_BUILD:-build-windows}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
jobs="${TAMBRIX_JOBS:-$(nproc)}" # TAMBRIX_JOBS caps the build jobs on a shared machine
started=$SECONDS
scriptName="$(basename "$0" .sh)"

log() {
    echo "$scriptName: [$((SECONDS - started)) s] $*"
}

fail() {
    echo "$scriptName: FAIL: $*" >&2
    exit 1
}

logs="$out/logs"
mkdir -p "$logs"

# Runs a long, chatty step with its output in logs/NAME.log; on failure shows the errors and the end.
#   quietly NAME COMMAND [ARGS...]
quietly() {
    local name="$1"
    shift
    if ! "$@" > "$logs/$name.log" 2>&1; then
        echo "$scriptName: $name failed; errors from $logs/$name.log:" >&2
        grep -E 'error|FAILED|Error' "$logs/$name.log" | head -n 30 >&2 || true
        tail -n 5 "$logs/$name.log" | cut -c 1-300 >&2
        fail "$name"
    fi
}

# --- Packages -------------------------------------------------------------------------------------------

quietly setup bash scripts/setup.sh

source "$root/scripts/lib/packages.sh"
log "installing what the cross build needs (when missing)"
quietly packages ensure_packages g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev \
    wine64 dpkg-dev python3 util-linux

# --- Wine: a prefix of our own, no display ----------------------------------------------------------------

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEPREFIX="$out/wine-prefix"
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko install prompts (nothing here needs .NET or a browser engine), and no menu entries
# written into the home folder.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

cleanup() {
    # Ends this prefix's wineserver and every Windows process it still runs (builds leave it lingering).
    "$wineserver" -k 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Creates the Wine prefix PREFIX with wineboot; its output goes to logs/wineboot-NAME.log. A first failure
# is retried once in a clean folder (a wineserver starting up or going down can make wineboot give up);
# a second one fails with the end of both logs.
#   create_wine_prefix NAME PREFIX
create_wine_prefix() {
    local name="$1" prefix="$2" attempt rc
    for attempt in 1 2; do
        log "creating the Wine prefix $prefix (attempt $attempt)"
        rc=0
        WINEPREFIX="$prefix" timeout 300 "$wine" wineboot --init > "$logs/wineboot-$name-$attempt.log" 2>&1 || rc=$?
        [ "$rc" -ne 0 ] || return 0
        echo "$scriptName: wineboot failed (exit $rc); the end of $logs/wineboot-$name-$attempt.log:" >&2
        tail -n 20 "$logs/wineboot-$name-$attempt.log" | cut -c 1-300 >&2
        WINEPREFIX="$prefix" "$wineserver" -k 2>/dev/null || true
        rm -rf "$prefix"
        df -h "$(dirname "$prefix")" >&2 || true
    done
    fail "wineboot could not create the prefix $prefix"
}

if [ ! -f "$WINEPREFIX/.tambrix-null-graphics" ]; then
    create_wine_prefix main "$WINEPREFIX"
    # The null graphics driver: windows exist but nothing needs an X or Wayland display.
    timeout 120 "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 ||
        fail "could not select Wine's null graphics driver"
    "$wineserver" -k 2>/dev/null || true
    touch "$WINEPREFIX/.tambrix-null-graphics"
fi

quietly win64-deps bash scripts/win64-deps.sh "$out/deps"
