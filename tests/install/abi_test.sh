#!/usr/bin/env bash
# The run time's ABI against the baseline of its SONAME (runtime/abi/<soname>.abi,
# written by abidw): a change that only adds to the interface passes; one that
# removes or changes anything a host built against the baseline uses fails,
# until the SONAME is raised and a baseline for it written
# (cmake --build build --target formsrt_abi_baseline). Skipped (77) where
# abidiff is not installed.
set -euo pipefail

lib=${1:?library} baselines=${2:?baseline folder}
command -v abidiff >/dev/null || { echo "abidiff is not installed (abigail-tools)"; exit 77; }

soname=$(readelf -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
baseline=$baselines/$soname.abi
if [ ! -f "$baseline" ]; then
  echo "FAIL: no ABI baseline for $soname: a new SONAME comes with its baseline," \
    "cmake --build <build> --target formsrt_abi_baseline" >&2
  exit 1
fi
grep -q "soname='$soname'" "$baseline" || { echo "FAIL: $baseline is not the baseline of $soname" >&2; exit 1; }

# Additions are reported apart: with them left out, any change that remains
# is one a host of the baseline would meet.
status=0
report=$(abidiff --no-added-syms "$baseline" "$lib") || status=$?
if [ $((status & 3)) -ne 0 ]; then
  echo "FAIL: abidiff could not compare $baseline with $lib (status $status)" >&2
  echo "$report" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "FAIL: the ABI of $lib differs from its baseline $baseline under the same SONAME:" >&2
  echo "$report" >&2
  exit 1
fi
added=$(abidiff "$baseline" "$lib" | sed -n 's/^Functions changes summary: .*, \([0-9]*\) Added functions*$/\1/p' || true)
echo "PASS: $soname keeps the ABI of its baseline (${added:-0} functions added)"
