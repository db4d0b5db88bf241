#!/usr/bin/env bash
# The run time's dynamic symbol table holds its public API and nothing of its
# own beyond it: each of its symbols names a class or a function that a public
# header marks FORMSRT_EXPORT, or the meta-object of the namespace that
# Q_NAMESPACE_EXPORT(FORMSRT_EXPORT) marks. The only others allowed are the
# C++ library's template instances (namespace std keeps default visibility),
# Qt's own inline members that an unoptimised build emits out of line (their
# classes are exported by Qt; none of them names a type of ours), and the
# linker's and the address sanitizer's markers.
set -euo pipefail

lib=${1:?library} include=${2:?public include folder}

public=$(
  {
    grep -rhoE '(class|struct) FORMSRT_EXPORT [A-Za-z_][A-Za-z0-9_]*' "$include" | awk '{ print $3 }'
    grep -rhE 'FORMSRT_EXPORT' "$include" | grep -vE '(class|struct) FORMSRT_EXPORT|#' |
      sed -E 's/\(.*//' | awk '{ print $NF }'
  } | sort -u
)
[ -n "$public" ] || { echo "FAIL: no FORMSRT_EXPORT declaration under $include" >&2; exit 1; }

# The meta-object of a namespace whose named values are reachable by name.
namespace_meta=
if grep -rqF 'Q_NAMESPACE_EXPORT(FORMSRT_EXPORT)' "$include"; then
  namespace_meta=formsrt::staticMetaObject
fi

strays=$(
  nm -DC --defined-only "$lib" | cut -d' ' -f3- |
    sed -E 's/^(typeinfo name for|typeinfo for|vtable for|VTT for|guard variable for|(non-)?virtual thunk to) //' |
    while IFS= read -r symbol; do
      case $symbol in
      std::* | _end | _edata | __bss_start | __odr_asan.*) continue ;;
      *formsrt::*) ;;
      Q*) continue ;;
      esac
      [ "$symbol" != "$namespace_meta" ] || continue
      name=${symbol%%(*}
      found=
      if [[ $name == formsrt::* ]]; then
        IFS=: read -ra parts <<<"${name//::/:}"
        for part in "${parts[@]}"; do
          if grep -qxF -- "$part" <<<"$public"; then
            found=1
            break
          fi
        done
      fi
      [ -n "$found" ] || echo "$symbol"
    done
)
if [ -n "$strays" ]; then
  echo "FAIL: $(wc -l <<<"$strays") exported symbols are no public API of $lib:" >&2
  echo "$strays" >&2
  exit 1
fi
echo "PASS: $(nm -D --defined-only "$lib" | wc -l) exported symbols, all public API"
