# shellcheck shell=bash
# Helpers the benchmark scripts source: a private work folder, the processes
# they start (stopped by pid on exit, also on an error or a signal), a
# headless sound server with one null sink, captures of that sink, a virtual
# display, and the readings taken from /proc.
#
# A script emits its results on stdout, one line each, for bench/table.py:
#   S <figure> <cores> <subject> <value>   a sample (tab-separated)
#   L <group> <cores> <load> <busy>        the load over one repetition of a group
#   N <text>                               a note printed under the table
# and its progress on stderr. <cores> is BENCH_CORES: "all", or the CPU list
# bench/run pinned the whole script to (taskset), such as 0,1.

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Under /var/tmp: the programs measured see a /tmp of their own (as).
bench_work=$(mktemp -d -p /var/tmp bench.XXXXXX)
bench_pids=""  # background processes still running
bench_pulse="" # the sound server's pid
bench_xvfb=""  # the virtual display's pid

bench_cores=${BENCH_CORES:-all}
sample() { printf 'S\t%s\t%s\t%s\t%s\n' "$1" "$bench_cores" "$2" "$3"; }
note() { printf 'N\t%s\n' "$*"; }
say() { echo "bench [$SECONDS s]: $*" >&2; }
# wanted GROUP: whether the group of figures is to be measured; BENCH_ONLY,
# a comma-separated list of groups, selects some (empty: all).
wanted() { [ -z "${BENCH_ONLY:-}" ] || [[ ",$BENCH_ONLY," == *",$1,"* ]]; }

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
    kill "$bench_pulse" 2>/dev/null || true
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

# A home, XDG folders, run-time and temporary folder of each program's own
# under the work folder, and a session bus that does not exist: nothing
# started here reads the desktop's settings or finds a copy of itself already
# running there (single-instance players would hand it the file and exit;
# qmmp keeps its socket in /tmp whatever TMPDIR says, so as also gives each
# program a /tmp of its own).
private_env() {
    local root="$bench_work/env/$1"
    mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/state" "$root/tmp"
    [ -d "$root/run" ] || mkdir -m 700 "$root/run"
    echo HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" \
        XDG_CACHE_HOME="$root/cache" XDG_STATE_HOME="$root/state" XDG_RUNTIME_DIR="$root/run" \
        TMPDIR="$root/tmp" DBUS_SESSION_BUS_ADDRESS="unix:path=$root/run/no-bus"
}
# as NAME COMMAND...: runs COMMAND in NAME's own folders (private_env),
# with its TMPDIR mounted on /tmp in a mount namespace of its own, in place
# of the shell: start it as a background job (its pid is then $!) or in a
# subshell. The X server's socket is reached in the abstract namespace, the
# sound server's and the work folder lie outside /tmp.
# With BENCH_EXEC_MARK set, the time (now_us) just before COMMAND is
# executed is written there: a launch is then timed from the program's own
# start, with none of the wrapper's.
as() {
    local name=$1
    shift
    # shellcheck disable=SC2016,SC2046
    exec env $(private_env "$name") unshare --mount --propagation private \
        sh -c 'mount --bind "$TMPDIR" /tmp &&
            if [ -n "${BENCH_EXEC_MARK:-}" ]; then date +%s%6N >"$BENCH_EXEC_MARK"; fi &&
            exec "$@"' sh "$@"
}
# The settings a program's first run left: kept, and put back before each
# later run, so that every run starts alike (no playlist growing run by run).
settle_env() { rm -rf "$bench_work/env/$1.settled" && cp -a "$bench_work/env/$1" "$bench_work/env/$1.settled"; }
fresh_env() { rm -rf "$bench_work/env/$1" && cp -a "$bench_work/env/$1.settled" "$bench_work/env/$1"; }
eval "export $(private_env bench)"

# The files played, made once per bench/run (BENCH_MEDIA) in a shared folder.
bench_media=${BENCH_MEDIA:-$bench_work/media}
mkdir -p "$bench_media"
# media_file NAME: the path of a file audio.py makes (song-10s, song-60s,
# song-10min, marker, big), made on first use.
media_file() {
    local path="$bench_media/$1.wav"
    if [ ! -e "$path" ]; then
        case $1 in
        song-*min) python3 "$bench_dir/audio.py" song "$path.part" $((${1//[^0-9]/} * 60)) ;;
        song-*s) python3 "$bench_dir/audio.py" song "$path.part" "${1//[^0-9]/}" ;;
        *) python3 "$bench_dir/audio.py" "$1" "$path.part" ;;
        esac
        mv "$path.part" "$path"
    fi
    echo "$path"
}

