#!/bin/sh
# Measures the player beside a bare Qt window, both on one virtual display:
# launch to window shown (median of runs), idle memory (resident set after
# the window has settled), and the CPU share of a core over 30 s of playing
# (marquee, status updates and the animation page together; the bare window
# over the same time, idle).
# Usage: bench/player/run.sh [build-dir]   (packages: bench-player.txt)
set -eu
build=$(realpath "${1:-build}")
runs=${BENCH_RUNS:-5}
seconds=${BENCH_SECONDS:-30}
for tool in xvfb-run xdotool python3; do
    command -v "$tool" >/dev/null || { echo "run.sh: $tool is not installed" >&2; exit 1; }
done
[ -x "$build/bin/TambrelMM" ] && [ -x "$build/bin/bench_player_bare" ] ||
    { echo "run.sh: build TambrelMM and bench_player_bare in $build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A song longer than the measured stretch, 16-bit stereo 44.1 kHz.
python3 - "$work/long song.wav" "$seconds" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
    n = 44100 * (int(sys.argv[2]) + 10)
    frame = [struct.pack("<hh", v, v) for v in
             (int(8000 * math.sin(2 * math.pi * 440 * i / 44100)) for i in range(44100))]
    w.writeframes(b"".join(frame) * (n // 44100))
PY
unset QT_QPA_PLATFORM
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$work/run"

xvfb-run -a -s "-screen 0 1024x768x24" sh -s "$build" "$work" "$runs" "$seconds" <<'INNER'
build=$1 work=$2 runs=$3 seconds=$4
now_ms() { date +%s%3N; }
# Starts a program, waits until its window named $2 shows; prints pid and ms.
launch() {
    t0=$(now_ms)
    "$1" >/dev/null 2>&1 &
    pid=$!
    while ! xdotool search --onlyvisible --name "$2" >/dev/null 2>&1; do sleep 0.005; done
    echo "$pid $(( $(now_ms) - t0 ))"
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
rss_mib() { awk '/VmRSS/ {printf "%.1f", $2/1024}' "/proc/$1/status"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

for who in TambrelMM bare; do
    if [ "$who" = TambrelMM ]; then prog="$build/bin/TambrelMM"; name='^Tambrel$'
    else prog="$build/bin/bench_player_bare"; name='^Bare$'; fi
    : > "$work/launch"
    for _ in $(seq "$runs"); do
        r=$(launch "$prog" "$name"); pid=${r% *}; echo "${r#* }" >> "$work/launch"
        kill "$pid"; wait "$pid" 2>/dev/null || true
    done
    launch_ms=$(median < "$work/launch")
    r=$(launch "$prog" "$name"); pid=${r% *}
    sleep 3
    idle=$(rss_mib "$pid")
    if [ "$who" = TambrelMM ]; then
        win=$(xdotool search --onlyvisible --name "$name" | head -1)
        eval "$(xdotool getwindowgeometry --shell "$win")"
        ox=$X oy=$((Y + HEIGHT - 154))
        xdotool mousemove $((ox + 424)) $((oy + 23)) click 1
        dlg=$(xdotool search --sync --onlyvisible --name '^Open$' | head -1)
        sleep 0.5
        xdotool windowfocus --sync "$dlg" type --delay 20 "$work/long song.wav"
        xdotool key Return
        sleep 1
        xdotool mousemove $((ox + 112 + 208 * 5 / 18)) $((oy + 139)) click 1
        sleep 1
    fi
    c0=$(cpu_ticks "$pid"); t0=$(now_ms)
    sleep "$seconds"
    c1=$(cpu_ticks "$pid"); t1=$(now_ms)
    playing=$(rss_mib "$pid")
    share=$(awk -v c=$((c1 - c0)) -v hz="$hz" -v ms=$((t1 - t0)) \
        'BEGIN {printf "%.2f", 100 * c / hz / (ms / 1000)}')
    kill "$pid"; wait "$pid" 2>/dev/null || true
    printf '%-10s launch %5s ms (median of %s)   idle %6s MiB   over %ss: CPU %5s %% of a core, %6s MiB\n' \
        "$who" "$launch_ms" "$runs" "$idle" "$seconds" "$share" "$playing"
done
INNER
