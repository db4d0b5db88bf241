#!/usr/bin/env bash
# Where the start goes, for the player, the reference window and the bare
# window alike, on one virtual display. For each: the instructions from exec
# to its window shown (callgrind, dumped a second after the window is mapped,
# when it is idle: a count the machine's load does not change), the shared
# objects mapped then, and its memory two seconds later (RSS, its anonymous
# part, and the mappings that hold most). The profiles stay in PROFILES (a
# new folder when not given), for callgrind_annotate.
# The last line gives the player's count over the reference window's.
# Usage: bench/player/startup.sh [build-dir [PROFILES]]   (valgrind, Xvfb, xdotool).
set -euo pipefail
# shellcheck source=SCRIPTDIR/../lib.sh
source "$(dirname "$0")/../lib.sh"
build=$(realpath "${1:-build}")
profiles=${2:-$(mktemp -d -p /var/tmp startup.XXXXXX)}
mkdir -p "$profiles"
for tool in valgrind callgrind_control Xvfb xdotool; do
    command -v "$tool" >/dev/null || { say "$tool is not installed"; exit 1; }
done
w=$bench_work
xvfb_start
export SDL_AUDIODRIVER=dummy
# start [WRAPPER...]: starts $who's program in its own folders; sets pid once
# its window is shown.
start() {
    # shellcheck disable=SC2046
    env $(private_env "$who") "$@" "$build/bin/$exe" >>"$w/$who.log" 2>&1 </dev/null &
    pid=$!
    track $pid
    wait_window $pid 120 || { say "$who: no window shown: $(tail -5 "$w/$who.log")"; exit 1; }
}
for subject in TambrelMM:TambrelMM reference:bench_player_reference bare:bench_player_bare; do
    who=${subject%%:*} exe=${subject#*:}
    start && sleep 0.5 && stop_pids $pid # caches warmed, settings made
    start valgrind --tool=callgrind --vgdb-prefix="$w/vgdb" \
        --callgrind-out-file="$profiles/callgrind.$who"
    sleep 1
    callgrind_control --vgdb-prefix="$w/vgdb" -d $pid >/dev/null 2>&1
    sleep 0.5
    stop_pids $pid
    instructions=$(awk '/^summary:/ {print $2; exit}' "$profiles/callgrind.$who.1")
    declare "instructions_$who=$instructions"
    start
    shown=$(awk '$6 ~ /\.so/ {print $6}' /proc/$pid/maps | sort -u | wc -l)
    sleep 2
    printf '%s: %s instructions to the window shown, %s shared objects mapped\n' \
        "$who" "$instructions" "$shown"
    awk '/^(Rss|Anonymous):/ {printf "  %s %d KiB\n", $1, $2}' /proc/$pid/smaps_rollup
    awk '/^[0-9a-f]+-[0-9a-f]+ / {name = (NF < 6) ? "[anonymous]" : $6}
         /^Rss:/ {rss[name] += $2}
         END {for (n in rss) printf "  %6d KiB %s\n", rss[n], n}' /proc/$pid/smaps | sort -rn | head -8
    stop_pids $pid
done
# shellcheck disable=SC2154
awk -v p="$instructions_TambrelMM" -v r="$instructions_reference" \
    'BEGIN {printf "TambrelMM / reference: %.3f\n", p / r}'
say "profiles in $profiles (callgrind_annotate --inclusive=yes $profiles/callgrind.TambrelMM.1)"
