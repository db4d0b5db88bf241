#!/usr/bin/env bash
# The player beside a bare Qt window and the desktop players qmmp and
# audacious (where installed), on one virtual display and one PulseAudio
# null sink: launch to window shown, idle memory, the CPU share while playing
# a 60 s file (for the player: marquee, status updates and the animation
# page together, SDL's PulseAudio output), play -> first sound at the sink,
# and (desktop players) the marker file's head and tail lost.
# Usage: bench/player/run.sh [build-dir]   (packages: bench-player.txt).
# Samples on stdout for bench/table.py; BENCH_RUNS runs, BENCH_SECONDS
# seconds of each play measured.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
build=$(realpath "${1:-build}")
runs=${BENCH_RUNS:-5}
seconds=${BENCH_SECONDS:-20}
for tool in Xvfb xdotool python3; do
    command -v "$tool" >/dev/null || { say "$tool is not installed"; exit 1; }
done
[ -x "$build/bin/TambrelMM" ] && [ -x "$build/bin/bench_player_bare" ] ||
    { say "build TambrelMM and bench_player_bare in $build first"; exit 1; }

w=$bench_work
python3 "$bench_dir/audio.py" song "$w/song.wav" 60
python3 "$bench_dir/audio.py" marker "$w/marker.wav"
xvfb_start
pulse_start
export SDL_AUDIODRIVER=pulseaudio

subjects="TambrelMM bare"
for p in qmmp audacious; do
    if command -v $p >/dev/null; then subjects="$subjects $p"
    else note "$p: not installed (bench/run --install-players), skipped"; fi
done
program() {
    case $1 in
    TambrelMM) echo "$build/bin/TambrelMM" ;;
    bare) echo "$build/bin/bench_player_bare" ;;
    *) command -v "$1" ;;
    esac
}

# launch SUBJECT [FILE]: starts it in the background; sets pid.
launch() {
    # shellcheck disable=SC2046
    $(program "$1") ${2:+"$2"} >>"$w/$1.log" 2>&1 </dev/null &
    pid=$!
    track $pid
}
quit() { stop_pids "$pid"; }

# Launch to window shown, and the resident set two seconds later.
for who in $subjects; do
    say "player: $who, launch x$runs"
    launch "$who" && wait_window $pid 60 && sleep 1 && quit # first run: caches, settings
    for _ in $(seq "$runs"); do
        t0=$(now_us)
        launch "$who"
        wait_window $pid 30 || { say "$who: no window shown: $(tail -5 "$w/$who.log")"; exit 1; }
        sample launch_ms "$who" "$(ms_since "$t0")"
        sleep 2
        sample idle_mib "$who" "$(rss_mib $pid)"
        quit
    done
done
# The desktop players start from the settings their first runs left.
cp -a "$HOME" "$w/home.settled"
fresh_home() { rm -rf "$HOME" && cp -a "$w/home.settled" "$HOME"; }

# The player, driven as a user would: the picture button, the song's name in
# the Open dialog, Play on the bar.
say "player: TambrelMM, CPU over ${seconds} s of the 60 s file, play x$runs"
launch TambrelMM
wait_window $pid 30
win=$(xdotool search --onlyvisible --pid $pid | head -1)
eval "$(xdotool getwindowgeometry --shell "$win")"
ox=$X oy=$((Y + HEIGHT - 154)) # the client area below the menu bar
click() { xdotool mousemove $((ox + $1)) $((oy + $2)) click 1; }
sleep 0.5
click 424 23
dialog=$(xdotool search --sync --onlyvisible --name '^Open$' | head -1)
sleep 0.5
xdotool windowfocus --sync "$dialog" type --delay 10 "$w/song.wav"
xdotool key Return
for _ in $(seq 100); do xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1 || break; sleep 0.1; done
sleep 0.5
for i in $(seq "$runs"); do
    capture_start "$w/tambrel"
    capture_mark "$w/tambrel"
    click $((112 + 208 * 5 / 18)) 139 # Play
    capture_wait_sound "$w/tambrel" 10 || { say "TambrelMM: no sound reached the sink"; exit 1; }
    sample first_audio TambrelMM "$(cat "$w/tambrel.first")"
    if [ "$i" = 1 ]; then
        sleep 1
        sample play_cpu TambrelMM "$(cpu_share $pid "$seconds")"
        sample play_mib TambrelMM "$(rss_mib $pid)"
    fi
    capture_stop
    # Still playing through the whole stretch: sound in the capture's last second.
    tail -c 176400 "$w/tambrel.raw" | python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import audio; sys.exit(not audio.audible(sys.stdin.buffer.read()))' "$bench_dir" ||
        { say "TambrelMM: the sound stopped while playing"; exit 1; }
    click $((112 + 208 * 13 / 18)) 139 # Stop
    sleep 0.5
done
quit

# The desktop players, given the file on their command line.
for who in $subjects; do
    case $who in TambrelMM | bare) continue ;; esac
    say "player: $who, marker file x$runs, CPU over ${seconds} s of the 60 s file"
    for _ in $(seq "$runs"); do
        fresh_home
        capture_start "$w/$who"
        capture_mark "$w/$who"
        launch "$who" "$w/marker.wav"
        capture_wait_sound "$w/$who" 20 || { say "$who: no sound reached the sink: $(tail -5 "$w/$who.log")"; exit 1; }
        sleep 3.5
        quit
        capture_stop
        sample first_audio "$who" "$(cat "$w/$who.first")"
        read -r head tail < <(python3 "$bench_dir/audio.py" lost "$w/$who.raw")
        sample lost_head "$who" "$head"
        sample lost_tail "$who" "$tail"
    done
    fresh_home
    capture_start "$w/$who"
    capture_mark "$w/$who"
    launch "$who" "$w/song.wav"
    capture_wait_sound "$w/$who" 20 || { say "$who: no sound reached the sink"; exit 1; }
    sleep 1
    sample play_cpu "$who" "$(cpu_share $pid "$seconds")"
    sample play_mib "$who" "$(rss_mib $pid)"
    quit
    capture_stop
done
