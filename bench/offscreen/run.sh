#!/usr/bin/env bash
# The marquee (bench_marquee) and the About window's effect
# (bench_about_effect), on Qt's offscreen platform: group marquee
# (BENCH_ONLY). Usage: bench/offscreen/run.sh [build-dir]. Samples on stdout
# for bench/table.py; BENCH_RUNS repetitions.
set -euo pipefail
# shellcheck source=SCRIPTDIR/../lib.sh
source "$(dirname "$0")/../lib.sh"
wanted marquee || exit 0
build=$(realpath "${1:-build}")
runs=${BENCH_RUNS:-5}
export QT_QPA_PLATFORM=offscreen

say "marquee and About effect (offscreen), cores $bench_cores"
load_mark
"$build/bin/bench_marquee" --benchmark_repetitions="$runs" --benchmark_format=json \
    --benchmark_out="$bench_work/marquee.json" --benchmark_out_format=json >/dev/null 2>&1
python3 - "$bench_work/marquee.json" <<'PY' | while read -r figure value; do sample "$figure" TambrelMM "$value"; done
import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b["name"].startswith("TickWithRepaint") and b.get("run_type") == "iteration":
        print("marquee_tick_us %.2f" % b["real_time"])
    elif b["name"].startswith("RunningMarquee") and b.get("run_type") == "iteration":
        print("marquee_cpu %.3f" % b["cpu_share_pct"])
PY
about=$("$build/bin/bench_about_effect" "$runs" 2>/dev/null | tail -1)
sample about_cpu_s TambrelMM "$(sed -n 's/.*CPU \([0-9.]*\) s.*/\1/p' <<<"$about")"
sample about_cpu_pct TambrelMM "$(sed -n 's/.* \([0-9.]*\) % of one core.*/\1/p' <<<"$about")"
note "About effect, cores $bench_cores: $about (the median of $runs activations counts as one sample)"
load_sample marquee
