#!/usr/bin/env bash
# The wave-audio device (bench_media_play) beside aplay, paplay and ffplay,
# all playing the same files into one PulseAudio null sink, each in folders
# of its own, one after another in each repetition. Figures, by group
# (BENCH_ONLY):
#   device  the CPU share while playing a 60 s file, and the sound
#           server's meanwhile (the device straight to the server, and via
#           SDL); peak memory through a play; play -> first sound at the sink; the marker file's head
#           and tail lost; the device's own Play after Pause and after Stop
#           -> first frames taken
#   open    the time and memory to open a 1 GiB file (the device, and ffprobe)
# Usage: bench/media/run.sh [build-dir]   (as root; packages: bench.txt).
# Samples on stdout for bench/table.py; BENCH_RUNS
# repetitions, BENCH_SECONDS seconds of each play measured, BENCH_PEERS=0
# skips aplay, paplay and ffplay.
set -euo pipefail
# shellcheck source=SCRIPTDIR/../lib.sh
source "$(dirname "$0")/../lib.sh"
wanted device || wanted open || exit 0
build=$(realpath "${1:-build}")
harness="$build/bin/bench_media_play"
runs=${BENCH_RUNS:-5}
seconds=${BENCH_SECONDS:-5}
[ -x "$harness" ] || { say "build bench_media_play in $build first"; exit 1; }

w=$bench_work
song=$(media_file song-60s)
marker=$(media_file marker)
pulse_start
# The device plays straight to the sound server where SDL's driver is not
# named; device-sdl names it, to compare the two outputs.
export SDL_AUDIODRIVER=pulseaudio

# The players, by subject name: the command, the file last.
play_cmd() {
    case $1 in
    device) echo "env -u SDL_AUDIODRIVER $harness" ;;
    device-sdl) echo "$harness" ;;
    aplay) echo "aplay -q -D pulse" ;;
    paplay) echo "paplay" ;;
    ffplay) echo "ffplay -nodisp -autoexit -loglevel quiet" ;;
    esac
}
players="device device-sdl"
if [ "${BENCH_PEERS:-1}" = 1 ]; then
    players="$players aplay paplay"
    if command -v ffplay >/dev/null; then players="$players ffplay"; else note "ffplay: not installed (package ffmpeg), skipped"; fi
fi

# One play of the marker file, to its end: play -> first sound, what was
# lost, and the peak memory.
marker_run() {
    local who=$1 stem="$w/$1.marker" pid
    capture_start "$stem"
    capture_mark "$stem"
    # shellcheck disable=SC2046
    as "$who" /usr/bin/time -f "%M" -o "$stem.time" $(play_cmd "$who") "$marker" \
        >/dev/null 2>"$stem.err" </dev/null &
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
    sample play_peak_mib "$who" "$(awk '{printf "%.1f", $1 / 1024}' "$stem.time")"
}

# The 60 s file, measured over $seconds from one second after the first sound.
play_run() {
    local who=$1 stem="$w/$1.song" pid
    capture_start "$stem"
    capture_mark "$stem"
    # shellcheck disable=SC2046
    as "$who" $(play_cmd "$who") "$song" >/dev/null 2>"$stem.err" </dev/null &
    pid=$!
    track $pid
    capture_wait_sound "$stem" 10 || { say "$who: no sound reached the sink"; exit 1; }
    sleep 1
    # Measured with the sink's capture and keep-alive stream stopped: the
    # sound server's CPU is then all for this stream.
    capture_stop
    keepalive_stop
    local cpu snd
    read -r cpu snd < <(cpu_shares "$seconds" $pid "$bench_pulse")
    sample play_cpu "$who" "$cpu"
    sample play_cpu_sound "$who" "$snd"
    keepalive_start
    stop_pids $pid
}

if wanted device; then
    for i in $(seq "$runs"); do
        say "media: the marker file and CPU over ${seconds} s of the 60 s file, run $i of $runs"
        load_mark
        for who in $players; do marker_run "$who"; done
        load_sample device
        load_mark
        for who in $players; do play_run "$who"; done
        load_sample device
        # Each step of open, play, pause, play, stop, play, seek, close, open:
        # how long the call held the caller's (the user interface's) thread,
        # and for each play how long until the output took its first frames.
        load_mark
        (as device env -u SDL_AUDIODRIVER "$harness" --transitions "$song") | while read -r name value; do sample "dev_$name" device "$value"; done
        load_sample device
    done
fi

if wanted open; then
    say "media: opening the 1 GiB file x$runs"
    big=$(media_file big)
    for _ in $(seq "$runs"); do
        load_mark
        t0=$(now_us)
        (as device /usr/bin/time -f "%M" -o "$w/open.time" "$harness" --open-only "$big") >"$w/open.out"
        sample open_1g_process_ms device "$(ms_since "$t0")"
        sample open_1g_ms device "$(awk '{print $2}' "$w/open.out")"
        sample open_1g_mib device "$(awk '{printf "%.1f", $1 / 1024}' "$w/open.time")"
        if [ "${BENCH_PEERS:-1}" = 1 ] && command -v ffprobe >/dev/null; then
            t0=$(now_us)
            (as ffprobe /usr/bin/time -f "%M" -o "$w/open.time" ffprobe -loglevel quiet "$big")
            sample open_1g_process_ms ffprobe "$(ms_since "$t0")"
            sample open_1g_mib ffprobe "$(awk '{printf "%.1f", $1 / 1024}' "$w/open.time")"
        fi
        load_sample open
    done
fi
