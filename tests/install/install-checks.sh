#!/usr/bin/env bash
# Installs the build tree into a temporary staging folder and checks what lands where, one check per call:
#   install-checks.sh CMAKE BUILD_DIR CONFIG HOST CHECK
# Exit status 0 passes, 77 skips (see CTest's SKIP_RETURN_CODE), anything else fails.
set -euo pipefail
source "$(dirname "$0")/../support/check-helpers.sh"

cmake_command="$1"
build="$2"
config="$3"
host="$4"
check="$5"

# cache_value NAME: the build's own setting of NAME (the install rules define these after the tests).
cache_value() {
    sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"
}

vst3_dir="$(cache_value TAMBRIX_VST3_INSTALL_DIR)"
data_dir="$(cache_value TAMBRIX_DATA_INSTALL_DIR)"

work="$(mktemp -d "${TMPDIR:-/tmp}/tambrix-install-check.XXXXXX")"
trap 'rm -rf "$work"' EXIT

[ -n "$vst3_dir" ] && [ -n "$data_dir" ] || fail "the build at $build has no install rules"

# The prefix is given explicitly so a developer's own CMAKE_INSTALL_PREFIX does not change the checks.
prefix=/usr/local
stage="$work/stage"

case "$vst3_dir" in
    /*) bundle="$stage$vst3_dir/Tambrix.vst3" ;;
    *) bundle="$stage$prefix/$vst3_dir/Tambrix.vst3" ;;
esac

data="$stage$data_dir"
factory="$data/Factory Presets"
user_bank="$data/User Presets"

# install_into STAGE [VAR=VALUE...]: cmake --install with DESTDIR=STAGE and the given environment.
install_into() {
    local destination="$1"
    shift
    env "$@" DESTDIR="$destination" "$cmake_command" --install "$build" --config "$config" --prefix "$prefix" \
        > "$work/install.log" 2>&1 || fail "install failed:
$(tail -n 20 "$work/install.log")"
}

# le32 FILE OFFSET: the little-endian 32-bit word at OFFSET, in decimal
le32() {
    od -An -t u4 --endian=little -j "$2" -N 4 "$1" | tr -d ' '
}

expect_preset_file() {
    local size
    size="$(stat -c %s "$1")"
    # 16-byte header, then the 748-byte state block written without a preset identity.
    [ "$size" -eq 764 ] || fail "$1 is $size bytes, not 764"
    [ "$(le32 "$1" 0)" = $((0x5A656C74)) ] || fail "$1 does not start with the preset magic"
    [ "$(le32 "$1" 4)" = $((0x50713377)) ] || fail "$1 has the wrong plug-in code"
    [ "$(le32 "$1" 12)" = 764 ] || fail "$1 has a length word of $(le32 "$1" 12)"
}

summary_value() {
    sed -n "s/^$2: //p" "$1"
}

case "$check" in
    layout)
        install_into "$stage"

        library="$bundle/Contents/$(uname -m)-linux/Tambrix.so"
        [ -f "$library" ] || fail "no plug-in library at $library; bundle holds:
$(find "$stage" -path '*vst3*' | sort)"
        # grep reads to the end: with -q it would stop early, and pipefail would report nm's broken pipe.
        nm -D --defined-only "$library" | grep -w GetPluginFactory > /dev/null || fail "$library exports no VST3 factory"

        cmp -s "$build/content/appdata/TambrixInstrument.zta" "$data/appdata/TambrixInstrument.zta" \
            || fail "installed instrument archive differs from the built one"
        cmp -s "$build/content/appdata/Assets.zta" "$data/appdata/Assets.zta" \
            || fail "installed asset archive differs from the built one"
        for licence in LondrinaSolid-OFL.txt Overpass-OFL.txt; do
            grep -q "SIL Open Font License" "$data/appdata/fonts/$licence" || fail "no font licence $licence"
        done

        [ -f "$factory/01_Natural Sets/01_Default.tambrixpreset" ] || fail "no start-up preset Natural Sets/Default"

        num_banks="$(find "$factory" -mindepth 1 -maxdepth 1 -type d -name '[0-9][0-9]_*' | wc -l)"
        [ "$num_banks" -ge 3 ] || fail "only $num_banks factory banks"

        num_presets=0
        while IFS= read -r -d '' preset; do
            expect_preset_file "$preset"
            num_presets=$((num_presets + 1))
        done < <(find "$factory" -type f -print0)
        [ "$num_presets" -ge 8 ] || fail "only $num_presets factory presets"

        stray="$(find "$factory" -type f ! -name '[0-9][0-9]_*.tambrixpreset')"
        [ -z "$stray" ] || fail "files in the factory banks that are no presets: $stray"

        # Installed by root, read by every user's host.
        unreadable="$(find "$data" "$bundle" \( -type f ! -perm -444 \) -o \( -type d ! -perm -555 \))"
        [ -z "$unreadable" ] || fail "not readable by all users: $unreadable"

        [ -d "$user_bank" ] || fail "no user bank folder"
        [ -w "$user_bank" ] || fail "user bank not writable by the installing user"
        [ -z "$(ls -A "$user_bank")" ] || fail "fresh user bank is not empty"
        ;;

    reinstall)
        install_into "$stage"

        cp "$factory/01_Natural Sets/01_Default.tambrixpreset" "$user_bank/My Kit.tambrixpreset"
        cp "$user_bank/My Kit.tambrixpreset" "$work/my-kit.copy"
        mkdir -p "$factory/09_Old Bank"
        cp "$work/my-kit.copy" "$factory/09_Old Bank/01_Old.tambrixpreset"
        cp "$work/my-kit.copy" "$factory/01_Natural Sets/99_Gone.tambrixpreset"

        install_into "$stage"

        cmp -s "$work/my-kit.copy" "$user_bank/My Kit.tambrixpreset" || fail "reinstall lost or changed a user preset"
        [ ! -e "$factory/09_Old Bank" ] || fail "a bank that is no longer shipped survived the reinstall"
        [ ! -e "$factory/01_Natural Sets/99_Gone.tambrixpreset" ] || fail "a stale factory preset survived"
        [ -f "$factory/01_Natural Sets/01_Default.tambrixpreset" ] || fail "reinstall lost the start-up preset"
        ;;

    sudo-owner)
        [ "$(id -u)" -eq 0 ] || skip "needs root to stand in for an install through sudo"
        id nobody > /dev/null 2>&1 || skip "no user nobody to install for"

        install_into "$stage" SUDO_USER=nobody

        [ "$(stat -c %U "$user_bank")" = nobody ] || fail "user bank belongs to $(stat -c %U "$user_bank"), not nobody"
        [ "$(stat -c %U "$factory")" = root ] || fail "factory banks were given away"
        [ "$(stat -c %U "$data/appdata/TambrixInstrument.zta")" = root ] || fail "instrument archive was given away"
        ;;

    without-sudo)
        # A user who is not root, on a machine without sudo, is told what to run as root, and nothing changes.
        [ "$(id -u)" -eq 0 ] || skip "needs root to stand in for a user without sudo"
        id nobody > /dev/null 2>&1 || skip "no user nobody to run as"
        command -v setpriv > /dev/null || skip "no setpriv to run as another user"
        scripts="$(cd "$(dirname "$0")/../../scripts" && pwd)"
        setpriv --reuid=nobody --regid=nogroup --clear-groups test -r "$scripts/demo.sh" \
            || skip "the user nobody cannot read the scripts at $scripts"

        # Only the tools the scripts call, so that a sudo of this machine stays out of reach.
        tools="$work/tools"
        mkdir -p "$tools"
        for tool in bash sh env id basename dirname sed grep ls find rm rmdir dpkg-query; do
            ln -s "$(command -v "$tool")" "$tools/$tool"
        done
        chmod 755 "$work"
        as_nobody() {
            setpriv --reuid=nobody --regid=nogroup --clear-groups env -i PATH="$tools" HOME="$work" "$@"
        }

        expect_root_message() {
            # expect_root_message WHAT COMMAND_TEXT: the last run failed, naming COMMAND_TEXT to run as root
            [ "$status" -ne 0 ] || fail "$1 went on without root"
            grep -q "needs root, and sudo is not installed" "$work/err.txt" || fail "$1 says nothing about sudo:
$(cat "$work/err.txt")"
            grep -qF -- "$2" "$work/err.txt" || fail "$1 does not say to run \"$2\" as root:
$(cat "$work/err.txt")"
        }

        status=0
        as_nobody bash -c 'source "$0/lib/packages.sh" && ensure_packages tambrix-no-such-package' "$scripts" \
            2> "$work/err.txt" || status=$?
        expect_root_message "the package set-up" "apt-get install --no-install-recommends tambrix-no-such-package"

        status=0
        as_nobody bash "$scripts/demo.sh" > /dev/null 2> "$work/err.txt" || status=$?
        expect_root_message "the demo" "bash scripts/demo.sh"

        install_into "$stage"
        status=0
        as_nobody env DESTDIR="$stage" bash "$scripts/uninstall.sh" --build "$build" > /dev/null 2> "$work/err.txt" \
            || status=$?
        expect_root_message "the uninstall" "rm -rf -- $bundle"
        [ -d "$bundle" ] || fail "the uninstall removed the bundle without root"
        ;;

    installed-plugin-sounds)
        # The installed bundle, with the installed data standing in for /opt, plays every pad of its start-up
        # preset, and that preset is the installed one: without the factory banks it sounds different.
        [ "$data_dir" = /opt/Zeltram/Tambrix ] || skip "data is installed to $data_dir, where the plug-in does not look"
        [ -x "$host" ] || fail "no command-line host at $host"
        install_into "$stage"

        for pad in 0 1 2 3 4 5 6 7 8 9 10 11; do
            status=0
            run_with_product_data_root "$stage/opt" "$host" "$bundle" --pattern "$((36 + pad)):100@0" \
                --seconds 0.5 --render "$work/pad.wav" > "$work/summary.txt" || status=$?
            [ "$status" -ne 125 ] || skip "private mount namespaces are not allowed here"
            [ "$status" -eq 0 ] || fail "render of pad $pad failed"
            peak="$(summary_value "$work/summary.txt" peak)"
            # Either side counts: a kit may pan a pad hard to one side.
            awk -v peaks="$peak" 'BEGIN { n = split (peaks, p, " "); for (i = 1; i <= n; ++i) if (p[i] > 0.001) exit 0
                                          exit 1 }' || fail "pad $pad is silent (peaks $peak)"
        done

        all_pads="36:100@0"
        for pad in 1 2 3 4 5 6 7 8 9 10 11; do
            all_pads="$all_pads,$((36 + pad)):100@$((pad / 10)).$((pad % 10))"
        done
        run_with_product_data_root "$stage/opt" "$host" "$bundle" --pattern "$all_pads" --seconds 2 \
            --render "$work/with-presets.wav" > /dev/null || fail "render with the factory banks failed"
        rm -rf "$factory"
        run_with_product_data_root "$stage/opt" "$host" "$bundle" --pattern "$all_pads" --seconds 2 \
            --render "$work/without-presets.wav" > /dev/null || fail "render without the factory banks failed"
        ! cmp -s "$work/with-presets.wav" "$work/without-presets.wav" \
            || fail "the installed start-up preset changes nothing: the plug-in does not read the installed banks"
        ;;

    uninstall)
        # The uninstall script, staged like the install: it takes the bundle and the product data, keeps the
        # user bank until asked, and nothing beside them.
        uninstall="$(dirname "$0")/../../scripts/uninstall.sh"
        install_into "$stage"
        cp "$factory/01_Natural Sets/01_Default.tambrixpreset" "$user_bank/My Kit.tambrixpreset"
        cp "$user_bank/My Kit.tambrixpreset" "$work/my-kit.copy"
        company="$(dirname "$data")"
        mkdir -p "$company/Other Product"
        touch "$company/Other Product/keep" "$(dirname "$bundle")/Other.vst3"

        uninstall_staged() {
            DESTDIR="$stage" bash "$uninstall" --build "$build" "$@" > "$work/uninstall.log" 2>&1 \
                || fail "uninstall failed:
$(cat "$work/uninstall.log")"
        }

        uninstall_staged
        [ ! -e "$bundle" ] || fail "the bundle is still there"
        [ ! -e "$data/appdata" ] || fail "the instrument archive's folder is still there"
        [ ! -e "$factory" ] || fail "the factory banks are still there"
        cmp -s "$work/my-kit.copy" "$user_bank/My Kit.tambrixpreset" || fail "uninstall took a user preset"
        grep -q "kept the user presets" "$work/uninstall.log" || fail "no word about the kept user presets"

        uninstall_staged
        grep -q "nothing of Tambrix is installed" "$work/uninstall.log" || fail "a second run found something"

        uninstall_staged --remove-user-presets
        [ ! -e "$data" ] || fail "the product data folder is still there after --remove-user-presets"
        [ -f "$company/Other Product/keep" ] || fail "uninstall reached into another product's folder"
        [ -e "$(dirname "$bundle")/Other.vst3" ] || fail "uninstall took another plug-in"

        # Alone in it, the bundle's folder was made by the install and goes with it.
        rm -rf "$(dirname "$bundle")/Other.vst3"
        install_into "$stage"
        uninstall_staged --remove-user-presets
        [ ! -e "$(dirname "$bundle")" ] || fail "the empty plug-in folder is still there"
        ;;

    *)
        fail "unknown check $check"
        ;;
esac
