#!/usr/bin/env bash
# Installs the build into a private DESTDIR and checks the result as a user
# and as a developer would meet it:
#  - the desktop entry and the AppStream data pass their validators, the
#    icon is there at every size, the run time carries its SONAME;
#  - the runtime and development components install apart, the library and
#    the programs in one, the headers, pc files and CMake packages in the other;
#  - the installed player starts under Xvfb with nothing registered, the
#    control module and the run time loaded from the install tree;
#  - the example host, built against the installed CMake packages, saves
#    the control's settings to a bag file and reloads them, first through its
#    manifest, then with no manifest through the system registry that the
#    installed regsvr writes;
#  - a program that states no language level builds against the installed
#    run time through its CMake package and through pkg-config, and runs.
set -euo pipefail

: "${TAMBREL_BUILD_DIR:?}" "${TAMBREL_SOURCE_DIR:?}" "${TAMBREL_CMAKE:?}"
app_id=org.tambrel.TambrelMM

work=$(mktemp -d "${TAMBREL_BUILD_DIR}/tests/install-test.XXXXXX")
player_pid=
cleanup() {
  if [ -n "$player_pid" ]; then kill "$player_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { echo "== $*"; }

# Nothing from the build tree or the machine's own registries may help.
unset LD_LIBRARY_PATH
export FORMSRT_REGISTRY="$work/user-registry.ini"
export FORMSRT_SYSTEM_REGISTRY="$work/system-registry.ini"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
export SDL_AUDIODRIVER=dummy

step "install into a DESTDIR"
dest="$work/root"
DESTDIR="$dest" "$TAMBREL_CMAKE" --install "$TAMBREL_BUILD_DIR" --prefix /usr >"$work/install.log" ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
usr="$dest/usr"
libdir=$(dirname "$(find "$usr" -name 'libformsrt.so.2' -print -quit)")
[ "$libdir" != . ] || fail "libformsrt.so.2 is not installed"
module="$libdir/formsrt/libzykScroller.so"
regsvr="$usr/bin/regsvr"
for f in "$module" "$regsvr" "$usr/include/formsrt/ole/host/olecontrolsite.h" \
  "$usr/include/zykScroller/ids.h" "$libdir/pkgconfig/tambrel-components.pc" \
  "$libdir/cmake/formsrt/formsrtConfigVersion.cmake" \
  "$libdir/cmake/zykScroller/zykScrollerConfigVersion.cmake" \
  "$usr/include/formsrt/version.h" "$libdir/pkgconfig/formsrt.pc" \
  "$libdir/pkgconfig/zykScroller.pc"; do
  [ -e "$f" ] || fail "not installed: ${f#"$dest"}"
done
# Every public header, in the folder it is included from.
while IFS= read -r h; do
  [ -e "$usr/include/$h" ] || fail "not installed: /usr/include/$h"
done < <(cd "$TAMBREL_SOURCE_DIR/runtime/include" && find formsrt -name '*.h' ! -name '*_p.h')
if find "$usr/include" -name '*_p.h' | grep -q .; then
  fail "private headers installed: $(find "$usr/include" -name '*_p.h')"
fi
readelf -d "$libdir/libformsrt.so.2" | grep -q 'SONAME.*\[libformsrt\.so\.2\]' ||
  fail "libformsrt carries no SONAME libformsrt.so.2"

step "the runtime and development components apart, as a distribution splits them"
for component in runtime development; do
  DESTDIR="$work/component-$component" "$TAMBREL_CMAKE" --install "$TAMBREL_BUILD_DIR" --prefix /usr \
    --component "$component" >"$work/install-$component.log" ||
    { cat "$work/install-$component.log"; fail "cmake --install --component $component failed"; }
done
found=$(find "$work/component-runtime" \( -name '*.h' -o -name '*.pc' -o -name '*.cmake' -o -name '*.a' \
  -o -name libformsrt.so \) -print)
[ -z "$found" ] || fail "the runtime component holds files for developers: $found"
[ -e "$work/component-runtime/usr/${libdir#"$usr/"}/libformsrt.so.2" ] ||
  fail "the runtime component lacks libformsrt.so.2"
found=$(find "$work/component-development" \( -name 'libformsrt.so.*' -o -name 'libzykScroller.so' \
  -o -name TambrelMM \) -print)
[ -z "$found" ] || fail "the development component holds run-time files: $found"
for f in include/formsrt/version.h include/formsrt/ole/host/olecontrolsite.h \
  "${libdir#"$usr/"}/pkgconfig/formsrt.pc" "${libdir#"$usr/"}/cmake/formsrt/FormsrtManifest.cmake"; do
  [ -e "$work/component-development/usr/$f" ] || fail "the development component lacks $f"
done
rm -rf "$work/component-runtime" "$work/component-development"

step "installed into the system itself, the desktop and MIME databases are refreshed; staged, not"
# Stand-ins for the two tools record how they were called.
mkdir "$work/tools"
for tool in update-desktop-database update-mime-database; do
  printf '#!/bin/sh\necho "$(basename "$0") $*" >>"%s"\n' "$work/refreshed" >"$work/tools/$tool"
  chmod +x "$work/tools/$tool"
done
system="$work/system"
mkdir -p "$system/share/mime/packages"
PATH="$work/tools:$PATH" "$TAMBREL_CMAKE" --install "$TAMBREL_BUILD_DIR" --prefix "$system" \
  --component runtime >"$work/install-system.log" ||
  { cat "$work/install-system.log"; fail "cmake --install into a prefix failed"; }
grep -qxF "update-desktop-database -q $system/share/applications" "$work/refreshed" ||
  fail "the desktop database was not refreshed: $(cat "$work/refreshed" 2>/dev/null)"
grep -qxF "update-mime-database $system/share/mime" "$work/refreshed" ||
  fail "the MIME database was not refreshed: $(cat "$work/refreshed" 2>/dev/null)"
rm -f "$work/refreshed"
DESTDIR="$work/staged" PATH="$work/tools:$PATH" "$TAMBREL_CMAKE" --install "$TAMBREL_BUILD_DIR" \
  --prefix /usr --component runtime >"$work/install-staged.log" ||
  { cat "$work/install-staged.log"; fail "cmake --install into a DESTDIR failed"; }
[ ! -e "$work/refreshed" ] || fail "a staged install refreshed the databases: $(cat "$work/refreshed")"
rm -rf "$system" "$work/staged"

step "desktop entry, AppStream data, icons and manual pages"
entry="$usr/share/applications/$app_id.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate refused the desktop entry"
grep -qx 'Exec=TambrelMM %f' "$entry" || fail "the desktop entry does not pass the file on"
grep -qx 'MimeType=audio/x-wav;audio/wav;audio/vnd.wave;' "$entry" ||
  fail "the desktop entry offers the player for no WAV type"
for page in TambrelMM regsvr; do
  man_page="$usr/share/man/man1/$page.1"
  [ -f "$man_page" ] || fail "no manual page $page(1)"
  warnings=$(groff -man -ww -z "$man_page" 2>&1) || fail "groff refused $page(1)"
  [ -z "$warnings" ] || fail "$page(1): $warnings"
  lexgrog "$man_page" | grep -q "$page - " || fail "$page(1) has no NAME line for whatis"
done
"$regsvr" --help >"$work/regsvr-help.txt" || fail "regsvr --help did not exit 0"
grep -q 'usage: regsvr' "$work/regsvr-help.txt" || fail "regsvr --help printed no usage"
if command -v xdg-mime >/dev/null; then
  XDG_DATA_HOME="$work/xdg-data" XDG_CONFIG_HOME="$work/xdg-config" XDG_DATA_DIRS="$usr/share" \
    xdg-mime default "$app_id.desktop" audio/x-wav
  got=$(XDG_DATA_HOME="$work/xdg-data" XDG_CONFIG_HOME="$work/xdg-config" \
    XDG_DATA_DIRS="$usr/share" xdg-mime query default audio/x-wav)
  [ "$got" = "$app_id.desktop" ] || fail "xdg-mime names \"$got\" for audio/x-wav"
else
  echo "xdg-mime is not installed: the default for audio/x-wav was not checked"
fi
appstreamcli validate --no-net "$usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "appstreamcli refused the metainfo"
png_size() { # width x height from the PNG header
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }'
}
for size in 16 22 24 32 48 64 128 256; do
  icon="$usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $(png_size "$icon")"
