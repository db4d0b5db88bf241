"""Prints the benchmarks' one table from the lines the scripts emitted (see
lib.sh). For each figure and set of cores: Tambrel's median of the runs,
their min-max and count; for each anchor measured in the same runs, its
median, min-max and Tambrel's median over it; and the machine's load over
those runs (the median one-minute load average, and the median percent of
the cores in use that other processes kept busy). Every figure is
lower-is-better, so a ratio over 1 is Tambrel behind.

  table.py SAMPLES
"""
import math
import sys
from collections import defaultdict

BARE = ("idle_wakeups", "bare", "bare Qt, idle")
# (group, figure, label, unit, the Tambrel subject, anchors); an anchor is
# (figure, subject, label): the anchor's figure may be another one of the
# same runs. The group names the load readings (load_sample in lib.sh).
PLAYERS = [("qmmp", "qmmp"), ("audacious", "audacious")]
# The same players in their skinned UIs with the title scrolling.
SKINNED = [("qmmp-skins", "qmmp skinned, title scrolling"),
           ("audacious-skins", "audacious Winamp, title scrolling")]
DEVICES = [("aplay", "aplay"), ("paplay", "paplay"), ("ffplay", "ffplay")]
# The device with SDL as its output (through SDL's pulseaudio driver).
DEVICE_SDL = [("device-sdl", "device via SDL")]
# A bare window moving a title at the marquee's rate and step, nothing else.
TICKER = ("ticker", "bare Qt, title moving")


def peers(figure, names):
    return [(figure, subject, label) for subject, label in names]


ROWS = [
    ("launch", "launch_ms", "launch -> window shown", "ms", "TambrelMM",
     peers("launch_ms", [("reference", "reference"), ("bare", "bare Qt")] + PLAYERS)),
    ("launch", "idle_mib", "idle memory, RSS 2 s after shown", "MiB", "TambrelMM",
     peers("idle_mib", [("bare", "bare Qt"), ("reference", "reference")] + PLAYERS)),
    ("launch", "idle_wakeups", "wake-ups/s idle, before any play", "1/s", "TambrelMM",
     peers("idle_wakeups", [("bare", "bare Qt"), ("reference", "reference")] + PLAYERS)),
    ("launch", "exit_ms", "File, Exit -> process gone, no song", "ms", "TambrelMM",
     [("exit_ms", "reference", "reference")]),
    ("play", "play_cpu", "CPU playing 10-min file: player [1]", "% core", "TambrelMM",
     peers("play_cpu", PLAYERS + SKINNED + [TICKER])),
    ("play", "play_cpu_x", "  the X server meanwhile", "% core", "TambrelMM",
     peers("play_cpu_x", PLAYERS + SKINNED + [TICKER])),
    ("play", "play_cpu_sound", "  the sound server meanwhile", "% core", "TambrelMM",
     peers("play_cpu_sound", PLAYERS + SKINNED)),
    ("play", "play_cpu_all", "  player + X + sound server", "% core", "TambrelMM",
     peers("play_cpu_all", PLAYERS + SKINNED)),
    ("play", "hidden_cpu", "  minimised (unmapped) / shown", "% core", "TambrelMM",
     [("play_cpu", "TambrelMM", "shown")]),
    ("play", "frame_instructions", "  instructions a marquee frame [6]", "instr", "TambrelMM",
     peers("frame_instructions", [TICKER])),
    ("play", "play_frames", "  frames shown a second [7]", "1/s", "TambrelMM",
     peers("play_frames", SKINNED + [TICKER])),
    ("play", "frame_us", "  player + X CPU a frame shown [7]", "us", "TambrelMM",
     peers("frame_us", SKINNED + [TICKER])),
    ("play", "play_mib", "memory playing, RSS", "MiB", "TambrelMM", peers("play_mib", PLAYERS)),
    ("play", "first_audio", "play -> first sound, player [2]", "ms", "TambrelMM",
     peers("first_audio", PLAYERS)),
    ("play", "resume_pause_ms", "Play after Pause -> first sound", "ms", "TambrelMM", []),
    ("play", "resume_stop_ms", "Play after Stop -> first sound", "ms", "TambrelMM", []),
    ("play", "paused_wakeups", "wake-ups/s paused, 2.2 s on", "1/s", "TambrelMM", [BARE]),
    ("play", "stopped_wakeups", "wake-ups/s stopped, 2.2 s on", "1/s", "TambrelMM", [BARE]),
    ("play", "exit_played_ms", "File, Exit -> process gone, played", "ms", "TambrelMM",
     [("exit_ms", "reference", "reference")]),
    ("grow", "play_cpu", "CPU playing: 10-min file vs 10-s", "% core", "TambrelMM",
     [("play_cpu", "TambrelMM 10 s", "10-s file")]),
    ("grow", "play_mib", "memory playing: 10-min vs 10-s", "MiB", "TambrelMM",
     [("play_mib", "TambrelMM 10 s", "10-s file")]),
    ("grow", "ended_wakeups", "wake-ups/s, 2.2 s after song ended", "1/s", "TambrelMM", [BARE]),
    ("grow", "songs_mib", "memory after all songs opened [3]", "MiB", "TambrelMM",
     [("songs_mib", "TambrelMM 1st song", "after 1st")]),
    ("device", "play_cpu", "CPU playing 60 s file, device [4]", "% core", "device",
     peers("play_cpu", DEVICE_SDL + DEVICES)),
    ("device", "play_cpu_sound", "  the sound server meanwhile [8]", "% core", "device",
     peers("play_cpu_sound", DEVICE_SDL + DEVICES + PLAYERS
           + [("TambrelMM", "TambrelMM, the player")])),
    ("device", "play_peak_mib", "peak memory playing, device", "MiB", "device",
     peers("play_peak_mib", DEVICES)),
    ("device", "first_audio", "play -> first sound, device [5]", "ms", "device",
     peers("first_audio", DEVICES)),
    ("device", "lost_head", "lost of 500 ms 1 kHz head", "ms", "device",
     peers("lost_head", DEVICES + PLAYERS)),
    ("device", "lost_tail", "lost of 500 ms 2 kHz tail", "ms", "device",
     peers("lost_tail", DEVICES + PLAYERS)),
]
for step, label in [("play_after_open_first_frames", "Play after open -> frames taken"),
                    ("play_after_pause_first_frames", "Play after Pause -> frames taken"),
                    ("play_after_stop_first_frames", "Play after Stop -> frames taken"),
                    ("open_call", "open holds the caller"),
                    ("play_after_open_call", "Play holds the caller"),
                    ("pause_call", "Pause holds the caller"),
                    ("stop_call", "Stop holds the caller"),
                    ("seek_playing_call", "seek playing holds the caller"),
                    ("close_call", "close holds the caller"),
                    ("reopen_call", "open after a play holds the caller")]:
    ROWS.append(("device", "dev_%s_ms" % step, "device: " + label, "ms", "device", []))
