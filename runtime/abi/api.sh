#!/usr/bin/env bash
# The run time's API as its public headers mark it, one entry a line:
#   class formsrt::ole::Guid          a class or struct marked FORMSRT_EXPORT
#   function formsrt::color::check    a function marked FORMSRT_EXPORT
#   namespace formsrt                 Q_NAMESPACE_EXPORT(FORMSRT_EXPORT)
# each with the namespace it is declared in. With --version-script NODE it
# writes instead the linker's version script that exports exactly these
# (their members, type information, virtual tables and thunks) under NODE,
# and keeps every other symbol local: the C++ library's and Qt's template and
# inline instances, and whatever a private header marks.
set -euo pipefail

include=${1:?public include folder}
node=
if [ "${2:-}" = --version-script ]; then node=${3:?version node}; fi

list() {
  find "$include" -name '*.h' ! -name '*_p.h' -print0 | sort -z | xargs -0 awk '
    FNR == 1 { depth = 0; n = 0 }
    # A namespace opened on this line is entered at the depth before it.
    match($0, /^[ \t]*namespace [A-Za-z_][A-Za-z0-9_:]* \{/) {
      name = substr($0, RSTART, RLENGTH)
      sub(/^[ \t]*namespace /, "", name); sub(/ \{$/, "", name)
      ns[++n] = name; at[n] = depth
    }
    {
      scope = ""
      for (i = 1; i <= n; i++) scope = scope (scope == "" ? "" : "::") ns[i]
      line = $0; sub(/\/\/.*/, "", line)
    }
    line ~ /Q_NAMESPACE_EXPORT\(FORMSRT_EXPORT\)/ { print "namespace " scope }
    line ~ /(class|struct) FORMSRT_EXPORT / {
      match(line, /(class|struct) FORMSRT_EXPORT [A-Za-z_][A-Za-z0-9_]*/)
      split(substr(line, RSTART, RLENGTH), w, " "); print "class " scope "::" w[3]
    }
    line ~ /FORMSRT_EXPORT/ && line !~ /(class|struct) FORMSRT_EXPORT|#|Q_NAMESPACE_EXPORT/ {
      head = line; sub(/\(.*/, "", head); k = split(head, w, /[ \t*&]+/)
      print "function " scope "::" w[k]
    }
    {
      t = line; opened = gsub(/\{/, "", t); t = line; closed = gsub(/\}/, "", t)
      depth += opened - closed
      while (n > 0 && depth <= at[n]) n--
    }' | sort -u
}

if [ -z "$node" ]; then
  list
  exit
fi

echo "/* Written by runtime/abi/api.sh from the public headers. */"
echo "$node {"
echo "  global:"
echo "    extern \"C++\" {"
list | while read -r kind name; do
  case $kind in
  class)
    # A quoted name is matched as it stands, an unquoted one as a pattern,
    # in which "?" stands for the blanks of "virtual thunk to" and for the
    # parenthesis that ends a function's name, and of an operator's signs
    # (the script takes neither).
    echo "      $name::*;"
    for p in "typeinfo for $name" "typeinfo name for $name" "vtable for $name" "VTT for $name"; do
      echo "      \"$p\";"
    done
    echo "      *thunk?to?$name::*;"
    echo "      *?for?$name::*;"  # a nested class's, a static member's guard
    ;;
  function) echo "      ${name//[^A-Za-z0-9_:]/?}?*;" ;;
  namespace) echo "      \"$name::staticMetaObject\";" ;;
  esac
done
echo "    };"
echo "  local: *;"
echo "};"