done

step "the installed player under Xvfb"
if [ "${TAMBREL_HAVE_PLAYER:-0}" != 1 ]; then
  echo "SKIPPED: TambrelMM is not a target of this build yet; the player was not started"
else
  [ -x "$usr/bin/TambrelMM" ] || fail "bin/TambrelMM is not installed"
  xvfb-run -a env -u QT_QPA_PLATFORM \
    "$TAMBREL_SOURCE_DIR/tests/install/show_player.sh" "$usr/bin/TambrelMM" "$libdir" "$entry" ||
    fail "the installed player did not show its window from the install tree"
fi

step "the example host, built against the installed packages"
host_build="$work/host-build"
"$TAMBREL_CMAKE" -S "$TAMBREL_SOURCE_DIR/examples/scroller-host" -B "$host_build" \
  -G "${TAMBREL_GENERATOR:-Ninja}" -DCMAKE_CXX_COMPILER="${TAMBREL_CXX:-c++}" \
  -DCMAKE_CXX_FLAGS="${TAMBREL_CXX_FLAGS:-}" -DCMAKE_EXE_LINKER_FLAGS="${TAMBREL_EXE_LINKER_FLAGS:-}" \
  -DCMAKE_PREFIX_PATH="$usr" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$work/host-configure.log" ||
  { cat "$work/host-configure.log"; fail "the example host did not configure"; }