# A sound server with one null sink "bench", as the default sink.
pulse_start() {
    export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
    mkdir -p "$XDG_RUNTIME_DIR/pulse"
    # In the foreground of a background job, so that its pid is known.
    # Clients in folders of their own have no cookie of the server's.
    as pulseaudio pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
        -L "module-null-sink sink_name=bench rate=44100 channels=2" \
        -L "module-native-protocol-unix auth-anonymous=1 socket=$XDG_RUNTIME_DIR/pulse/native" \
        >"$bench_work/pulse.log" 2>&1 </dev/null &
    bench_pulse=$!
    for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
    pactl info >/dev/null 2>&1 || { say "the sound server did not start: $(cat "$bench_work/pulse.log")"; exit 1; }
    pactl set-default-sink bench
    keepalive_start
}
# One silent low-latency stream keeps the sink running, so a capture sees
# the first sound of each player. It also makes the sound server and every
# player's stream work in its short periods: stopped while CPU is measured.
keepalive_start() {
    pacat --playback --latency-msec=20 --raw </dev/zero >/dev/null 2>&1 &
    bench_keepalive=$!
    track $bench_keepalive
}
keepalive_stop() { stop_pids "$bench_keepalive"; }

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
    # Its own folders, but the machine's /tmp: display numbers are chosen by
    # the lock files there.
    # shellcheck disable=SC2046
    env $(private_env Xvfb) Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$bench_work/display" \
        >"$bench_work/xvfb.log" 2>&1 &
    bench_xvfb=$!
    for _ in $(seq 100); do [ -s "$bench_work/display" ] && break; sleep 0.05; done
    [ -s "$bench_work/display" ] || { say "Xvfb did not start: $(cat "$bench_work/xvfb.log")"; exit 1; }
    DISPLAY=":$(head -1 "$bench_work/display")"
    export DISPLAY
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
# CPU time of every thread of the given processes, in nanoseconds.
cpu_ns() {
    local pid
    for pid in "$@"; do cat /proc/"$pid"/task/*/schedstat 2>/dev/null || true; done | awk '{s += $1} END {printf "%.0f", s}'
}
rss_mib() { awk '/^VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }
# For each thread of a process: its id, its name, and the times it slept
# and was woken (voluntary context switches). A thread preempted and
# resumed woke nothing: on a loaded machine those would count the load.
thread_wakes() {
    { grep -H '' /proc/"$1"/task/*/comm /proc/"$1"/task/*/status 2>/dev/null || true; } |
        awk '{
        i = index($0, ":"); split(substr($0, 1, i - 1), f, "/"); line = substr($0, i + 1)
        if (f[6] == "comm") { gsub(/ /, "_", line); name[f[5]] = line }
        else if (line ~ /^voluntary_ctxt_switches:/) { split(line, v, /[ \t]+/); wakes[f[5]] = v[2] }
    } END { for (t in wakes) print t, (t in name ? name[t] : "?"), wakes[t] }'
}
# wakeups PID SECONDS: wake-ups a second of the process's threads over
# SECONDS; each thread that woke goes to $bench_work/woken.
wakeups() {
    local t0
    thread_wakes "$1" >"$bench_work/runs.before"
    t0=$(now_us)
    sleep "$2"
    thread_wakes "$1" >"$bench_work/runs.after"
    kill -0 "$1" 2>/dev/null || return 1
    awk -v t=$(($(now_us) - t0)) -v out="$bench_work/woken" 'NR == FNR { before[$1] = $3; next }
        { n = $3 - before[$1]; total += n; if (n > 0) by[$2] += n }
        END {
            printf "" >out
            for (name in by) printf "%s %.1f/s\n", name, by[name] * 1000000 / t >out
            printf "%.1f\n", total * 1000000 / t
        }' "$bench_work/runs.before" "$bench_work/runs.after"
}

# cpu_share PID SECONDS: percent of one core the process takes over SECONDS.
cpu_share() { cpu_shares "$2" "$1"; }
# cpu_shares SECONDS PID...: for each process, on one line, the percent of
# one core it takes over the same SECONDS.
cpu_shares() {
    local seconds=$1 pid t0 c0=() c1=()
    shift
    for pid in "$@"; do c0+=("$(cpu_ns "$pid")"); done
    t0=$(now_us)
    sleep "$seconds"
    for pid in "$@"; do c1+=("$(cpu_ns "$pid")"); done
    kill -0 "$1" 2>/dev/null || return 1
    awk -v a="${c0[*]}" -v b="${c1[*]}" -v t=$(($(now_us) - t0)) 'BEGIN {
        n = split(a, x); split(b, y)
        for (i = 1; i <= n; i++) printf "%.3f%s", 100 * (y[i] - x[i]) / 1000 / t, i < n ? " " : "\n"
    }'
}

# The machine's load over one repetition of a figure: load_mark before it,
# load_sample FIGURE after it emits the one-minute load average and the
# percent of the cores in use (BENCH_CORES) that processes other than this
# script and its children kept busy in between.
bench_root=$$
# Clock ticks busy and in all on the cores in use, from /proc/stat.
cores_ticks() {
    awk -v set="${bench_cores/all/}" 'BEGIN { n = split(set, c, ","); for (i = 1; i <= n; i++) want["cpu" c[i]] = 1 }
        n == 0 && $1 == "cpu" || want[$1] { busy += $2 + $3 + $4 + $7 + $8 + $9; all += $2 + $3 + $4 + $5 + $6 + $7 + $8 + $9 }
        END { printf "%d %d\n", busy, all }' /proc/stat
}
# Clock ticks of CPU this script and its children took, those reaped too.
own_ticks() {
    { cat /proc/[0-9]*/stat 2>/dev/null || true; } | awk -v root="$bench_root" '{
        pid = $1; sub(/^.*\) /, ""); parent[pid] = $2; ticks[pid] = $12 + $13 + $14 + $15
    } END {
        for (pid in ticks) {
            for (p = pid; p in parent && p != root && p > 1; p = parent[p]) {}
            if (p == root) s += ticks[pid]
        }
        printf "%d", s
    }'
}
load_mark() { read -r load_busy load_all < <(cores_ticks) && load_own=$(own_ticks); }
load_sample() {
    local busy all own
    read -r busy all < <(cores_ticks) && own=$(own_ticks)
    printf 'L\t%s\t%s\t%s\t%s\n' "$1" "$bench_cores" "$(cut -d' ' -f1 /proc/loadavg)" \
        "$(awk -v b=$((busy - load_busy - own + load_own)) -v a=$((all - load_all)) \
            'BEGIN {printf "%.1f", (a > 0 && b > 0) ? 100 * b / a : 0}')"
}
