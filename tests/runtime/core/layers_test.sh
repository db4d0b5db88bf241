#!/usr/bin/env bash
# The run time is a stack of layers, each including only itself and those
# below it: core, then gdi, then forms, then ole. A header or source that
# reaches up (gdi taking the colour type from forms, say) fails here.
#
# Inside ole/ the folders stack the same way: abi (the contract a module and
# a host share), then registry, then host and control side by side, which
# stand on those two and never include each other. Every header and source
# of ole/ sits in one of these folders, so none escapes the check.
set -euo pipefail

runtime=${1:?runtime folder}
layers=(core gdi forms ole)

faults=
# Whether the headers and sources of folder $1 include any of folder $2.
reaches() {
  local hits dir
  for dir in "$runtime/include/formsrt/$1" "$runtime/src/$1"; do
    [ -d "$dir" ] || faults+="no folder $dir"$'\n'
  done
  hits=$(grep -rsnE "#include <formsrt/$2/" "$runtime/include/formsrt/$1" "$runtime/src/$1" || true)
  [ -z "$hits" ] || faults+="$1 reaches into $2:"$'\n'"$hits"$'\n'
}
for ((i = 0; i < ${#layers[@]}; i++)); do
  for above in "${layers[@]:i+1}"; do
    reaches "${layers[i]}" "$above"
  done
done

# Each ole folder, and the folders it must not include.
declare -A forbidden=(
  [ole/abi]="ole/registry ole/host ole/control"
  [ole/registry]="ole/host ole/control"
  [ole/host]="ole/control"
  [ole/control]="ole/host"
)
for folder in "${!forbidden[@]}"; do
  for other in ${forbidden[$folder]}; do
    reaches "$folder" "$other"
  done
done
loose=$(find "$runtime/include/formsrt/ole" "$runtime/src/ole" -maxdepth 1 -type f \
  \( -name '*.h' -o -name '*.cpp' \))
[ -z "$loose" ] || faults+="outside ole's folders:"$'\n'"$loose"$'\n'

if [ -n "$faults" ]; then
  echo "FAIL: $faults" >&2
  exit 1
fi
echo "PASS: ${layers[*]}, each on those before it only; ole's abi, registry, then host and control apart"
