#!/bin/sh
# A private display, its state in a folder:
#   display.sh xvfb DIR [CMD ARG...]    start Xvfb on a free display number
#   display.sh weston DIR [CMD ARG...]  start a headless Weston
#   display.sh stop DIR                 end the server that DIR's start began
# With CMD, the script becomes CMD on that display, and the server ends with
# CMD, however CMD ends; without it, the server stays until stop.
set -eu
action=$1
dir=$2
shift 2
# Started by the process that becomes CMD, the server is told to end with it.
owner=
[ $# -eq 0 ] || owner="setpriv --pdeathsig=TERM"

# Runs the command until it succeeds, as long as the server lives.
wait_until() {
    tries=0
    until "$@" 2>/dev/null; do
        if ! kill -0 "$(cat "$dir/pid")" 2>/dev/null || [ $tries -ge 200 ]; then
            echo "The display server did not start:" >&2
            cat "$dir/server.log" >&2
            exit 1
        fi
        tries=$((tries + 1))
        sleep 0.05
    done
}

case $action in
xvfb)
    mkdir -p "$dir"
    rm -f "$dir/display" "$dir/pid" "$dir/env"
    # -displayfd picks a free display number, so parallel runs never collide.
    $owner Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1200x24 \
        3>"$dir/display" </dev/null >"$dir/server.log" 2>&1 &
    echo $! >"$dir/pid"
    wait_until grep -q '^[0-9][0-9]*$' "$dir/display"
    echo "DISPLAY=:$(cat "$dir/display")" >"$dir/env"
    ;;
weston)
    mkdir -p "$dir/runtime"
    chmod 700 "$dir/runtime"
    rm -f "$dir/pid" "$dir/env"
    XDG_RUNTIME_DIR=$dir/runtime $owner weston --backend=headless-backend.so \
        --socket=wayland-test --idle-time=0 </dev/null >"$dir/server.log" 2>&1 &
    echo $! >"$dir/pid"
    wait_until test -S "$dir/runtime/wayland-test"
    printf 'XDG_RUNTIME_DIR=%s\nWAYLAND_DISPLAY=wayland-test\n' "$dir/runtime" >"$dir/env"
    ;;
stop)
    if [ -f "$dir/pid" ]; then
        kill "$(cat "$dir/pid")" 2>/dev/null || true
        rm -f "$dir/pid"
    fi
    ;;
*)
    echo "usage: display.sh xvfb|weston|stop DIR [CMD ARG...]" >&2
    exit 2
    ;;
esac

if [ $# -gt 0 ]; then
    while IFS= read -r assignment; do
        export "${assignment?}"
    done <"$dir/env"
    exec "$@"
fi
