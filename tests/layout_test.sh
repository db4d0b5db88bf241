#!/usr/bin/env bash
# The tests' folders mirror the sources: every source folder has its suite,
# every suite is a source folder's or one of those that span several, and the
# build adds every suite (the build's tests/CTestTestfile.cmake names it).
# Usage: layout_test.sh <source folder> <build folder>
set -euo pipefail
root=${1:?usage: layout_test.sh <source folder> <build folder>}
build=${2:?usage: layout_test.sh <source folder> <build folder>}
cd "$root"

# Source folder -> its suite under tests/.
mirrors=()
for area in runtime/src/*/; do mirrors+=("${area%/}:runtime/$(basename "$area")"); done
for component in components/*/; do mirrors+=("${component%/}:components/$(basename "$component")"); done
mirrors+=(Wave:player zykScroller:zykScroller tools:tools scripts:scripts)
spanning=(support e2e fuzz soak install docs)

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

known=("${spanning[@]}")
for mirror in "${mirrors[@]}"; do
  source=${mirror%%:*} suite=${mirror#*:}
  known+=("$suite")
  [ -f "tests/$suite/CMakeLists.txt" ] || fail "$source/ has no suite: no tests/$suite/CMakeLists.txt"
done

# The folders that hold suites: tests/ itself, and its runtime/ and components/.
for dir in tests/*/ tests/runtime/*/ tests/components/*/; do
  suite=${dir#tests/}
  suite=${suite%/}
  case $suite in runtime | components) continue ;; esac
  if [[ " ${known[*]} " != *" $suite "* ]]; then
    fail "tests/$suite mirrors no source folder"
  elif [ "$suite" != support ] && ! grep -qxF "subdirs(\"$suite\")" "$build/tests/CTestTestfile.cmake"; then
    fail "the build does not add tests/$suite"
  fi
done

[ "$failures" -eq 0 ]
