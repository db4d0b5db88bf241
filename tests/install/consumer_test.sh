#!/usr/bin/env bash
# Installs the build into a private DESTDIR and builds
# a program that sets no language level of its own against the installed
# formsrt package: the C++20 its headers need comes from the package's target.
set -euo pipefail

: "${TAMBREL_BUILD_DIR:?}" "${TAMBREL_SOURCE_DIR:?}" "${TAMBREL_CMAKE:?}"

work=$(mktemp -d "${TAMBREL_BUILD_DIR}/tests/consumer-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

DESTDIR="$work/root" "$TAMBREL_CMAKE" --install "$TAMBREL_BUILD_DIR" --prefix /usr >"$work/install.log" ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
usr="$work/root/usr"
[ -f "$usr/include/formsrt/formsrt_export.h" ] || fail "the export header is not installed"

build="$work/build"
"$TAMBREL_CMAKE" -S "$TAMBREL_SOURCE_DIR/tests/install/consumer" -B "$build" \
  -G "${TAMBREL_GENERATOR:-Ninja}" -DCMAKE_CXX_COMPILER="${TAMBREL_CXX:-c++}" \
  -DCMAKE_CXX_FLAGS="${TAMBREL_CXX_FLAGS:-}" -DCMAKE_EXE_LINKER_FLAGS="${TAMBREL_EXE_LINKER_FLAGS:-}" \
  -DCMAKE_PREFIX_PATH="$usr" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$work/configure.log" ||
  { cat "$work/configure.log"; fail "the consumer did not configure"; }
"$TAMBREL_CMAKE" --build "$build" >"$work/build.log" ||
  { cat "$work/build.log"; fail "the consumer did not build against the installed package"; }
grep -rqs --include=build.ninja --include=flags.make -e '-std=gnu++20' -e '-std=c++20' "$build" ||
  fail "the consumer was not compiled as C++20"

got=$(env -u LD_LIBRARY_PATH "$build/formsrt-consumer") || fail "the consumer did not run"
[ "$got" = "{E606B6DF-25BE-45B4-A0CB-DDB91FAD7866}" ] || fail "the consumer printed \"$got\""
echo "PASS"