"$TAMBREL_CMAKE" --build "$host_build" >"$work/host-build.log" ||
  { cat "$work/host-build.log"; fail "the example host did not build"; }
host="$host_build/scroller-host"
grep -q "^Module=$module\$" "$host.manifest" || fail "the host's manifest does not name $module"

run_host() { QT_QPA_PLATFORM=offscreen "$host" "$@"; }
text='Grüße, à bientôt — "quoted" text'
expected="Text=$text
Direction=right
Interval=40
Amount=30"
bag="$work/settings.bag"
run_host --set-text "$text" --set-direction right --set-interval 40 --set-amount 30 --save "$bag" ||
  fail "the host could not save its settings"
grep -q '^Interval = Long 40$' "$bag" || { cat "$bag"; fail "the bag does not hold the interval"; }
got=$(run_host --load "$bag" --print) || fail "the host could not load its settings"
[ "$got" = "$expected" ] || fail "settings did not round-trip through the bag:
$got
-- expected --
$expected"

step "the control found by its programmatic id in the system registry"
rm "$host.manifest"
if out=$(run_host --print 2>&1); then
  fail "the host created the control with no manifest and nothing registered"
fi
grep -q 'Scroller.zykScroller' <<<"$out" || fail "the failure does not name the class: $out"
"$regsvr" --system "$module" || fail "regsvr --system failed"
grep -qi "Scroller.zykScroller" "$FORMSRT_SYSTEM_REGISTRY" || fail "the system registry lacks the class"
[ ! -e "$FORMSRT_REGISTRY" ] || fail "regsvr --system wrote the user's registry"
got=$(run_host --load "$bag" --print) || fail "the host could not create the registered control"
[ "$got" = "$expected" ] || fail "settings through the registered control: $got"
"$regsvr" -u --system "$module" || fail "regsvr -u --system failed"
if run_host --print >/dev/null 2>&1; then
  fail "the control was still found after unregistering"
fi

step "a program with no language level of its own, against the installed run time"
consumer_src="$TAMBREL_SOURCE_DIR/tests/install/consumer"
version=$(sed -n 's/^#define FORMSRT_VERSION_STRING "\(.*\)"$/\1/p' "$usr/include/formsrt/version.h")
[ -n "$version" ] || fail "version.h carries no FORMSRT_VERSION_STRING"
expected_consumer="$version {0C5A37E2-6B1D-4F0E-9D8C-2A4B6E8F1C3D}"
consumer_build="$work/consumer-build"
"$TAMBREL_CMAKE" -S "$consumer_src" -B "$consumer_build" -G "${TAMBREL_GENERATOR:-Ninja}" \
  -DCMAKE_CXX_COMPILER="${TAMBREL_CXX:-c++}" -DCMAKE_CXX_FLAGS="${TAMBREL_CXX_FLAGS:-}" \
  -DCMAKE_EXE_LINKER_FLAGS="${TAMBREL_EXE_LINKER_FLAGS:-}" -DCMAKE_PREFIX_PATH="$usr" \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$work/consumer-configure.log" ||
  { cat "$work/consumer-configure.log"; fail "the consumer did not configure"; }
"$TAMBREL_CMAKE" --build "$consumer_build" >"$work/consumer-build.log" ||
  { cat "$work/consumer-build.log"; fail "the consumer did not build through the CMake package"; }
