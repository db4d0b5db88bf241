"""Prints the benchmarks' one table from the samples the scripts emitted
(see lib.sh): the median of each figure for Tambrel and each anchor, and in
brackets Tambrel's median over the anchor's. Every figure is lower-is-better,
so a ratio over 1 is Tambrel behind.

  table.py SAMPLES
"""
import math
import sys
from collections import defaultdict

# (figure, label, unit, the Tambrel subject)
ROWS = [
    ("launch_ms", "launch -> window shown (Xvfb)", "ms", "TambrelMM"),
    ("idle_mib", "idle memory, RSS 2 s after shown", "MiB", "TambrelMM"),
    ("play_cpu", "CPU playing 60 s file, player [1]", "% core", "TambrelMM"),
    ("play_mib", "memory playing, RSS, player", "MiB", "TambrelMM"),
    ("play_cpu", "CPU playing 60 s file, device [2]", "% core", "device"),
    ("play_peak_mib", "peak memory playing, device [2]", "MiB", "device"),
    ("first_audio", "play -> first audio, player [3]", "ms", "TambrelMM"),
    ("first_audio", "play -> first audio, device [4]", "ms", "device"),
    ("lost_head", "lost of 500 ms 1 kHz head, device", "ms", "device"),
    ("lost_tail", "lost of 500 ms 2 kHz tail, device", "ms", "device"),
    ("open_1g_ms", "open 1 GiB file, in process", "ms", "device"),
    ("open_1g_process_ms", "open 1 GiB file, process start->exit", "ms", "device"),
    ("open_1g_mib", "open 1 GiB file, peak memory", "MiB", "device"),
    ("marquee_tick_us", "marquee: one tick + repaint", "us", "TambrelMM"),
    ("marquee_cpu", "marquee running alone: CPU", "% core", "TambrelMM"),
    ("about_cpu_s", "About effect (2.8 s): CPU", "s", "TambrelMM"),
    ("about_cpu_pct", "About effect: CPU share", "% core", "TambrelMM"),
]
ANCHORS = [("bare", "bare Qt"), ("aplay", "aplay"), ("paplay", "paplay"), ("ffplay", "ffplay"),
           ("ffprobe", "ffprobe"), ("qmmp", "qmmp"), ("audacious", "audacious")]
FOOTNOTES = [
    "[1] TambrelMM driven with xdotool: file chosen in the Open dialog, Play clicked;"
    " marquee, status and animation running; SDL_AUDIODRIVER=pulseaudio",
    "[2] bench_media_play: the wave-audio device alone, no window",
    "[3] TambrelMM: click on Play -> first sound at the sink; qmmp, audacious: launch with"
    " the file -> first sound (their start-up included)",
    "[4] process start -> first sound at the sink (the device's open included)",
    "ratio = Tambrel / anchor; every figure is lower-is-better, so > 1 is Tambrel behind;"
    " for a zero anchor the difference is shown",
]


def median(v):
    v = sorted(x for x in v if not math.isnan(x))
    if not v:
        return math.nan
    m = len(v) // 2
    return v[m] if len(v) % 2 else (v[m - 1] + v[m]) / 2


def fmt(x):
    if math.isnan(x):
        return "?"
    return "%.0f" % x if abs(x) >= 100 else "%.1f" % x if abs(x) >= 10 else "%.2f" % x


def main(path):
    samples = defaultdict(list)
    notes = []
    for line in open(path, encoding="utf-8"):
        parts = line.rstrip("\n").split("\t")
        if parts[0] == "S" and len(parts) == 4:
            samples[(parts[1], parts[2])].append(float(parts[3]))
        elif parts[0] == "N":
            notes.append(parts[1])
    anchors = [(k, n) for k, n in ANCHORS if any(s == k for _, s in samples)]
    head = ["figure", "unit", "n", "Tambrel"] + [n for _, n in anchors]
    table = [head]
    for fig, label, unit, us in ROWS:
        mine = samples.get((fig, us))
        if not mine:
            continue
        t = median(mine)
        row = [label, unit, str(len(mine)), fmt(t)]
        for key, _ in anchors:
            theirs = samples.get((fig, key))
            if not theirs or key == us:
                row.append("-")
                continue
            a = median(theirs)
            if math.isnan(a) or math.isnan(t):
                row.append(fmt(a))
            elif a == 0:
                row.append("%s (%+g)" % (fmt(a), float(fmt(t - a))))
            else:
                row.append("%s (%.2fx)" % (fmt(a), t / a))
        table.append(row)
    widths = [max(len(r[i]) for r in table) for i in range(len(head))]
    for i, r in enumerate(table):
        print("  ".join(c.ljust(widths[j]) if j == 0 else c.rjust(widths[j])
                        for j, c in enumerate(r)))
        if i == 0:
            print("  ".join("-" * w for w in widths))
    print()
    for n in FOOTNOTES + notes:
        print(n)


if __name__ == "__main__":
    main(sys.argv[1])
