#!/usr/bin/env bash
# The player beside a bare Qt window, a reference window with the player's
# kinds of parts, and the desktop players qmmp and audacious (where installed
# and not skipped), on one virtual display and one PulseAudio null sink. Each
# repetition runs every subject once, in turn. Figures, by group (BENCH_ONLY):
#   launch  launch -> window shown; idle memory and wake-ups a second
#           before any play; File, Exit -> process gone
#   play    the 10-minute file: CPU while playing of the player, the X server
#           and the sound server in the same stretch (for the player: marquee,
#           status updates and the animation page together, SDL's PulseAudio
#           output), and of a bare window only moving a title as the marquee
#           does (the floor of any display at the marquee's rate); the
#           frames each shows a second and the CPU of it and the X server a
#           frame; memory;
#           play -> first sound; the player's CPU minimised beside shown;
#           wake-ups while paused and after Stop; Play
#           after Pause and after Stop -> first sound; File, Exit after
#           playing -> process gone
#   grow    the 10-second file beside the 10-minute one: CPU and memory, and
#           wake-ups after it ended; memory through BENCH_SONGS songs opened
#           one after another in one session
#   marker  the desktop players: the marker file's head and tail lost
# Usage: bench/player/run.sh [build-dir]   (packages: bench.txt).
# Samples on stdout for bench/table.py; BENCH_RUNS repetitions, BENCH_SECONDS
# seconds of each play measured, BENCH_PEERS=0 skips qmmp and audacious.
set -euo pipefail
# shellcheck source=SCRIPTDIR/../lib.sh
source "$(dirname "$0")/../lib.sh"
# shellcheck source=SCRIPTDIR/drive.sh
source "$(dirname "$0")/drive.sh"
wanted launch || wanted play || wanted grow || wanted marker || exit 0
build=$(realpath "${1:-build}")
runs=${BENCH_RUNS:-5}
seconds=${BENCH_SECONDS:-5}
songs=${BENCH_SONGS:-100}
for tool in Xvfb xdotool python3; do
    command -v "$tool" >/dev/null || { say "$tool is not installed"; exit 1; }
done
for prog in TambrelMM bench_player_bare bench_player_reference bench_player_ticker; do
    [ -x "$build/bin/$prog" ] || { say "build $prog in $build first"; exit 1; }
done

w=$bench_work
xvfb_start
pulse_start
# Straight to the sound server, as on a desktop (SDL only where a driver is named).
unset SDL_AUDIODRIVER

peers=""
if [ "${BENCH_PEERS:-1}" = 1 ]; then
    for p in qmmp audacious; do
        if command -v $p >/dev/null; then peers="$peers $p"
        else note "$p: not installed (bench/run --install-players), skipped"; fi
    done
fi
program() {
    case $1 in
    TambrelMM) echo "$build/bin/TambrelMM" ;;
    bare) echo "$build/bin/bench_player_bare" ;;
    reference) echo "$build/bin/bench_player_reference" ;;
    ticker) echo "$build/bin/bench_player_ticker" ;;
    *-skins) command -v "${1%-skins}" ;;
    *) command -v "$1" ;;
    esac
}

# launch SUBJECT [FILE]: starts it in its own folders in the background; sets pid.
launch() {
    # shellcheck disable=SC2046
    as "$1" $(program "$1") ${2:+"$2"} >>"$w/$1.log" 2>&1 </dev/null &
    pid=$!
    track $pid
}
quit() { stop_pids "$pid"; }
# woken WHEN: notes the threads the last wakeups reading saw wake, on the
# last run only.
woken() {
    [ "$i" = "$runs" ] || return 0
    local threads
    threads=$(sort -k2 -rn "$bench_work/woken" | head -8 | paste -sd, -)
    note "TambrelMM's threads woken $1, cores $bench_cores: ${threads:-none}"
}
shown() { wait_window $pid 30 || { say "$1: no window shown: $(tail -5 "$w/$1.log")"; exit 1; }; }
# exit_ms MENU_Y: File, Exit from the menu bar at MENU_Y (from the window's
# top); sets gone_ms, the ms from choosing Exit to the process gone.
exit_ms() {
    local t0
    geometry
    xdotool mousemove $((X + 18)) $((Y + $1)) click 1
    sleep 0.3
    xdotool key Down Down
    t0=$(now_us)
    xdotool key Return
    for _ in $(seq 10000); do
        [ -e /proc/$pid ] && [ "$(cut -d' ' -f3 /proc/$pid/stat 2>/dev/null)" != Z ] || break
        sleep 0.001
    done
    [ ! -e /proc/$pid ] || [ "$(cut -d' ' -f3 /proc/$pid/stat 2>/dev/null)" = Z ] ||
        { say "File, Exit left the process running"; exit 1; }
    gone_ms=$(ms_since "$t0")
    wait $pid 2>/dev/null || true
    untrack $pid
}
menu_y() { case $1 in TambrelMM) echo $(((HEIGHT - 154) / 2)) ;; *) echo 10 ;; esac; }

