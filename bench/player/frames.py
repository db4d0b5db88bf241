"""Counts the frames windows show over a stretch, as the X server sees them:
through its DAMAGE extension, one count each time a window's contents change
after the last count (reported once the damage is no longer empty, cleared at
once), so the count does not depend on how a client splits a frame into
requests. Prints the total.

  frames.py SECONDS WINDOW...
"""
import ctypes
import select
import sys
import time

X11 = ctypes.CDLL("libX11.so.6")
XDAMAGE = ctypes.CDLL("libXdamage.so.1")
X11.XOpenDisplay.restype = ctypes.c_void_p
X11.XOpenDisplay.argtypes = [ctypes.c_char_p]
X11.XPending.argtypes = [ctypes.c_void_p]
X11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
X11.XFlush.argtypes = [ctypes.c_void_p]
X11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
X11.XConnectionNumber.argtypes = [ctypes.c_void_p]
XDAMAGE.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_int)]
XDAMAGE.XDamageQueryVersion.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                        ctypes.POINTER(ctypes.c_int)]
XDAMAGE.XDamageCreate.restype = ctypes.c_ulong
XDAMAGE.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
XDAMAGE.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                    ctypes.c_ulong]
REPORT_NON_EMPTY = 3  # XDamageReportNonEmpty


class DamageNotify(ctypes.Structure):
    # The head of XDamageNotifyEvent, inside an XEvent's 24 longs.
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong),
                ("damage", ctypes.c_ulong), ("pad", ctypes.c_long * 19)]


def main(seconds, windows):
    display = X11.XOpenDisplay(None)
    if not display:
        sys.exit("frames.py: no X display")
    event_base, error_base = ctypes.c_int(), ctypes.c_int()
    if not XDAMAGE.XDamageQueryExtension(display, ctypes.byref(event_base),
                                         ctypes.byref(error_base)):
        sys.exit("frames.py: the X server has no DAMAGE extension")
    major, minor = ctypes.c_int(1), ctypes.c_int(1)
    XDAMAGE.XDamageQueryVersion(display, ctypes.byref(major), ctypes.byref(minor))
    damages = [XDAMAGE.XDamageCreate(display, w, REPORT_NON_EMPTY) for w in windows]
    X11.XSync(display, 0)
    fd = X11.XConnectionNumber(display)
    event = DamageNotify()
    frames = 0
    end = time.monotonic() + seconds
    while True:
        left = end - time.monotonic()
        if left <= 0:
            break
        if not X11.XPending(display):
            select.select([fd], [], [], left)
        while X11.XPending(display):
            X11.XNextEvent(display, ctypes.byref(event))
            if event.type == event_base.value:
                frames += 1
                XDAMAGE.XDamageSubtract(display, event.damage, 0, 0)
        X11.XFlush(display)
    print(frames)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(float(sys.argv[1]), [int(w, 0) for w in sys.argv[2:]])