got=$("$consumer_build/consumer") || fail "the consumer built through CMake did not run"
[ "$got" = "$expected_consumer" ] || fail "the consumer built through CMake printed \"$got\""

export PKG_CONFIG_PATH="$libdir/pkgconfig"
[ "$(pkg-config --modversion formsrt)" = "$version" ] || fail "formsrt.pc is not version $version"
[ "$(pkg-config --variable=module zykScroller)" -ef "$module" ] ||
  fail "zykScroller.pc names no installed module: $(pkg-config --variable=module zykScroller)"
[ "$(pkg-config --variable=class_id zykScroller)" = "{E606B6DF-25BE-45B4-A0CB-DDB91FAD7866}" ] ||
  fail "zykScroller.pc carries the class id $(pkg-config --variable=class_id zykScroller)"
[ -f "$(pkg-config --variable=includedir zykScroller)/zykScroller/ids.h" ] ||
  fail "zykScroller.pc names no folder with the ids header: $(pkg-config --cflags zykScroller)"
# shellcheck disable=SC2046,SC2086 # the flags are words
"${TAMBREL_CXX:-c++}" ${TAMBREL_CXX_FLAGS:-} "$consumer_src/main.cpp" -o "$work/consumer-pc" \
  $(pkg-config --cflags --libs formsrt) -Wl,-rpath,"$libdir" ${TAMBREL_EXE_LINKER_FLAGS:-} ||
  fail "the consumer did not build with pkg-config --cflags --libs formsrt"
got=$("$work/consumer-pc") || fail "the consumer built through pkg-config did not run"
[ "$got" = "$expected_consumer" ] || fail "the consumer built through pkg-config printed \"$got\""


step "a plain Qt program with the scrolling-text widget in a layout and a .ui form"
widget_src="$TAMBREL_SOURCE_DIR/tests/install/widget-consumer"
expected_widget="By hand 1 2
From the form 4"
widget_build="$work/widget-build"
"$TAMBREL_CMAKE" -S "$widget_src" -B "$widget_build" -G "${TAMBREL_GENERATOR:-Ninja}" \
  -DCMAKE_CXX_COMPILER="${TAMBREL_CXX:-c++}" -DCMAKE_CXX_FLAGS="${TAMBREL_CXX_FLAGS:-}" \
  -DCMAKE_EXE_LINKER_FLAGS="${TAMBREL_EXE_LINKER_FLAGS:-}" -DCMAKE_PREFIX_PATH="$usr" \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$work/widget-configure.log" ||
  { cat "$work/widget-configure.log"; fail "the widget consumer did not configure"; }
"$TAMBREL_CMAKE" --build "$widget_build" >"$work/widget-build.log" ||
  { cat "$work/widget-build.log"; fail "the widget consumer did not build through the CMake package"; }
got=$(QT_QPA_PLATFORM=offscreen "$widget_build/widget-consumer") ||
  fail "the widget consumer built through CMake did not run: $got"
[ "$got" = "$expected_widget" ] || fail "the widget consumer built through CMake printed \"$got\""

uic=$(qtpaths6 --query QT_HOST_LIBEXECS)/uic
"$uic" "$widget_src/window.ui" -o "$work/ui_window.h" || fail "uic refused window.ui"
# shellcheck disable=SC2046,SC2086 # the flags are words
"${TAMBREL_CXX:-c++}" ${TAMBREL_CXX_FLAGS:-} "$widget_src/main.cpp" -I"$work" -o "$work/widget-pc" \
  $(pkg-config --cflags --libs zykScroller-widget) -Wl,-rpath,"$libdir" ${TAMBREL_EXE_LINKER_FLAGS:-} ||
  fail "the widget consumer did not build with pkg-config --cflags --libs zykScroller-widget"
printf '[%s]\nModule=%s\nProgID=%s\n' "$(pkg-config --variable=class_id zykScroller)" \
  "$(pkg-config --variable=module zykScroller)" "$(pkg-config --variable=prog_id zykScroller)" \
  >"$work/widget-pc.manifest"
got=$(QT_QPA_PLATFORM=offscreen "$work/widget-pc") || fail "the widget consumer built through pkg-config did not run: $got"
[ "$got" = "$expected_widget" ] || fail "the widget consumer built through pkg-config printed \"$got\""

echo "PASS"
