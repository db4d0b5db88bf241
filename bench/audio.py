"""The benchmarks' sound files, sink captures and their analysis.

  audio.py song PATH SECONDS   440 Hz, 16-bit stereo 44.1 kHz
  audio.py marker PATH         0.5 s at 1 kHz, 2 s at 440 Hz, 0.5 s at 2 kHz
  audio.py big PATH            a 1 GiB file: a header, then a sparse body of silence
  audio.py capture STEM        reads a raw s16le stereo capture on stdin (see below)
  audio.py lost STEM.raw       ms of the marker's head and tail that did not arrive
"""
import math
import os
import struct
import sys
import time
import wave

RATE = 44100
LEVEL = 9000  # peak of every tone, of 32767
HEAD, BODY, TAIL = (1000, 0.5), (440, 2.0), (2000, 0.5)  # (Hz, seconds)


def tone(hz, seconds):
    n = int(RATE * seconds)
    return b"".join(struct.pack("<hh", v, v) for v in
                    (int(LEVEL * math.sin(2 * math.pi * hz * i / RATE)) for i in range(n)))


def write_wav(path, frames):
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def song(path, seconds):
    write_wav(path, tone(440, 1.0) * int(seconds))  # 440 whole periods a second


def marker(path):
    write_wav(path, b"".join(tone(hz, s) for hz, s in (HEAD, BODY, TAIL)))


def big(path):
    size = 1 << 30
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", size + 36) + b"WAVE")
        f.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, 2, RATE, RATE * 4, 4, 16))
        f.write(b"data" + struct.pack("<I", size))
        f.truncate(44 + size)


def audible(block):
    # Only whole frames are looked at; players write exact zeros when silent.
    samples = struct.unpack("<%dh" % (len(block) // 2), block[: len(block) // 2 * 2])
    return any(abs(s) > 16 for s in samples)


def capture(stem):
    """STEM.ready appears once data flows; after STEM.start (the time a player
    was asked to play) appears, the data goes to STEM.raw and STEM.first gets
    the milliseconds from that time to the first sound."""
    fd = sys.stdin.fileno()
    start = None
    first = False
    with open(stem + ".raw", "wb") as raw:
        while True:
            block = os.read(fd, 4096)
            if not block:
                break
            if start is None:
                if not os.path.exists(stem + ".start"):
                    if not os.path.exists(stem + ".ready"):
                        open(stem + ".ready", "w").close()
                    continue
                start = float(open(stem + ".start").read())
            raw.write(block)
            if not first and audible(block):
                first = True
                with open(stem + ".first", "w") as f:
                    f.write("%.1f\n" % ((time.time() - start) * 1000))


def amplitude(x, hz):
    """Goertzel: the amplitude of the hz component of the window x."""
    k = 2 * math.cos(2 * math.pi * hz / RATE)
    s1 = s2 = 0.0
    for v in x:
        s1, s2 = v + k * s1 - s2, s1
    return 2 * math.sqrt(max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / len(x)


def lost(path):
    """Prints the ms of the marker's 1 kHz head and 2 kHz tail missing from a
    capture: each 10 ms window adds its share of the tone's full amplitude
    (the 440 Hz body's, so a player's volume does not count)."""
    data = open(path, "rb").read()
    n = len(data) // 4
    mono = [(a + b) / 2 for a, b in struct.iter_unpack("<hh", data[: n * 4])]
    loud = [i for i, v in enumerate(mono) if abs(v) > 16]
    if not loud:
        print("nan nan")
        return
    win = RATE // 100
    lo, hi = max(0, loud[0] - win), min(len(mono), loud[-1] + win)
    heads, bodies, tails = [], [], []
    for i in range(lo, hi - win + 1, win):
        x = mono[i : i + win]
        heads.append(amplitude(x, HEAD[0]))
        bodies.append(amplitude(x, BODY[0]))
        tails.append(amplitude(x, TAIL[0]))
    strong = sorted(b for b in bodies if b > 0.5 * max(bodies))
    full = strong[len(strong) // 2]
    present = lambda amps: 10 * sum(min(1.0, a / full) for a in amps if a > 0.1 * full)
    print("%.0f %.0f" % (max(0.0, HEAD[1] * 1000 - present(heads)),
                         max(0.0, TAIL[1] * 1000 - present(tails))))


if __name__ == "__main__":
    cmd, args = sys.argv[1], sys.argv[2:]
    if cmd == "song":
        song(args[0], float(args[1]))
    elif cmd == "marker":
        marker(args[0])
    elif cmd == "big":
        big(args[0])
    elif cmd == "capture":
        capture(args[0])
    elif cmd == "lost":
        lost(args[0])
    else:
        sys.exit("audio.py: unknown command " + cmd)
