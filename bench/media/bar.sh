#!/usr/bin/env bash
# How long each of the bar's commands holds the user-interface thread in a
# two-hour song of an encoding that cannot seek (GSM 6.10, G.721), each
# pressed while playing through SDL's dummy output (bench_media_play --bar):
# Play, Next and Play after it, a far seek, Back, Step, Stop and Play after
# it, Pause and Play after it, Close; and for each play how long until the
# output took frames (the decoder reads forward to the place on a thread of
# its own meanwhile). Group bar (BENCH_ONLY).
# Usage: bench/media/bar.sh [build-dir]   Samples on stdout for bench/table.py;
# BENCH_RUNS repetitions, BENCH_BAR_SECONDS the songs' length (7200).
set -euo pipefail
# shellcheck source=SCRIPTDIR/../lib.sh
source "$(dirname "$0")/../lib.sh"
wanted bar || exit 0
build=$(realpath "${1:-build}")
harness="$build/bin/bench_media_play"
writer="$build/bin/bench_media_song"
runs=${BENCH_RUNS:-5}
length=${BENCH_BAR_SECONDS:-7200}
for prog in "$harness" "$writer"; do
    [ -x "$prog" ] || { say "build $(basename "$prog") in $build first"; exit 1; }
done

for encoding in gsm610 g721; do
    song="$bench_media/bar-$encoding-${length}s.wav"
    if [ ! -e "$song" ]; then
        say "writing $length s of $encoding"
        "$writer" "$encoding" "$length" "$song.part"
        mv "$song.part" "$song"
    fi
    for ((run = 1; run <= runs; run++)); do
        say "bar: $encoding, run $run of $runs"
        out="$bench_work/bar-$encoding.out"
        SDL_AUDIODRIVER=dummy "$harness" --bar "$song" >"$out" 2>"$out.err" </dev/null ||
            { say "bench_media_play --bar failed: $(cat "$out.err")"; exit 1; }
        while read -r figure value; do
            sample "bar_$figure" "device-$encoding" "$value"
        done <"$out"
    done
done
