#!/usr/bin/env bash
# The Debian packages as a user meets them: `make deb` builds them (lintian
# clean), dpkg installs them into a throw-away root, the installed player
# shows its window under Xvfb playing a sample from there, the control's
# registration is its own file in registry.d, and purging the packages leaves
# no file behind. Skipped (77) where dpkg-buildpackage or lintian is missing.
set -euo pipefail

: "${TAMBREL_SOURCE_DIR:?}" "${TAMBREL_BUILD_DIR:?}"
for tool in dpkg-buildpackage dh lintian xvfb-run; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { echo "== $*"; }

work=$(mktemp -d "${TAMBREL_BUILD_DIR}/tests/deb-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"

step "make deb"
"$TAMBREL_SOURCE_DIR/scripts/deb" "$work/deb" >"$work/deb.log" 2>&1 ||
  { cat "$work/deb.log"; fail "the packages did not build, or lintian found an error or a warning"; }
debs=()
for p in tambrel libformsrt2 libformsrt-dev zykscroller libzykscroller-widget1 regsvr; do
  deb=$(find "$work/deb" -name "${p}_*.deb" -print -quit)
  [ -n "$deb" ] || fail "no package $p"
  debs+=("$deb")
done

step "install into a throw-away root"
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
before=$(cd "$root" && find . | sort)
# The root holds no system of its own: what the packages need comes from this
# one's, and no maintainer script or trigger (ldconfig) runs inside it.
dpkg_root() {
  dpkg --root="$root" --log="$work/dpkg.log" --force-depends --force-script-chrootless \
    --no-triggers "$@"
}
dpkg_root -i "${debs[@]}" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "dpkg -i failed"; }
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir=$root/usr/lib/$multiarch
dropin=$root/etc/xdg/formsrt/registry.d/libzykScroller.so.ini
grep -qx "%7BE606B6DF-25BE-45B4-A0CB-DDB91FAD7866%7D\\\\Module=/usr/lib/$multiarch/formsrt/libzykScroller.so" \
  "$dropin" || { cat "$dropin"; fail "the drop-in does not register the installed module"; }
grep -qxF "/etc/xdg/formsrt/registry.d/libzykScroller.so.ini" "$root/var/lib/dpkg/info/zykscroller.conffiles" ||
  fail "the drop-in is no conffile of zykscroller"
for script in "$root"/var/lib/dpkg/info/*.{preinst,postinst,prerm,postrm}; do
  [ ! -e "$script" ] || fail "a maintainer script: ${script#"$root"}"
done

step "the installed player plays a sample under Xvfb"
song="$root/usr/libexec/tambrel/tone440.wav"
[ -f "$song" ] || fail "no sample song installed"
LD_LIBRARY_PATH=$libdir xvfb-run -a env -u QT_QPA_PLATFORM \
  "$TAMBREL_SOURCE_DIR/tests/install/show_player.sh" "$root/usr/bin/TambrelMM" "$libdir" \
  "$root/usr/share/applications/org.tambrel.TambrelMM.desktop" "$song" ||
  fail "the installed player did not show its window"

step "purge"
dpkg_root --purge tambrel libformsrt-dev libzykscroller-widget1 zykscroller regsvr libformsrt2 \
  >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; fail "dpkg --purge failed"; }
after=$(cd "$root" && find . -path ./var/lib/dpkg -prune -o -print | sort)
expected=$(grep -vE '^\./var/lib/dpkg(/|$)' <<<"$before")
[ "$after" = "$expected" ] || fail "left behind after the purge:
$(comm -13 <(echo "$expected") <(echo "$after"))"
echo "PASS: ${#debs[@]} packages installed, the player ran, and the purge left nothing"
