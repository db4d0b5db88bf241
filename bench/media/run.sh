#!/usr/bin/env bash
# The wave-audio device (bench_media_play) beside aplay, paplay and ffplay,
# all playing the same files into one PulseAudio null sink: the CPU share
# while playing a 60 s file, peak memory, play -> first sound at the sink,
# the marker file's head and tail lost, and the time and memory to open a
# 1 GiB file (the device, and ffprobe).
# Usage: bench/media/run.sh [build-dir]   (as root; packages: bench-media.txt,
# bench-suite.txt). Samples on stdout for bench/table.py; BENCH_RUNS runs,
# BENCH_SECONDS seconds of each play measured.
set -euo pipefail
# shellcheck source=SCRIPTDIR/../lib.sh
source "$(dirname "$0")/../lib.sh"
build=$(realpath "${1:-build}")
harness="$build/bin/bench_media_play"
runs=${BENCH_RUNS:-5}
seconds=${BENCH_SECONDS:-20}
[ -x "$harness" ] || { say "build bench_media_play in $build first"; exit 1; }

w=$bench_work
python3 "$bench_dir/audio.py" song "$w/song.wav" 60
python3 "$bench_dir/audio.py" marker "$w/marker.wav"
python3 "$bench_dir/audio.py" big "$w/big.wav"
pulse_start
export SDL_AUDIODRIVER=pulseaudio

# The players, by subject name: the command, the file last.
play_cmd() {
    case $1 in
    device) echo "$harness" ;;
    aplay) echo "aplay -q -D pulse" ;;
    paplay) echo "paplay" ;;
    ffplay) echo "ffplay -nodisp -autoexit -loglevel quiet" ;;
    esac
}
players="device aplay paplay"
if command -v ffplay >/dev/null; then players="$players ffplay"; else note "ffplay: not installed (package ffmpeg), skipped"; fi

# One play of the marker file: play -> first sound, and what was lost.
marker_run() {
    local who=$1 stem="$w/$1.marker" pid
    capture_start "$stem"
    capture_mark "$stem"
    # shellcheck disable=SC2046
    $(play_cmd "$who") "$w/marker.wav" >/dev/null 2>"$stem.err" </dev/null &
    pid=$!
    track $pid
    wait $pid || { say "$who failed: $(cat "$stem.err")"; exit 1; }
    untrack $pid
    sleep 0.3
    capture_stop
    sample first_audio "$who" "$(cat "$stem.first" 2>/dev/null || echo nan)"
    read -r head tail < <(python3 "$bench_dir/audio.py" lost "$stem.raw")
    sample lost_head "$who" "$head"
    sample lost_tail "$who" "$tail"
}

# The 60 s file, measured over $seconds from one second after the first sound.
play_run() {
    local who=$1 stem="$w/$1.song" pid share
    capture_start "$stem"
    capture_mark "$stem"
    # shellcheck disable=SC2046
    /usr/bin/time -f "%M" -o "$stem.time" $(play_cmd "$who") "$w/song.wav" \
        >/dev/null 2>"$stem.err" </dev/null &
    pid=$!
    track $pid
    capture_wait_sound "$stem" 10 || { say "$who: no sound reached the sink"; exit 1; }
    sleep 1
    # The player itself, the child of /usr/bin/time.
    share=$(cpu_share "$(pgrep -P $pid | head -1)" "$seconds")
    sample play_cpu "$who" "$share"
    stop_pids $pid
    capture_stop
}

for who in $players; do
    say "media: $who, marker file x$runs"
    for _ in $(seq "$runs"); do marker_run "$who"; done
done
for who in $players; do
    say "media: $who, CPU over ${seconds} s of the 60 s file"
    play_run "$who"
done
# Peak memory through a whole play of the marker file.
for who in $players; do
    # shellcheck disable=SC2046
    /usr/bin/time -f "%M" -o "$w/$who.peak" $(play_cmd "$who") "$w/marker.wav" >/dev/null 2>&1 </dev/null
    sample play_peak_mib "$who" "$(awk '{printf "%.1f", $1 / 1024}' "$w/$who.peak")"
done

say "media: opening the 1 GiB file x$runs"
for _ in $(seq "$runs"); do
    t0=$(now_us)
    /usr/bin/time -f "%M" -o "$w/open.time" "$harness" --open-only "$w/big.wav" >"$w/open.out"
    sample open_1g_process_ms device "$(ms_since "$t0")"
    sample open_1g_ms device "$(awk '{print $2}' "$w/open.out")"
    sample open_1g_mib device "$(awk '{printf "%.1f", $1 / 1024}' "$w/open.time")"
    if command -v ffprobe >/dev/null; then
        t0=$(now_us)
        /usr/bin/time -f "%M" -o "$w/open.time" ffprobe -loglevel quiet "$w/big.wav"
        sample open_1g_process_ms ffprobe "$(ms_since "$t0")"
        sample open_1g_mib ffprobe "$(awk '{printf "%.1f", $1 / 1024}' "$w/open.time")"
    fi
done

# Each step of open, play, pause, play, stop, play, seek, close, open: how long the
# call held the caller's (the user interface's) thread, and for each play how
# long until the output took its first frames. Not in the table: noted under it.
say "media: device transitions x$runs"
for _ in $(seq "$runs"); do "$harness" --transitions "$w/song.wav" >>"$w/transitions"; done
python3 - "$w/transitions" <<'PY'
import statistics, sys
figures = {}
for line in open(sys.argv[1]):
    name, value = line.split()
    figures.setdefault(name, []).append(float(value))
for name, values in figures.items():
    print("N\tdevice %s: %.1f (median of %d)" % (name, statistics.median(values), len(values)))
PY
