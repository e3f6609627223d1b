#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The real program as a native Wayland client, under Weston (its X11 backend
# in an Xvfb, drawing with pixman, so that the compositor's output can be
# watched like any X window):
# - the window appears, and the program speaks Wayland, not X11;
# - every count of a run reaches the compositor's output, in order, none
#   missed, each within 1 s of being shown (the program's log of what it
#   showed when, beside the watcher's record of the compositor's output, both
#   on the monotonic clock); how fast is measured by bench/wayland_verzug.sh;
# - the compositor's pings, sent when the pointer comes over the window, are
#   answered during the run within 300 ms of the ping (a program that answered
#   only between its pauses would often take up to 950 ms; the old one
#   answered after "Halt").
#
# usage: e2e_wayland.sh PROGRAM OUTPUT-FOLDER WATCHER QT-PLUGIN-FOLDER
set -euo pipefail

# shellcheck source=e2e_gemeinsam.sh
. "$(dirname "$0")/e2e_gemeinsam.sh"
programm=$(readlink -f "$1")
ausgabe_anlegen "$2"
beobachter=$(readlink -f "$3")
plugins=$4

brauche weston xdotool convert
qt_wayland_brauchen "$plugins"
xvfb_starten "$ausgabe/xvfb.log"

weston_starten "$ausgabe/weston.log"

cd "$arbeit"
# Preparation 3 s, work 8 s with its signal from 3, the display emptied 10 s
# after "Halt", minutes and seconds, silent.
einstellungen_schreiben Einstell.DAT vorb=3 vorb_signal=1 arbeit=8 arbeit_signal=3 faktor=5 anzeige=1 ton=0
env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=stoppfink-test WAYLAND_DEBUG=client \
    QT_LOGGING_RULES="stoppfink.anzeige.debug=true" QT_MESSAGE_PATTERN='%{time boot} %{message}' \
    "$programm" > "$ausgabe/stoppfink.log" 2>&1 &
app_pid=$!

wayland_form_finden "$app_pid" "$ausgabe/stoppfink.log" ||
    fehler "the window never appeared in the compositor's output"
grep -q 'xdg_wm_base' "$ausgabe/stoppfink.log" || fehler "the program is no Wayland client"
[ -z "$(DISPLAY=$DISPLAY xdotool search --name Stoppfink 2> /dev/null)" ] || fehler "the program opened an X window"
echo "ok   a Wayland window, placed by the compositor at $OX,$OY of its output"
HAUPT="$ausgang+$OX+$OY"
leerlauf_abwarten "$beobachter" 30 || fehler "the window never showed its idle state"

# Realtime microseconds modulo 2^32, as libwayland stamps its debug lines.
jetzt_wayland() {
    echo $(($(date +%s%6N) % 4294967296))
}

# The compositor's output window stands at 0,0 of the X screen.
X=$OX Y=$OY
beobachter_optionen=(--anzeige)
lauf_beginnen lauf "${lauf_bis_halt[@]}"
# The pointer leaves the window and comes back over it (beside the display,
# whose pixels are watched), once in each phase:
# the compositor pings the window it comes over.
: > "$ausgabe/zeigerzeiten.txt"
for warten in 1.5 5; do
    xdotool mousemove 20 700
    sleep "$warten"
    jetzt_wayland >> "$ausgabe/zeigerzeiten.txt"
    xdotool mousemove $((OX + 400)) $((OY + 470))
done
lauf_abwarten lauf
echo "ok   the run showed its states in order"


# Each step shown reaches the compositor's output, in order, none missed: the
# first change of the display seen after the step was shown (a look shortly
# before the program's own log line counts too: the log is written after the
# step was handed over) and after the change that was the step before it; seen
# before the next step could be (else the next picture replaced it), and
# within 1 s, which only a stuck loop exceeds. How fast it comes is for
# bench/wayland_verzug.sh, which reads each step's delay from verzuege.txt.
grep ' gezeigt ' "$ausgabe/stoppfink.log" | awk '{print $1, $3}' > "$ausgabe/gezeigt.txt"
[ "$(wc -l < "$ausgabe/gezeigt.txt")" -ge 12 ] || fehler "the program logged too few steps: $(cat "$ausgabe/gezeigt.txt")"
awk -v verzuege="$ausgabe/verzuege.txt" '
    # Only looks where the display itself changed: a light beside it does not count.
    NR == FNR { if ($4 != vorher) gesehen[++n] = $5; vorher = $4; next }
    { zeit[++m] = $1; text[m] = $2 }
    END {
        i = 1
        for (k = 1; k <= m; k++) {
            while (i <= n && gesehen[i] < zeit[k] - 0.05) i++
            if (i > n) { printf "\"%s\", shown at %s, never seen after the steps before it\n", text[k], zeit[k]; exit 1 }
            d = (gesehen[i] - zeit[k]) * 1000
            printf "%s %.0f\n", text[k], d > verzuege
            if (k < m && gesehen[i] >= zeit[k + 1] - 0.05) {
                printf "\"%s\", shown at %s, missed: the next change came after \"%s\" was shown\n", text[k], zeit[k], text[k + 1]
                exit 1
            }
            if (d > 1000) { printf "\"%s\", shown at %s, seen only %.0f ms later\n", text[k], zeit[k], d; exit 1 }
            if (d > spaetestens) spaetestens = d
            i++
        }
        printf "every step seen in order, the latest %.0f ms after it was shown\n", spaetestens
    }
' "$ausgabe/lauf.txt" "$ausgabe/gezeigt.txt" > "$ausgabe/verzug.txt" || fehler "$(cat "$ausgabe/verzug.txt")"
echo "ok   $(cat "$ausgabe/verzug.txt")"

# Each ping after the pointer came: answered within 300 ms of the ping. When
# the ping comes is the compositor's affair (up to 370 ms after the move, with
# starting xdotool, on a machine loaded five times beyond its cores); the
# program's answer took under a millisecond there.
while read -r zeit; do
    awk -v seit="$zeit" '
        # "[3367803.894] xdg_wm_base@17.ping(26)": milliseconds, modulo 2^32 us,
        # right-aligned in seven digits ("[ 312037.146]").
        /xdg_wm_base@[0-9]+\.(ping|pong)\(/ {
            t = $0
            sub(/^\[ */, "", t)
            sub(/\].*/, "", t)
            t = t * 1000
            d = (t - seit) % 4294967296
            if (d < 0) d += 4294967296
            if (d > 5000000) next
            if ($0 ~ /\.ping\(/ && ping == "") { ping = d; match($0, /\([0-9]+\)/); serie = substr($0, RSTART, RLENGTH) }
            else if ($0 ~ /-> .*\.pong\(/ && ping != "" && index($0, serie)) { pong = d; exit }
        }
        END {
            if (ping == "") { print "no ping after the pointer came over the window"; exit 1 }
            if (pong == "") { print "the ping was never answered"; exit 1 }
            printf "ping %.1f ms after the pointer came, answered %.1f ms after the ping\n", ping / 1000, (pong - ping) / 1000
            exit pong - ping > 300000
        }' "$ausgabe/stoppfink.log" > "$ausgabe/ping.txt" || fehler "ping during the run: $(cat "$ausgabe/ping.txt")"
    echo "ok   $(cat "$ausgabe/ping.txt")"
done < "$ausgabe/zeigerzeiten.txt"
