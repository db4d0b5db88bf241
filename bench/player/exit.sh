#!/usr/bin/env bash
# Milliseconds from File, Exit to the player's process gone: shown and left
# alone, and with a song playing through a sound server. The quit signal
# takes the menu's own path (it triggers File, Exit).
# Usage: bench/player/exit.sh [build-dir]   (packages: bench-suite.txt)
# Samples on stdout, bench/table.py's format, and their medians as notes.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
build=$(realpath "${1:-build}")
player="$build/bin/TambrelMM"
runs=${BENCH_RUNS:-5}
[ -x "$player" ] || { say "build TambrelMM in $build first"; exit 1; }

w=$bench_work
python3 "$bench_dir/audio.py" song "$w/song.wav" 60
pulse_start
export SDL_AUDIODRIVER=pulseaudio
xvfb_start

# exit_ms CASE [FILE]: starts the player, waits for its window (and, with a
# file, for its sound to run), asks it to exit and times it to its end.
exit_ms() {
    local pid t0
    "$player" "${@:2}" >"$w/player.log" 2>&1 &
    pid=$!
    track $pid
    wait_window $pid 30 || { say "no window shown: $(tail -5 "$w/player.log")"; exit 1; }
    sleep $(($# > 1 ? 2 : 1))
    t0=$(now_us)
    kill -TERM $pid
    wait $pid || { say "$1: the player failed: $(tail -5 "$w/player.log")"; exit 1; }
    untrack $pid
    sample exit_ms "$1" "$(ms_since "$t0")" | tee -a "$w/samples"
}

for _ in $(seq "$runs"); do
    say "exit: shown, nothing played"
    exit_ms "nothing played"
    say "exit: while a song plays"
    exit_ms "song playing" "$w/song.wav"
done

cut -f3 "$w/samples" | sort -u | while read -r who; do
    awk -F'\t' -v k="$who" '$3 == k {print $4}' "$w/samples" | sort -n |
        awk -v k="$who" '{a[NR] = $1} END {
            m = NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2
            printf "N\texit %s: %.1f ms (median of %d)\n", k, m, NR
        }'
done