# sound_ms STEM ACTION...: runs ACTION with the sink captured; sets
# first_ms, the ms from it to the first sound. The capture runs on
# (capture_stop).
sound_ms() {
    local stem=$1
    shift
    capture_start "$stem"
    capture_mark "$stem"
    "$@"
    capture_wait_sound "$stem" 20 || { say "no sound reached the sink within 20 s of: $*"; exit 1; }
    first_ms=$(cat "$stem.first")
}
# play_cpu SUBJECT: the CPU of the player, the X server and the sound server
# over the next $seconds with the sink's capture and keep-alive stream
# stopped, and the player's memory at its end; then checks the player still
# sounds.
play_cpu() {
    local me x snd
    capture_stop
    keepalive_stop
    count_frames
    read -r me x snd < <(cpu_shares "$seconds" $pid "$bench_xvfb" "$bench_pulse")
    frame_cost "$1" "$me" "$x"
    keepalive_start
    # Still playing: sound at once, nothing done.
    sound_ms "$w/still" true
    capture_stop
    sample play_cpu "$1" "$me"
    sample play_cpu_x "$1" "$x"
    sample play_cpu_sound "$1" "$snd"
    sample play_cpu_all "$1" "$(awk -v a="$me" -v b="$x" -v c="$snd" 'BEGIN {printf "%.3f", a + b + c}')"
    sample play_mib "$1" "$(rss_mib $pid)"
}

# count_frames: starts counting, over the next $seconds, the frames the
# windows of $pid show (frames.py); frame_cost WHO ME X, after that stretch,
# emits the frames a second and the CPU of the player (ME) and the X server
# (X), in % of a core over the stretch, a frame.
count_frames() {
    # shellcheck disable=SC2046
    python3 "$(dirname "$0")/frames.py" "$seconds" $(xdotool search --onlyvisible --pid "$pid") \
        >"$w/frames" 2>>"$w/frames.log" &
    frames_pid=$!
}
frame_cost() {
    local frames=0
    if wait "$frames_pid"; then read -r frames <"$w/frames" || frames=0; fi
    frames=${frames:-0}
    sample play_frames "$1" "$(awk -v f="$frames" -v s="$seconds" 'BEGIN {printf "%.1f", f / s}')"
    [ "$frames" -gt 0 ] || return 0
    sample frame_us "$1" "$(awk -v a="$2" -v b="$3" -v f="$frames" -v s="$seconds" \
        'BEGIN {printf "%.1f", (a + b) / 100 * s * 1e6 / f}')"
}

# hidden_cpu: the player's CPU over the next $seconds with its window taken
# off the screen as a window manager minimises it (unmapped; the display has
# no window manager), then shown again.
hidden_cpu() {
    local win me
    win=$(xdotool search --onlyvisible --pid $pid | head -1)
    xdotool windowunmap --sync "$win"
    sleep 0.5
    capture_stop
    keepalive_stop
    read -r me < <(cpu_shares "$seconds" $pid)
    keepalive_start
    xdotool windowmap --sync "$win"
    sleep 0.3
    sample hidden_cpu TambrelMM "$me"
}

