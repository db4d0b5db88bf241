#!/usr/bin/env bash
# Every installed header of the three development packages compiles alone,
# against a staged install and with nothing but the flags pkg-config gives
# for its package: formsrt (<formsrt/...>), zykScroller (<zykScroller/...>)
# and tambrel-components (<tambrel/...>). Each package has the one include
# root it is documented with, and none asks for the development files of a
# library that none of its targets needs (libsndfile, SDL2).
set -euo pipefail

: "${TAMBREL_BUILD_DIR:?}" "${TAMBREL_CMAKE:?}"
cxx=${TAMBREL_CXX:-c++}
work=$(mktemp -d "${TAMBREL_BUILD_DIR}/tests/headers-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

DESTDIR="$work/root" "$TAMBREL_CMAKE" --install "$TAMBREL_BUILD_DIR" --prefix /usr \
  --component development >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install failed"; }
usr="$work/root/usr"
pcdir=$(dirname "$(find "$usr" -name formsrt.pc -print -quit)")
[ "$pcdir" != . ] || fail "formsrt.pc is not installed"
export PKG_CONFIG_PATH="$pcdir"

# Only the three roots are installed, each package's own.
roots=$(cd "$usr/include" && ls)
[ "$roots" = "$(printf '%s\n' formsrt tambrel zykScroller)" ] || fail "include roots: $roots"
found=$(grep -rniE 'sndfile|sdl2' "$pcdir" "$(dirname "$pcdir")/cmake" | grep -vE '^[^:]*:[0-9]+:[[:space:]]*#' || true)
[ -z "$found" ] || fail "packages ask for libsndfile or SDL2: $found"

count=0
for package in formsrt:formsrt zykScroller:zykScroller tambrel-components:tambrel; do
  name=${package%%:*} root=${package#*:}
  flags=$(pkg-config --cflags "$name") || fail "pkg-config knows no $name"
  headers=$(cd "$usr/include" && find "$root" -name '*.h' | sort)
  [ -n "$headers" ] || fail "$name installs no header under include/$root"
  # shellcheck disable=SC2086 # the flags are words
  failed=$(xargs -P 4 -I{} sh -c 'printf "#include <%s>\n" "$1" |
      "$2" -fsyntax-only -fPIC -Wall -Wextra -Werror -x c++ - $3 2>"$4/$(echo "$1" | tr / _).log" ||
      echo "$1"' _ {} "$cxx" "$flags" "$work" <<<"$headers")
  if [ -n "$failed" ]; then
    for h in $failed; do cat "$work/$(echo "$h" | tr / _).log" >&2; done
    fail "headers of $name that do not compile alone: $failed"
  fi
  count=$((count + $(wc -l <<<"$headers")))
done
echo "PASS: $count installed headers compile alone with the flags of their package"
