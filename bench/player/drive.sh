# The player's window driven as a user would, for the scripts of this folder:
# sourced after ../lib.sh, with pid set to the player's process.

# The shown window's origin: sets X, Y, WIDTH and HEIGHT.
geometry() { eval "$(xdotool getwindowgeometry --shell "$(xdotool search --onlyvisible --pid $pid | head -1)")"; }
# Its client area (below the menu bar) is the bottom 154 pixels of the window.
client() { geometry && ox=$X oy=$((Y + HEIGHT - 154)); }
click() { xdotool mousemove $((ox + $1)) $((oy + $2)) click 1; }
# The buttons of the bar: nine of 208/9 pixels from x 112.
bar() {
    local i
    case $1 in play) i=2 ;; pause) i=3 ;; stop) i=6 ;; esac
    click $((112 + 208 * (2 * i + 1) / 18)) 139
}
# open FILE: the picture button, the file's name typed in the Open dialog.
open_song() {
    local dialog
    click 424 23
    dialog=$(xdotool search --sync --onlyvisible --name '^Open$' | head -1)
    sleep 0.1
    xdotool windowfocus --sync "$dialog" type --delay 2 "$1"
    xdotool key Return
    for _ in $(seq 200); do xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1 || break; sleep 0.02; done
    sleep 0.1
}
