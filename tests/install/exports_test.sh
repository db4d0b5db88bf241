#!/usr/bin/env bash
# The run time's dynamic symbol table is its public API, no more and no less:
# each of its symbols belongs to a class or is a function that a public header
# marks FORMSRT_EXPORT (or is the meta-object of the namespace that
# Q_NAMESPACE_EXPORT(FORMSRT_EXPORT) marks), carries the version node of the
# SONAME, and each of those classes and functions is there. Nothing of the C++
# library or of Qt, and nothing a private header marks, leaves the library.
set -euo pipefail

lib=${1:?library} include=${2:?public include folder} api=${3:?api.sh}

api_list=$("$api" "$include")
[ -n "$api_list" ] || { echo "FAIL: no FORMSRT_EXPORT declaration under $include" >&2; exit 1; }
soname=$(readelf -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
node=FORMSRT_${soname##*.so.}

declare -A wanted=() seen=()
while read -r kind name; do
  case $kind in
  namespace) wanted[$name::staticMetaObject]=1 ;;
  *) wanted[$name]=1 ;;
  esac
done <<<"$api_list"

strays=
while IFS= read -r symbol; do
  [ "$symbol" != "$node" ] || continue
  versioned=${symbol%@@"$node"}
  if [ "$versioned" = "$symbol" ]; then
    strays+="$symbol (not in version node $node)"$'\n'
    continue
  fi
  name=$(sed -E 's/^(typeinfo name for|typeinfo for|vtable for|VTT for|guard variable for|(non-)?virtual thunk to) //; s/\(.*//' <<<"$versioned")
  # The entry it belongs to: the function itself, or the class of a member.
  owner=
  probe=$name
  while :; do
    if [ -n "${wanted[$probe]:-}" ]; then owner=$probe; break; fi
    [[ $probe == *::* ]] || break
    probe=${probe%::*}
  done
  if [ -n "$owner" ]; then
    seen[$owner]=1
  else
    strays+="$versioned"$'\n'
  fi
done < <(nm -DC --defined-only "$lib" | cut -d' ' -f3-)

missing=
for entry in "${!wanted[@]}"; do
  [ -n "${seen[$entry]:-}" ] || missing+="$entry"$'\n'
done
if [ -n "$strays" ] || [ -n "$missing" ]; then
  [ -z "$strays" ] || printf 'FAIL: exported, and no public API of %s:\n%s' "$lib" "$strays" >&2
  [ -z "$missing" ] || printf 'FAIL: marked in the public headers, and not exported:\n%s' "$missing" >&2
  exit 1
fi
echo "PASS: $(nm -D --defined-only "$lib" | grep -vcx '.* A '"$node") exported symbols under $node," \
  "${#wanted[@]} classes and functions of the public headers"
