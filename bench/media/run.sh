#!/bin/sh
# Measures the wave-audio device (bench_media_play) side by side with aplay
# and paplay, all playing the same file into one PulseAudio null sink:
# CPU seconds per 60 s played, peak memory, time from start of play to the
# first sound reaching the sink, and time and memory to open a 1 GiB file.
# Usage: bench/media/run.sh [build-dir]   (as root; packages: bench-media.txt)
set -eu
build=${1:-build}
harness=$(realpath "$build/bin/bench_media_play")
seconds=${BENCH_SECONDS:-20}
work=$(mktemp -d)
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"

pulseaudio -n --daemonize=yes --exit-idle-time=-1 --disallow-exit \
    -L "module-null-sink sink_name=bench rate=44100 channels=2" -L module-native-protocol-unix >/dev/null 2>&1 </dev/null
trap 'kill $(jobs -p) 2>/dev/null; pulseaudio --kill 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-sink bench
# One silent low-latency stream keeps the sink running, so the capture sees
# the first sound of each player.
pacat --playback --latency-msec=20 --raw </dev/zero >/dev/null 2>&1 &

python3 - "$work" "$seconds" <<'PY'
import math, struct, sys, wave
work, seconds = sys.argv[1], int(sys.argv[2])
with wave.open(f"{work}/song.wav", "wb") as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
    frame = [struct.pack("<hh", int(9000 * math.sin(i * 0.0627)), int(9000 * math.sin(i * 0.0627)))
             for i in range(44100)]
    w.writeframes(b"".join(frame) * seconds)
PY

# Records, in $2, the milliseconds from the time written in $1 (when the
# player was started) to the first sound on the sink.
first_sound() {
    parec -d bench.monitor --raw --format=s16le --rate=44100 --channels=2 --latency-msec=5 |
        python3 -c '
import sys, time
while True:
    block = sys.stdin.buffer.read(256)
    if not block: break
    if block.strip(b"\0"):
        now = time.time()
        start = float(open(sys.argv[1]).read())
        open(sys.argv[2], "w").write("%.1f\n" % ((now - start) * 1000)); break
' "$1" "$2"
}

measure() {
    name=$1; shift
    first_sound "$work/$name.start" "$work/$name.first" &
    sleep 0.5  # the capture is running
    python3 -c 'import time; print(time.time())' >"$work/$name.start"
    /usr/bin/time -f "%U %S %M" -o "$work/$name.time" "$@" >/dev/null 2>"$work/$name.err"
    read -r user sys peak <"$work/$name.time"
    sleep 0.2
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
