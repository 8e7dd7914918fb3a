#!/bin/sh
# A virtual X display for the tests, shared by the cases of one test through a
# state folder:
#   xvfb.sh start DIR          start Xvfb on a free display number
#   xvfb.sh run DIR CMD ARG... run CMD on that display
#   xvfb.sh stop DIR           end the Xvfb that start began
set -eu
action=$1
dir=$2
shift 2

case $action in
start)
    mkdir -p "$dir"
    rm -f "$dir/display" "$dir/pid"
    # -displayfd picks a free display number, so parallel runs never collide.
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1200x24 \
        3>"$dir/display" </dev/null >"$dir/xvfb.log" 2>&1 &
    echo $! >"$dir/pid"
    tries=0
    until grep -q '^[0-9][0-9]*$' "$dir/display" 2>/dev/null; do
        if ! kill -0 "$(cat "$dir/pid")" 2>/dev/null || [ $tries -ge 200 ]; then
            echo "Xvfb did not start:" >&2
            cat "$dir/xvfb.log" >&2
            exit 1
        fi
        tries=$((tries + 1))
        sleep 0.05
    done
    echo "Xvfb on :$(cat "$dir/display"), pid $(cat "$dir/pid")"
    ;;
run)
    DISPLAY=:$(cat "$dir/display")
    export DISPLAY
    exec "$@"
    ;;
stop)
    if [ -f "$dir/pid" ]; then
        pid=$(cat "$dir/pid")
        kill "$pid" 2>/dev/null || true
        rm -f "$dir/pid"
    fi
    ;;
*)
    echo "usage: xvfb.sh start|run|stop DIR [CMD ARG...]" >&2
    exit 2
    ;;
esac
