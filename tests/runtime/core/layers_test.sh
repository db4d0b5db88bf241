#!/usr/bin/env bash
# The run time is a stack of layers, each including only itself and those
# below it: core, then gdi, then forms, then ole. A header or source that
# reaches up (gdi taking the colour type from forms, say) fails here.
set -euo pipefail

runtime=${1:?runtime folder}
layers=(core gdi forms ole)

faults=
for ((i = 0; i < ${#layers[@]}; i++)); do
  layer=${layers[i]}
  for above in "${layers[@]:i+1}"; do
    hits=$(grep -rnE "#include <formsrt/$above/" "$runtime/include/formsrt/$layer" "$runtime/src/$layer" || true)
    [ -z "$hits" ] || faults+="$layer reaches up into $above:"$'\n'"$hits"$'\n'
  done
done
if [ -n "$faults" ]; then
  echo "FAIL: $faults" >&2
  exit 1
fi
echo "PASS: ${layers[*]}, each on those before it only"