# A first run of each, not measured: caches, and the settings every later
# run starts from.
# The desktop players again in their skinned UIs with the title scrolling,
# the like of the player's marquee (qmmp-skins, audacious-skins).
skinned=""
for p in $peers; do skinned="$skinned $p-skins"; done
for who in TambrelMM reference bare ticker $peers $skinned; do
    launch "$who" && shown "$who" && sleep 1 && quit
    settle_env "$who"
done
# skins_settings WHO: the settings its first run left, with the skinned UI,
# the title scrolling and no visualisation.
skins_settings() {
    python3 - "$bench_work/env/$1.settled" "$1" <<'PY'
import pathlib, re, sys
root, who = pathlib.Path(sys.argv[1]), sys.argv[2]
def ini(path, values):
    text = path.read_text() if path.exists() else ""
    for section, key, value in values:
        head = "[%s]" % section
        if head not in text:
            text += "\n%s\n" % head
        body = re.compile(r"(\[%s\]\n)((?:(?!\[).*\n?)*)" % re.escape(section))
        m = body.search(text)
        lines = [l for l in m.group(2).splitlines() if l and not l.startswith(key + "=")]
        lines.append("%s=%s" % (key, value))
        text = text[:m.start()] + m.group(1) + "\n".join(lines) + "\n\n" + text[m.end():]
    path.write_text(text)
if who == "qmmp-skins":
    ini(root / "home/.qmmp/qmmprc", [("Ui", "current_plugin", "skinned"),
                                     ("Skinned", "autoscroll", "true")])
elif who == "audacious-skins":
    ini(root / "config/audacious/config", [("skins", "autoscroll_songname", "TRUE"),
                                           ("skins", "vis_type", "3")])
    registry = root / "config/audacious/plugin-registry"
    out, iface = [], ""
    for line in registry.read_text().splitlines():
        if line.startswith("iface "):
            iface = line.rsplit("/", 1)[-1]
        # Its Winamp interface for GTK and for Qt, whichever it runs in.
        if line.startswith("enabled ") and iface in ("qtui.so", "gtkui.so", "skins.so",
                                                     "skins-qt.so"):
            line = "enabled %d" % iface.startswith("skins")
        out.append(line)
    registry.write_text("\n".join(out) + "\n")
PY
}
for who in $skinned; do skins_settings "$who"; done

if wanted launch; then
    for i in $(seq "$runs"); do
        say "player: launch, idle and exit, run $i of $runs"
        load_mark
        for who in TambrelMM reference bare $peers; do
            fresh_env "$who"
            rm -f "$w/exec"
            BENCH_EXEC_MARK=$w/exec launch "$who"
            shown "$who"
            sample launch_ms "$who" "$(ms_since "$(cat "$w/exec")")"
            sleep 0.5
            sample idle_wakeups "$who" "$(wakeups $pid 1.5)"
            [ "$who" != TambrelMM ] || woken "idle before any play"
            sample idle_mib "$who" "$(rss_mib $pid)"
            case $who in
            TambrelMM | reference)
                geometry
                exit_ms "$(menu_y "$who")"
                sample exit_ms "$who" "$gone_ms"
                ;;
            *) quit ;;
            esac
        done
        load_sample launch
    done
fi

if wanted play; then
    for i in $(seq "$runs"); do
        say "player: CPU over ${seconds} s of the 10-minute file, run $i of $runs"
        load_mark
        for who in TambrelMM $peers $skinned; do
            fresh_env "$who"
            if [ "$who" = TambrelMM ]; then
                launch TambrelMM
                shown TambrelMM
                client
                sleep 0.3
                open_song "$(media_file song-10min)"
                sound_ms "$w/play" bar play
                sample first_audio TambrelMM "$first_ms"
            else
                sound_ms "$w/play" launch "$who" "$(media_file song-10min)"
                sample first_audio "$who" "$first_ms"
            fi
            sleep 1
            play_cpu "$who"
            [ "$who" = TambrelMM ] || { quit; continue; }
            hidden_cpu
            bar pause
            sleep 2.2
            sample paused_wakeups TambrelMM "$(wakeups $pid 1.5)"
            woken "while paused"
            sound_ms "$w/resume" bar play
            sample resume_pause_ms TambrelMM "$first_ms"
            capture_stop
            bar stop
            sleep 2.2
            sample stopped_wakeups TambrelMM "$(wakeups $pid 1.5)"
            woken "after Stop"
            sound_ms "$w/resume" bar play
            sample resume_stop_ms TambrelMM "$first_ms"
            capture_stop
            sleep 0.3
            exit_ms "$(menu_y TambrelMM)"
            sample exit_played_ms TambrelMM "$gone_ms"
        done
        # The floor on this machine: a bare window moving a title as the
        # marquee does, with nothing else to do.
        fresh_env ticker
        launch ticker
        shown ticker
        sleep 1
        count_frames
        read -r me x < <(cpu_shares "$seconds" $pid "$bench_xvfb")
        frame_cost ticker "$me" "$x"
        sample play_cpu ticker "$me"
        sample play_cpu_x ticker "$x"
        quit
        load_sample play
    done
