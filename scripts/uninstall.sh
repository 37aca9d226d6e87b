#!/usr/bin/env bash
# Removes what `cmake --install` of a build tree put down: the VST3 bundle and the product data (instrument
# archive, factory banks, everything else in the product data folder) - but not a user bank holding the user's
# own presets, unless --remove-user-presets is given. Where things went is read from the build's own cache, as
# the install read it; DESTDIR works as it does for cmake --install. Uses sudo when not root and a folder is not
# writable. Safe to run again: what is gone already is skipped.
#
#   bash scripts/uninstall.sh [--build DIR] [--remove-user-presets]
set -euo pipefail
caller="$(pwd)"
cd "$(dirname "$0")/.."

build="build/release"
remove_user_presets=false

usage() {
    sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
}

while [ $# -gt 0 ]; do
    case "$1" in
        --build)
            [ $# -ge 2 ] || { usage >&2; exit 2; }
            case "$2" in
                /*) build="$2" ;;
                *) build="$caller/$2" ;;
            esac
            shift 2
            ;;
        --remove-user-presets)
            remove_user_presets=true
            shift
            ;;
        -h | --help)
            usage
            exit 0
            ;;
        *)
            echo "uninstall: unknown argument $1" >&2
            usage >&2
            exit 2
            ;;
    esac
done

die() {
    echo "uninstall: $*" >&2
    exit 1
}

cache="$build/CMakeCache.txt"
[ -f "$cache" ] || die "no build at $build (its CMakeCache.txt tells where the install went)"

cache_value() {
    sed -n "s/^$1:[A-Z]*=//p" "$cache"
}

prefix="$(cache_value CMAKE_INSTALL_PREFIX)"
vst3_dir="$(cache_value TAMBRIX_VST3_INSTALL_DIR)"
data_dir="$(cache_value TAMBRIX_DATA_INSTALL_DIR)"
[ -n "$vst3_dir" ] && [ -n "$data_dir" ] || die "the build at $build has no install rules"

case "$vst3_dir" in
    /*) bundle="$vst3_dir/Tambrix.vst3" ;;
    *) bundle="$prefix/$vst3_dir/Tambrix.vst3" ;;
esac

# A data folder of "/" or a relative one would make the removal below reach far beyond the product.
case "$data_dir" in
    /*/*) ;;
    *) die "refusing the product data folder \"$data_dir\": not an absolute folder below the root" ;;
esac

stage="${DESTDIR:-}"
bundle="$stage$bundle"
data="$stage${data_dir%/}"
user_bank="$data/User Presets"

source scripts/lib/as-root.sh

# run_removal COMMAND...: through sudo when not root and the folder holding the target is not writable.
run_removal() {
    local target="${*: -1}"
    if [ "$(id -u)" -ne 0 ] && [ ! -w "$(dirname "$target")" ]; then
        as_root "$@"
    else
        "$@"
    fi
}

removed=0

remove() {
    # remove PATH: the path itself (a link is removed, never followed)
    if [ -e "$1" ] || [ -L "$1" ]; then
        run_removal rm -rf -- "$1"
        echo "removed $1"
        removed=$((removed + 1))
    fi
}

remove "$bundle"

# The plug-in folder goes too once nothing else is in it: the install made it for the bundle.
plugin_folder="$(dirname "$bundle")"
if [ -d "$plugin_folder" ] && [ ! -L "$plugin_folder" ] && [ -z "$(ls -A "$plugin_folder")" ]; then
    run_removal rmdir -- "$plugin_folder"
    echo "removed $plugin_folder"
fi

if [ -d "$data" ] && [ ! -L "$data" ]; then
    while IFS= read -r -d '' entry; do
        # An empty user bank holds nothing of the user's and goes with the rest.
        if [ "$entry" = "$user_bank" ] && [ "$remove_user_presets" = false ] && [ -n "$(ls -A "$entry")" ]; then
            continue
        fi
        remove "$entry"
    done < <(find "$data" -mindepth 1 -maxdepth 1 -print0)

    if [ -d "$user_bank" ]; then
        echo "kept the user presets in $user_bank (--remove-user-presets removes them)"
    else
        # Only empty folders go: the product's, then the company's when nothing else of it is left.
        for folder in "$data" "$(dirname "$data")"; do
            if [ -d "$folder" ] && [ -z "$(ls -A "$folder")" ]; then
                run_removal rmdir -- "$folder"
                echo "removed $folder"
            fi
        done
    fi
fi

[ "$removed" -gt 0 ] || echo "nothing of Tambrix is installed at $bundle or $data"
