#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzz target for [seconds] each (60 by
# default), one after another, each on a scratch copy of its seed corpus.
# Prints the executions of each; an input that makes a target fail is kept
# in build-fuzz/findings/ and the script fails.
# Usage: tests/fuzz/run.sh [seconds] [target...]
set -euo pipefail
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(wave propertybag registry manifest textcodec)
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

findings=$root/build-fuzz/findings
mkdir -p "$findings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=()
for target in "${targets[@]}"; do
    mkdir -p "$work/$target"
    cp "tests/fuzz/corpus/$target/"* "$work/$target/"
    log=$work/$target.log
    if (cd "$work" && "$root/build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" \
        -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/$target-" "$work/$target") >"$log" 2>&1; then
        outcome=ok
    else
        outcome=FAILED
        failed+=("$target")
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log")
    corpus=$(find "$work/$target" -type f | wc -l)
    printf 'fuzz %-12s %-6s %10s executions in %ss, corpus %s inputs, peak %s MB\n' \
        "$target" "$outcome" "${runs:-?}" "$seconds" "$corpus" "${rss:-?}"
    if [ "$outcome" = FAILED ]; then
        grep -E 'ERROR|check failed|SUMMARY|Test unit written' "$log" || tail -40 "$log"
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: findings in ${failed[*]}; inputs kept in $findings" >&2
    exit 1
fi
