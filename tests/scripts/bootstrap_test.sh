#!/usr/bin/env bash
# scripts/bootstrap installs base and exactly the lists it is named, refuses a
# list that does not exist, and the Makefile and CI name only lists that
# exist. Stand-ins for dpkg-query, apt-get and sudo report every package
# missing and record what would be installed.
set -euo pipefail
root=${1:?usage: bootstrap_test.sh <source folder>}
packages=$root/scripts/packages
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

mkdir "$work/bin"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
cat >"$work/bin/apt-get" <<'EOF'
#!/bin/sh
[ "$1" = install ] || exit 0
for arg; do
  case $arg in install | -*) ;; *) echo "$arg" >>"$BOOTSTRAP_LOG" ;; esac
done
EOF
chmod +x "$work/bin/"*

# The packages of the given list files, one a line.
packages_of() { sed -e 's/#.*//' "$@" | tr -s ' \t' '\n' | sed '/^$/d' | sort -u; }

# Runs bootstrap with the given arguments; what it installed is in $work/installed.
bootstrap() {
  : >"$work/log"
  BOOTSTRAP_LOG=$work/log PATH=$work/bin:$PATH "$root/scripts/bootstrap" "$@" \
    >"$work/out" 2>&1
  local status=$?
  sort -u "$work/log" >"$work/installed"
  return $status
}

for names in "" install reliability bench "bench install reliability"; do
  files=("$packages/base.txt")
  for name in $names; do files+=("$packages/$name.txt"); done
  # shellcheck disable=SC2086 # the names are words
  bootstrap $names || fail "bootstrap $names: exit status $?: $(cat "$work/out")"
  diff <(packages_of "${files[@]}") "$work/installed" >"$work/diff" ||
    fail "bootstrap $names installs other packages than base${names:+ and $names}:
$(cat "$work/diff")"
done

if bootstrap install no-such-list; then
  fail "bootstrap accepted a list that does not exist"
else
  grep -q "no-such-list" "$work/out" || fail "the refusal does not name the list: $(cat "$work/out")"
  [ ! -s "$work/installed" ] || fail "bootstrap installed packages before refusing a list"
fi

# What every caller names: the Makefile's goals as make would run them, and CI.
callers=$(
  cd "$root"
  for preset in default asan; do make -n setup test bench PRESET=$preset; done
  cat .ci/run
)
named=$(grep -oE 'scripts/bootstrap( +[a-z][a-z0-9-]*)*' <<<"$callers" | cut -d' ' -f2- -s | tr ' ' '\n' | sort -u) || true
[ -n "$named" ] || fail "no caller names a package list"
for name in $named; do
  [ -f "$packages/$name.txt" ] || fail "a caller names the package list '$name', which does not exist"
done
# The stages that need more than base ask for it.
grep -qE 'scripts/bootstrap.* install' <<<"$(cd "$root" && make -n test)" ||
  fail "make test runs the install tests without the install list"
grep -qE 'scripts/bootstrap.* reliability' <<<"$(cd "$root" && make -n configure PRESET=asan)" ||
  fail "a sanitizer preset is built without the reliability list"

[ "$failures" -eq 0 ]
