#!/usr/bin/env bash
# The player's memory through songs opened one after another in one session,
# each chosen in the Open dialog as a user would (the same steps as run.sh),
# with no sound server: SDL's dummy output. Prints, per song, the process's
# RSS in KiB; with SONGS_HEAPTRACK=1 the player runs under heaptrack and its
# report (the heap still live at the last song, by where it was allocated)
# follows; SONGS_HEAPTRACK_COPY=FILE keeps the recording, and
# SONGS_HEAPTRACK_DIFF=FILE reports only what grew since that one.
# Usage: bench/player/songs.sh [build-dir] [songs]   (packages: bench.txt).
set -euo pipefail
# shellcheck source=SCRIPTDIR/../lib.sh
source "$(dirname "$0")/../lib.sh"
# shellcheck source=SCRIPTDIR/drive.sh
source "$(dirname "$0")/drive.sh"
build=$(realpath "${1:-build}")
songs=${2:-100}
for tool in Xvfb xdotool python3; do
    command -v "$tool" >/dev/null || { say "$tool is not installed"; exit 1; }
done
[ -x "$build/bin/TambrelMM" ] || { say "build TambrelMM in $build first"; exit 1; }
w=$bench_work
xvfb_start
export SDL_AUDIODRIVER=dummy

mkdir -p "$w/songs"
for n in $(seq -w "$songs"); do cp "$(media_file song-1s)" "$w/songs/song$n.wav"; done

cmd=("$build/bin/TambrelMM")
if [ "${SONGS_HEAPTRACK:-0}" = 1 ]; then
    command -v heaptrack >/dev/null || { say "heaptrack is not installed"; exit 1; }
    cmd=(heaptrack -o "$w/heap" "${cmd[@]}")
fi
# shellcheck disable=SC2046
env $(private_env TambrelMM) "${cmd[@]}" >>"$w/player.log" 2>&1 </dev/null &
job=$!
track $job
# Under heaptrack the player is the wrapper's child.
pid=$job
for _ in $(seq 300); do
    [ "${SONGS_HEAPTRACK:-0}" = 1 ] || break
    pid=$(pgrep -n -x TambrelMM -P "$job" || true)
    [ -n "$pid" ] && break
    sleep 0.1
done
wait_window "$pid" 30 || { say "no window shown: $(tail -5 "$w/player.log")"; exit 1; }

client
sleep 0.3
n=0
for song in "$w"/songs/*.wav; do
    open_song "$song"
    n=$((n + 1))
    echo "$n $(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")"
done
[ "${SONGS_HEAPTRACK:-0}" = 1 ] || exit 0
# Killed, not quit: what it holds at the last song is reported as leaked.
kill -KILL "$pid"
wait "$job" || true
untrack "$job"
[ -z "${SONGS_HEAPTRACK_COPY:-}" ] || cp "$w"/heap.* "$SONGS_HEAPTRACK_COPY"
heaptrack_print --print-leaks 1 --print-peaks 0 --print-allocators 0 --print-temporary 0 \
    ${SONGS_HEAPTRACK_DIFF:+--diff "$SONGS_HEAPTRACK_DIFF"} "$w"/heap.* | head -"${SONGS_LINES:-200}"
