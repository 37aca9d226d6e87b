# Sourced by the checks and scripts that open windows. start_private_display WORK_DIR: starts an Xvfb of our
# own and exports DISPLAY; sets xvfb_pid (the caller kills it). Never display 0: the framework connects to
# ":0.0" whenever DISPLAY is unset, so a server there would capture every headless test running meanwhile.
start_private_display() {
    local work="$1" number attempt
    for attempt in $(seq 20); do
        number=$((200 + RANDOM % 3800))
        [ ! -e "/tmp/.X${number}-lock" ] && [ ! -e "/tmp/.X11-unix/X${number}" ] || continue
        Xvfb ":$number" -screen 0 1600x1000x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 100); do
            [ -S "/tmp/.X11-unix/X${number}" ] && break
            kill -0 "$xvfb_pid" 2> /dev/null || break
            sleep 0.05
        done
        if [ -S "/tmp/.X11-unix/X${number}" ] && kill -0 "$xvfb_pid" 2> /dev/null; then
            export DISPLAY=":$number"
            return 0
        fi
        kill "$xvfb_pid" 2> /dev/null || true
        xvfb_pid=""
    done
    echo "no private X display could be started: $(cat "$work/xvfb.log" 2> /dev/null)" >&2
    return 1
}
