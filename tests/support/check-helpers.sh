# Sourced by the shell-driven checks. Exit status 0 passes, 77 skips (CTest's SKIP_RETURN_CODE), others fail.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

skip() {
    echo "SKIP: $*" >&2
    exit 77
}

# The plug-in reads its data from the common application-data folder (/opt on Linux), which tests must not
# touch. This runs a command with DATA_ROOT standing in for /opt, in a private mount namespace, so the
# plug-in sees DATA_ROOT/Zeltram/Tambrix as its product data folder. Returns 125 when the machine does not
# allow private mount namespaces or the host or bundle ($host, $bundle) lives below /opt.
#   run_with_product_data_root DATA_ROOT COMMAND [ARGS...]
run_with_product_data_root() {
    local root="$1"
    shift

    # The stand-in hides the real /opt, so nothing the command needs may live there.
    case "$(realpath "$host") $(realpath "$bundle")" in
        /opt/* | *" /opt/"*) return 125 ;;
    esac

    unshare --mount --map-root-user true 2>/dev/null || return 125
    unshare --mount --map-root-user --propagation private \
        sh -c 'mount --bind "$0" /opt && exec "$@"' "$root" "$@"
}
