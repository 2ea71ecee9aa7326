#!/bin/bash
# A Wine session for the dialog tests: a fresh prefix, a private Xvfb screen and a
# persistent wineserver, all under one folder.
#
#   wine-session.sh start DIR   creates DIR/prefix, starts Xvfb and wineserver and
#                               writes DIR/wine-env.sh (source it to use the session)
#   wine-session.sh stop DIR    ends wineserver and Xvfb of that session
#
# WINE_SESSION_DISPLAY=:N picks the display instead of the first free one of :90..:99.
# May also be sourced; then call wine_session_start / wine_session_stop.
# Installs nothing: wine, wine32 and xvfb must be there already.

wine_session_log() { echo "wine-session: $*" >&2; }

# Waits up to $2 seconds for the command "$1" to succeed.
wine_session_wait_for() {
    local probe=$1 limit=$2 waited=0
    while ! eval "$probe" >/dev/null 2>&1; do
        if ((waited >= limit * 10)); then return 1; fi
        sleep 0.1
        waited=$((waited + 1))
    done
}

wine_session_display_free() {
    local n=$1
    [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]
}

wine_session_display_answers() {
    local display=$1
    if command -v xdpyinfo >/dev/null 2>&1; then
        DISPLAY=$display xdpyinfo >/dev/null 2>&1
    elif command -v xdotool >/dev/null 2>&1; then
        DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1
    else
        [[ -S /tmp/.X11-unix/X${display#:} ]]
    fi
}

# Starts Xvfb on the first free display of :90..:99, or of the one display named by
# WINE_SESSION_DISPLAY (e.g. :92) when that is set; sets WINE_SESSION_DISPLAY.
wine_session_start_xvfb() {
    local dir=$1 n candidates=(90 91 92 93 94 95 96 97 98 99)
    if [[ -n $WINE_SESSION_DISPLAY ]]; then candidates=("${WINE_SESSION_DISPLAY#:}"); fi
    WINE_SESSION_DISPLAY=
    for n in "${candidates[@]}"; do
        wine_session_display_free "$n" || continue
        Xvfb ":$n" -nolisten tcp -screen 0 1024x768x24 </dev/null >"$dir/xvfb.log" 2>&1 &
        echo $! >"$dir/xvfb.pid"
        if wine_session_wait_for "wine_session_display_answers :$n" 10; then
            WINE_SESSION_DISPLAY=":$n"
            return 0
        fi
        # Lost a race for the display, or Xvfb failed: try the next one.
        kill "$(cat "$dir/xvfb.pid")" 2>/dev/null
        wait "$(cat "$dir/xvfb.pid")" 2>/dev/null
        rm -f "$dir/xvfb.pid"
    done
    wine_session_log "no free X display among :${candidates[*]} (see $dir/xvfb.log)"
    return 1
}

wine_session_write_env() {
    local dir=$1
    cat >"$dir/wine-env.sh" <<EOF
# Written by wine-session.sh start; source it to run programs in this session.
export DISPLAY=$WINE_SESSION_DISPLAY
export WINEPREFIX=$dir/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win32
EOF
}

wine_session_start() {
    local dir=$1
    if [[ -z $dir ]]; then
        wine_session_log "usage: wine-session.sh start DIR"
        return 2
    fi
    mkdir -p "$dir" && dir=$(cd "$dir" && pwd) || return 1
    if [[ -e $dir/xvfb.pid ]]; then wine_session_stop "$dir"; fi
    rm -rf "$dir/prefix" "$dir/wine-env.sh"
    wine_session_start_xvfb "$dir" || return 1
    wine_session_write_env "$dir"
    (
        # shellcheck source=/dev/null
        source "$dir/wine-env.sh"
        timeout 180 wineboot -i </dev/null >"$dir/wineboot.log" 2>&1 || exit 1
        # Wine draws caption and frame itself, as Windows does; there is no window
        # manager on the screen to draw them.
        timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f \
            </dev/null >>"$dir/wineboot.log" 2>&1 || exit 1
        timeout 60 wineserver -w
        # A persistent server outlives each wine process, so every test starts quickly.
        wineserver -p </dev/null >>"$dir/wineserver.log" 2>&1 || exit 1
        # The first process of a server starts Wine's services, which keep the standard
        # streams they inherit: start them here, away from the tests' output pipes.
        timeout 60 wine wineboot </dev/null >>"$dir/wineboot.log" 2>&1 || exit 1
    ) || {
        wine_session_log "creating the prefix failed (see $dir/wineboot.log)"
        wine_session_stop "$dir"
        return 1
    }
    wine_session_log "ready: source $dir/wine-env.sh (DISPLAY=$WINE_SESSION_DISPLAY)"
}

wine_session_stop() {
    local dir=$1
    if [[ -z $dir || ! -d $dir ]]; then
        wine_session_log "usage: wine-session.sh stop DIR (an existing session folder)"
        return 2
    fi
    dir=$(cd "$dir" && pwd)
    if [[ -d $dir/prefix ]]; then
        WINEPREFIX=$dir/prefix timeout 20 wineserver -k 2>/dev/null
        WINEPREFIX=$dir/prefix timeout 20 wineserver -w 2>/dev/null
    fi
    if [[ -e $dir/xvfb.pid ]]; then
        local pid
        pid=$(cat "$dir/xvfb.pid")
        if kill "$pid" 2>/dev/null; then
            wine_session_wait_for "! kill -0 $pid" 10 || kill -9 "$pid" 2>/dev/null
        fi
        rm -f "$dir/xvfb.pid"
    fi
    rm -f "$dir/wine-env.sh"
    return 0
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
    case $1 in
    start) wine_session_start "$2" ;;
    stop) wine_session_stop "$2" ;;
    *)
        wine_session_log "usage: wine-session.sh start|stop DIR"
        exit 2
        ;;
    esac
fi
