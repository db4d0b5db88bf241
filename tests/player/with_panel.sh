#!/bin/sh
# Runs a window test on a virtual display whose desktop keeps a panel 48
# pixels high along the top of its 1024 x 768 screen: the root window's work
# area, as a desktop sets it, leaves the panel out. The server is kept from
# resetting, which would drop the work area when its setter disconnects.
for tool in xvfb-run xprop; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
exec xvfb-run -a -s "-noreset -screen 0 1024x768x24" sh -c '
    xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA 0,48,1024,720 || exit 1
    exec env -u QT_QPA_PLATFORM "$@"' sh "$@"
