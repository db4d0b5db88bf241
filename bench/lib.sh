# shellcheck shell=bash
# Helpers the benchmark scripts source: a private work folder, the processes
# they start (stopped by pid on exit, also on an error or a signal), a
# headless sound server with one null sink, captures of that sink, a virtual
# display, and the readings taken from /proc.
#
# A script emits its results on stdout, one sample a line, for bench/table.py:
#   S <figure> <subject> <value>      (tab-separated)
#   N <text>                          (a note printed under the table)
# and its progress on stderr.

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bench_work=$(mktemp -d)
bench_pids=""  # background processes still running
bench_pulse="" # the sound server's pid
bench_xvfb=""  # the virtual display's pid

sample() { printf 'S\t%s\t%s\t%s\n' "$1" "$2" "$3"; }
note() { printf 'N\t%s\n' "$*"; }
say() { echo "bench: $*" >&2; }

track() { bench_pids="$bench_pids $*"; }
untrack() {
    local keep="" pid
    for pid in $bench_pids; do
        case " $* " in *" $pid "*) ;; *) keep="$keep $pid" ;; esac
    done
    bench_pids=$keep
}

# Stops the given pids and the children they started, and reaps them.
stop_pids() {
    local pid
    for pid in "$@"; do
        pkill -P "$pid" 2>/dev/null || true
        kill "$pid" 2>/dev/null || true
    done
    for pid in "$@"; do
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    untrack "$@"
}

pulse_stop() {
    [ -n "$bench_pulse" ] || return 0
    pulseaudio --kill 2>/dev/null || true
    for _ in $(seq 30); do kill -0 "$bench_pulse" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$bench_pulse" 2>/dev/null || true
    wait "$bench_pulse" 2>/dev/null || true
    bench_pulse=""
}

xvfb_stop() {
    [ -n "$bench_xvfb" ] || return 0
    kill "$bench_xvfb" 2>/dev/null || true
    wait "$bench_xvfb" 2>/dev/null || true
    bench_xvfb=""
}

bench_cleanup() {
    trap - EXIT INT TERM
    # shellcheck disable=SC2086
    stop_pids $bench_pids
    pulse_stop
    xvfb_stop
    rm -rf "$bench_work"
}
trap bench_cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Private home and run-time folder: players keep their settings there, and
# the sound server its socket.
export HOME="$bench_work/home" XDG_RUNTIME_DIR="$bench_work/run"
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS

# A sound server with one null sink "bench", as the default sink.
pulse_start() {
    export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
    # In the foreground of a background job, so that its pid is known.
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
        -L "module-null-sink sink_name=bench rate=44100 channels=2" \
        -L module-native-protocol-unix >"$bench_work/pulse.log" 2>&1 </dev/null &
    bench_pulse=$!
    for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
    pactl info >/dev/null 2>&1 || { say "the sound server did not start: $(cat "$bench_work/pulse.log")"; exit 1; }
    pactl set-default-sink bench
    # One silent low-latency stream keeps the sink running, so a capture sees
    # the first sound of each player.
    pacat --playback --latency-msec=20 --raw </dev/zero >/dev/null 2>&1 &
    track $!
}

# capture_start STEM: captures the sink's monitor through audio.py (see its
# `capture`), returning once the capture delivers data. Sets capture_pids.
capture_start() {
    local stem=$1
    rm -f "$stem".* && mkfifo "$stem.fifo"
    parec -d bench.monitor --raw --format=s16le --rate=44100 --channels=2 --latency-msec=5 \
        >"$stem.fifo" 2>/dev/null &
    capture_pids=$!
    python3 "$bench_dir/audio.py" capture "$stem" <"$stem.fifo" &
    capture_pids="$capture_pids $!"
    # shellcheck disable=SC2086
    track $capture_pids
    # A capture on a freshly started server may deliver nothing for over a second.
    for _ in $(seq 200); do [ -e "$stem.ready" ] && break; sleep 0.05; done
    [ -e "$stem.ready" ] || { say "the capture of the sink delivers nothing"; exit 1; }
    sleep 0.1
}
# Marks now as the moment the player was asked to play.
capture_mark() { echo "$EPOCHREALTIME" >"$1.start"; }
# Stops the capture; its samples are in STEM.raw, the ms to first sound in STEM.first.
capture_stop() {
    # shellcheck disable=SC2086
    stop_pids $capture_pids
}
# Waits up to $2 seconds for the first sound after the mark.
capture_wait_sound() {
    for _ in $(seq $(($2 * 20))); do [ -e "$1.first" ] && return 0; sleep 0.05; done
    return 1
}

# A virtual display of its own; exports DISPLAY.
xvfb_start() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$bench_work/display" \
        >"$bench_work/xvfb.log" 2>&1 &
    bench_xvfb=$!
    for _ in $(seq 100); do [ -s "$bench_work/display" ] && break; sleep 0.05; done
    [ -s "$bench_work/display" ] || { say "Xvfb did not start: $(cat "$bench_work/xvfb.log")"; exit 1; }
    export DISPLAY=":$(head -1 "$bench_work/display")"
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}

# Waits until process $1 has a window shown (mapped and viewable); fails if
# it ends or takes over $2 seconds.
wait_window() {
    local deadline=$((${EPOCHREALTIME/./} + ${2:-20} * 1000000))
    until xdotool search --onlyvisible --pid "$1" >/dev/null 2>&1; do
        kill -0 "$1" 2>/dev/null || return 1
        [ "${EPOCHREALTIME/./}" -lt "$deadline" ] || return 1
        sleep 0.003
    done
}

now_us() { echo "${EPOCHREALTIME/./}"; }
# Milliseconds since a now_us reading.
ms_since() { awk -v a="$1" -v b="$(now_us)" 'BEGIN {printf "%.1f", (b - a) / 1000}'; }
# CPU time of every thread of a process, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f", s}'; }
rss_mib() { awk '/^VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }

# cpu_share PID SECONDS: percent of one core the process takes over SECONDS.
cpu_share() {
    local c0 t0 c1
    c0=$(cpu_ns "$1") t0=$(now_us)
    sleep "$2"
    c1=$(cpu_ns "$1")
    kill -0 "$1" 2>/dev/null || return 1
    awk -v c=$((c1 - c0)) -v t=$(($(now_us) - t0)) 'BEGIN {printf "%.3f", 100 * c / 1000 / t}'
}