# The bar's commands in two-hour songs that cannot seek (media/bar.sh).
for encoding, name in [("gsm610", "GSM 6.10"), ("g721", "G.721")]:
    for step, label in [("play_call", "Play holds the UI thread"),
                        ("next_call", "Next while playing holds the UI thread"),
                        ("play_after_next_call", "Play after Next holds the UI thread"),
                        ("far_seek_call", "far seek while playing holds the UI thread"),
                        ("back_call", "Back while playing holds the UI thread"),
                        ("step_call", "Step while playing holds the UI thread"),
                        ("stop_call", "Stop holds the UI thread"),
                        ("play_after_stop_call", "Play after Stop holds the UI thread"),
                        ("pause_call", "Pause holds the UI thread"),
                        ("play_after_pause_call", "Play after Pause holds the UI thread"),
                        ("far_seek_longest_poll", "longest poll after a far seek"),
                        ("far_seek_first_frames", "far seek -> frames taken"),
                        ("play_after_stop_first_frames", "Play after Stop -> frames taken")]:
        ROWS.append(("bar", "bar_%s_ms" % step, "bar, 2 h %s: %s" % (name, label), "ms",
                     "device-" + encoding, []))
ROWS += [
    ("open", "open_1g_ms", "open 1 GiB file, in process", "ms", "device", []),
    ("open", "open_1g_process_ms", "open 1 GiB file, process start->exit", "ms", "device",
     [("open_1g_process_ms", "ffprobe", "ffprobe")]),
    ("open", "open_1g_mib", "open 1 GiB file, peak memory", "MiB", "device",
     [("open_1g_mib", "ffprobe", "ffprobe")]),
    ("marquee", "marquee_tick_us", "marquee: one tick + repaint", "us", "TambrelMM", []),
    ("marquee", "marquee_cpu", "marquee running alone: CPU", "% core", "TambrelMM", []),
    ("marquee", "about_cpu_s", "About effect (2.8 s): CPU", "s", "TambrelMM", []),
    ("marquee", "about_cpu_pct", "About effect: CPU share", "% core", "TambrelMM", []),
]
FOOTNOTES = [
    "[1] TambrelMM driven with xdotool: file chosen in the Open dialog, Play clicked;"
    " marquee, status and animation running; its sound straight to the sound server;"
    " the X server and the sound server measured over the same stretch, with the sink's"
    " capture and its keep-alive stream stopped; the title-moving window"
    " (bench_player_ticker) is the floor any display pays at the marquee's rate",
    "[2] TambrelMM: click on Play -> first sound at the sink; qmmp, audacious: launch with"
    " the file -> first sound (their start-up included)",
    "[3] one session, each song chosen in the Open dialog; the curve is noted below",
    "[4] bench_media_play: the wave-audio device alone, no window, straight to the sound"
    " server (SDL_AUDIODRIVER unset); device via SDL: the same with"
    " SDL_AUDIODRIVER=pulseaudio; the sound server measured over the same stretch",
    "[5] process start -> first sound at the sink (the device's open included)",
    "[6] user instructions (callgrind, X11, the player's display settings): TambrelMM a"
    " marquee tick of bench_player_display --steps 300 (and a clock reading every third),"
    " the title-moving window a frame of bench_player_ticker --frames 300",
    "[7] frames: each change of the window's contents the X server reports (DAMAGE,"
    " bench/player/frames.py) over the stretch of [1]; a frame's cost: the player's and the"
    " X server's CPU over that stretch divided by the frames",
    "[8] the sound server's CPU for one stream of the same 16-bit 44.1 kHz tone: the"
    " device's (60-s file) beside the devices' and, from the play figures of the same"
    " bench run, the desktop players' and the player's (10-min file)",
    "cores: all, or 0,1 (the whole benchmark, servers included, pinned with taskset -c 0,1);"
    " load: one-minute load average; busy: % of those cores other processes kept busy",
    "ratio = Tambrel / anchor, both from the same runs; every figure is lower-is-better,"
    " so > 1 is Tambrel behind; for a zero anchor the difference is shown",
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


def spread(v):
    v = [x for x in v if not math.isnan(x)]
    return "%s-%s" % (fmt(min(v)), fmt(max(v))) if v else "?"


def ratio(t, a):
    if math.isnan(a) or math.isnan(t):
        return "?"
    if a == 0:
        return "%+g" % float(fmt(t - a))
    return "%.2fx" % (t / a)


def main(path):
    samples = defaultdict(list)
    loads = defaultdict(list)
    notes = []
    cores = []
    for line in open(path, encoding="utf-8"):
        parts = line.rstrip("\n").split("\t")
        if parts[0] == "S" and len(parts) == 5:
            samples[(parts[1], parts[2], parts[3])].append(float(parts[4] or "nan"))
            if parts[2] not in cores:
                cores.append(parts[2])
        elif parts[0] == "L" and len(parts) == 5:
            loads[(parts[1], parts[2])].append((float(parts[3]), float(parts[4])))
        elif parts[0] == "N":
            notes.append(parts[1])
    head = ["figure", "unit", "cores", "n", "Tambrel", "min-max", "anchor", "median", "min-max",
            "ratio", "load", "busy%"]
    table = [head]
    for group, fig, label, unit, us, anchors in ROWS:
        first = True
        for c in cores:
            mine = samples.get((fig, c, us))
            if not mine:
                continue
            t = median(mine)
            load = loads.get((group, c), [])
            row = [label if first else "", unit if first else "", c, str(len(mine)), fmt(t),
                   spread(mine)]
            tail = [fmt(median([l for l, _ in load])), fmt(median([b for _, b in load]))]
            first = False
            present = [(a, samples[(f, c, s)]) for f, s, a in anchors if samples.get((f, c, s))]
            if not present:
                table.append(row + ["-", "", "", ""] + tail)
            for i, (name, theirs) in enumerate(present):
                a = median(theirs)
                lead = row if i == 0 else [""] * len(row)
                table.append(lead + [name, fmt(a), spread(theirs), ratio(t, a)]
                             + (tail if i == 0 else ["", ""]))
    widths = [max(len(r[i]) for r in table) for i in range(len(head))]
    for i, r in enumerate(table):
        print("  ".join(c.ljust(widths[j]) if j in (0, 6) else c.rjust(widths[j])
                        for j, c in enumerate(r)).rstrip())
        if i == 0:
            print("  ".join("-" * w for w in widths))
    print()
    for n in FOOTNOTES + notes:
        print(n)


if __name__ == "__main__":
    main(sys.argv[1])