fi

# Instructions a frame, which the machine's load does not change: a marquee
# tick of the player's window (bench_player_display: one tick, and a clock
# reading every third) beside a frame of the title-moving window.
if wanted play && command -v valgrind >/dev/null; then
    say "player: instructions a frame (callgrind)"
    frame_cost() {
        env QT_QPA_PLATFORM=xcb QT_XCB_NO_MITSHM=1 QT_NO_GLIB=1 SDL_AUDIODRIVER=dummy \
            valgrind --tool=callgrind --toggle-collect="$1" --callgrind-out-file="$w/cg.$2" \
            "${@:3}" >>"$w/$2.log" 2>&1
        awk -v n=300 '/^summary:/ {printf "%.0f", $2 / n}' "$w/cg.$2"
    }
    sample frame_instructions TambrelMM \
        "$(frame_cost '*displayStep*' display "$build/bin/bench_player_display" --steps 300)"
    sample frame_instructions ticker \
        "$(frame_cost '*Strip::step*' ticker "$build/bin/bench_player_ticker" --frames 300)"
fi

if wanted grow; then
    for i in $(seq "$runs"); do
        say "player: the 10-second file, run $i of $runs"
        load_mark
        fresh_env TambrelMM
        launch TambrelMM
        shown TambrelMM
        client
        sleep 0.3
        open_song "$(media_file song-10s)"
        t0=$(now_us)
        sound_ms "$w/short" bar play
        sleep 1
        play_cpu "TambrelMM 10 s"
        # The song's end, and as long as after Pause and Stop.
        sleep "$(awk -v t="$(ms_since "$t0")" 'BEGIN {s = 12.2 - t / 1000; printf "%.2f", (s > 0) ? s : 0}')"
        sample ended_wakeups TambrelMM "$(wakeups $pid 1.5)"
        woken "after the song ended"
        quit
        load_sample grow
    done

    say "player: $songs songs opened one after another"
    mkdir -p "$w/songs"
    for n in $(seq -w "$songs"); do cp "$(media_file song-1s)" "$w/songs/song$n.wav"; done
    load_mark
    fresh_env TambrelMM
    launch TambrelMM
    shown TambrelMM
    client
    sleep 0.3
    curve=""
    n=0
    for song in "$w"/songs/*.wav; do
        open_song "$song"
        n=$((n + 1)) mib=$(rss_mib $pid)
        [ $n = 1 ] && sample songs_mib "TambrelMM 1st song" "$mib"
        [ $((n % 10)) = 0 ] || [ $n = 1 ] || [ "$n" = "$songs" ] && curve="$curve $n:$mib"
    done
    sample songs_mib TambrelMM "$mib"
    load_sample grow
    note "memory (MiB) after n songs opened in one session, $bench_cores cores, n:RSS:$curve"
    quit
fi

if wanted marker && [ -n "$peers" ]; then
    for i in $(seq "$runs"); do
        say "player: the marker file, run $i of $runs"
        load_mark
        for who in $peers; do
            fresh_env "$who"
            sound_ms "$w/$who" launch "$who" "$(media_file marker)"
            sleep 3.2
            quit
            capture_stop
            read -r head tail < <(python3 "$bench_dir/audio.py" lost "$w/$who.raw")
            sample lost_head "$who" "$head"
            sample lost_tail "$who" "$tail"
        done
        load_sample device
    done
fi
