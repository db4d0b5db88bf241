#!/bin/sh
# Measures the wave-audio device (bench_media_play) side by side with aplay
# and paplay, all playing the same file into one PulseAudio null sink:
# CPU seconds per 60 s played, peak memory, time from start of play to the
# first sound reaching the sink, and time and memory to open a 1 GiB file.
# Usage: bench/media/run.sh [build-dir]   (as root; packages: bench-media.txt)
# Every process it starts (the sound server, the keep-alive stream, the
# captures) is stopped by its pid on exit, also on an error or a signal.
set -eu
build=${1:-build}
harness=$(realpath "$build/bin/bench_media_play")
seconds=${BENCH_SECONDS:-20}
work=$(mktemp -d)
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"

pulse=""    # the sound server's pid
helpers=""  # pids of the other background processes still running

# Stops the given pids, and the children they started, and reaps them.
stop_pids() {
    for pid in "$@"; do
        pkill -P "$pid" 2>/dev/null || true
        kill "$pid" 2>/dev/null || true
    done
    for pid in "$@"; do wait "$pid" 2>/dev/null || true; done
}

cleanup() {
    trap - EXIT INT TERM
    # shellcheck disable=SC2086
    stop_pids $helpers
    if [ -n "$pulse" ]; then
        pulseaudio --kill 2>/dev/null || true
        for _ in $(seq 30); do kill -0 "$pulse" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$pulse" 2>/dev/null || true
        wait "$pulse" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# In the foreground of a background job, so that its pid is known.
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
    -L "module-null-sink sink_name=bench rate=44100 channels=2" -L module-native-protocol-unix \
    >"$work/pulse.log" 2>&1 </dev/null &
pulse=$!
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-sink bench
# One silent low-latency stream keeps the sink running, so the capture sees
# the first sound of each player.
pacat --playback --latency-msec=20 --raw </dev/zero >/dev/null 2>&1 &
helpers="$helpers $!"

python3 - "$work" "$seconds" <<'PY'
import math, struct, sys, wave
work, seconds = sys.argv[1], int(sys.argv[2])
with wave.open(f"{work}/song.wav", "wb") as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
    frame = [struct.pack("<hh", int(9000 * math.sin(i * 0.0627)), int(9000 * math.sin(i * 0.0627)))
             for i in range(44100)]
    w.writeframes(b"".join(frame) * seconds)
PY

# Captures the sink in the background: $1.ready appears once the capture
# delivers (silent) blocks, then $1.first gets the milliseconds from the time
# written in $1.start (when the player was started) to the first sound.
# Sets capture_pids.
start_capture() {
    rm -f "$1.fifo" && mkfifo "$1.fifo"
    parec -d bench.monitor --raw --format=s16le --rate=44100 --channels=2 --latency-msec=5 \
        >"$1.fifo" 2>/dev/null &
    capture_pids=$!
    python3 -c '
import os, sys, time
stem = sys.argv[1]
with open(stem + ".fifo", "rb") as capture:
    while True:
        block = capture.read(256)
        if not block:
            break
        if not os.path.exists(stem + ".start"):
            open(stem + ".ready", "w").close()
        elif block.strip(b"\0"):
            now = time.time()
            start = float(open(stem + ".start").read())
            open(stem + ".first", "w").write("%.1f\n" % ((now - start) * 1000))
            break
' "$1" &
    capture_pids="$capture_pids $!"
    helpers="$helpers $capture_pids"
    for _ in $(seq 100); do [ -e "$1.ready" ] && break; sleep 0.05; done
}

measure() {
    name=$1; shift
    start_capture "$work/$name"
    sleep 0.2  # the capture has seen a stretch of silence
    python3 -c 'import time; print(time.time())' >"$work/$name.start"
    # In the background: the shell acts on a signal during wait at once, but
    # only after a command in the foreground has ended.
    /usr/bin/time -f "%U %S %M" -o "$work/$name.time" "$@" >/dev/null 2>"$work/$name.err" &
    player=$!
    helpers="$helpers $player"
    wait "$player" || { echo "$name failed: $(cat "$work/$name.err")" >&2; exit 1; }
    read -r user sys peak <"$work/$name.time"
    sleep 0.2
    # shellcheck disable=SC2086
    stop_pids $capture_pids
    helpers=$(for pid in $helpers; do
        case " $capture_pids $player " in *" $pid "*) ;; *) echo "$pid" ;; esac
    done)
    first=$(cat "$work/$name.first" 2>/dev/null || echo "?")
    printf "%-18s %8.3f %10.1f %12s\n" "$name" \
        "$(echo "($user + $sys) * 60 / $seconds" | bc -l)" "$(echo "$peak / 1024" | bc -l)" "$first"
}

echo "file: ${seconds} s, 44.1 kHz stereo 16-bit, into a PulseAudio null sink"
printf "%-18s %8s %10s %12s\n" player "cpu_s/60s" "peak_MiB" "first_ms"
SDL_AUDIODRIVER=pulseaudio measure bench_media_play "$harness" "$work/song.wav"
measure aplay aplay -q -D pulse "$work/song.wav"
measure paplay paplay "$work/song.wav"

# A 1 GiB file: a header, then a sparse body of silence.
python3 - "$work/big.wav" <<'PY'
import struct, sys
size = 1 << 30
with open(sys.argv[1], "wb") as f:
    f.write(b"RIFF" + struct.pack("<I", size + 36) + b"WAVE")
    f.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, 2, 44100, 176400, 4, 16))
    f.write(b"data" + struct.pack("<I", size))
    f.truncate(44 + size)
PY
for file in song.wav big.wav; do
    SDL_AUDIODRIVER=pulseaudio /usr/bin/time -f "%M" -o "$work/open.time" \
        "$harness" --open-only "$work/$file" >"$work/open.out"
    printf "open %-8s %s, peak %.1f MiB\n" "$file" "$(cat "$work/open.out")" \
        "$(echo "$(cat "$work/open.time") / 1024" | bc -l)"
done
