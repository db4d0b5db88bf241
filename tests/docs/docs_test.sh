#!/usr/bin/env bash
# The API documentation builds with no Doxygen warning and has a page for
# every public header of the run time, and the pages of the module and
# hosting contracts. Skipped (77) where doxygen is not installed.
set -euo pipefail
: "${TAMBREL_DOXYFILE:?}" "${TAMBREL_SOURCE_DIR:?}" "${TAMBREL_BUILD_DIR:?}"
command -v doxygen >/dev/null || { echo "doxygen is not installed"; exit 77; }

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
out=$(mktemp -d "$TAMBREL_BUILD_DIR/tests/docs-test.XXXXXX")
trap 'rm -rf "$out"' EXIT

# The configured file, written into a folder of the test's own.
{ cat "$TAMBREL_DOXYFILE"; echo "OUTPUT_DIRECTORY = $out"; } |
  doxygen - >"$out/doxygen.log" 2>&1 || { cat "$out/doxygen.log"; fail "doxygen failed or warned"; }
[ ! -s "$out/doxygen.log" ] || { cat "$out/doxygen.log"; fail "doxygen said something"; }

html="$out/html"
headers=()
while IFS= read -r h; do headers+=("$h"); done < <(
  cd "$TAMBREL_SOURCE_DIR/runtime" &&
    find . -name '*.h' ! -name '*_p.h' ! -path '*/src/*' | sed -e 's|^\./||' -e 's|^include/||' | sort)
headers+=(formsrt/version.h)
[ ${#headers[@]} -gt 10 ] || fail "only ${#headers[@]} public headers were found"
for h in "${headers[@]}"; do
  grep -qlF "<title>formsrt: $h File Reference</title>" "$html"/*_8h.html ||
    fail "no page for $h"
done
for page in module_contract hosting_contract; do
  [ -f "$html/$page.html" ] || fail "no page $page"
  grep -q "$page.html" "$html/index.html" || fail "the main page does not link $page"
done
# The headers' own comments are the text of their pages.
grep -q "XDG_CONFIG_DIRS" "$html/registry_8h.html" || fail "registry.h's page lacks its comments"
# The error numbers, made from one list, are shown by name and number.
grep -q "InvalidPropertyValue</a> = 380" "$html/error_8h.html" || fail "error.h's page lacks the error numbers"
echo "PASS: ${#headers[@]} headers"
