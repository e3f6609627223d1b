#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The Windows program's signals: a run in WAV mode under Wine, its sounds
# played into a private sound server (Wine's winepulse finds it through
# PULSE_SERVER), recorded from the server's null sink and told apart by
# their tones: the second tick, "Los", the tick, "Halt", in this order, each
# a stream of its own. Once with the WAV files in the working folder (the
# project's own, made by the Linux build's recipe), once in a folder without
# them: then the program's own sounds, built into it, are heard the same.
#
# usage: e2e_windows_klang.sh BUILD-WINDOWS OUTPUT-FOLDER WINE-PREFIX WATCHER ANALYSER SOUNDS-FOLDER
set -euo pipefail

# shellcheck source=wine_gemeinsam.sh
. "$(dirname "$0")/wine_gemeinsam.sh"
beobachter=$(readlink -f "$1")
analyse=$(readlink -f "$2")
klaenge=$(readlink -f "$3")

windows_programm_brauchen stoppfink.exe
brauche xdotool xwininfo parec pactl python3 stdbuf
for n in 1 2 3; do
    [ -f "$klaenge/signal$n.wav" ] || fehler "no $klaenge/signal$n.wav (target klaenge)"
done
xvfb_starten "$ausgabe/xvfb.log"
openbox_starten "$ausgabe/openbox.log"
pulse_starten "$ausgabe/pulse.log"
wine_starten

# A run in WAV mode in the current folder, heard: $1 names its records, $2
# says what is heard.
hoeren() {
    # Preparation 3 s with its signal from 1, work 3 s with its signal from 1, WAV files.
    einstellungen_schreiben Einstell.DAT vorb=3 vorb_signal=1 arbeit=3 arbeit_signal=1 faktor=2 anzeige=1 ton=2
    wine "$bau_windows/stoppfink.exe" > "$ausgabe/$1-stoppfink.log" 2>&1 &
    app_pid=$!
    hauptfenster_finden "$beobachter"
    client_platz "$HAUPT"

    # Fragments of 20 ms: a short sound would be missing from larger ones.
    parec -d stille.monitor --latency-msec=20 --file-format=wav "$ausgabe/$1-aufnahme.wav" &
    aufnahme_pid=$!
    beim_ende "kill $aufnahme_pid 2>/dev/null"
    stdbuf -oL pactl subscribe | python3 -uc '
import sys, time
for zeile in iter(sys.stdin.readline, ""):
    if "new" in zeile and "sink-input" in zeile:
        print("%.3f" % time.monotonic(), flush=True)' > "$ausgabe/$1-stroeme.txt" &
    ereignisse_pid=$!
    beim_ende "kill $ereignisse_pid 2>/dev/null"
    sleep 0.5
    mkdir "$ausgabe/$1-lauf"
    "$beobachter" "$HAUPT" 120 "$ausgabe/$1-lauf" "_ r--" "y -y-" "g --g" "r r--" > "$ausgabe/$1-lauf.txt" 2> "$ausgabe/$1-lauf.log" &
    beobachter_pid=$!
    sleep 0.3
    xdotool mousemove $((X + 692)) $((Y + 448)) click 1
    wait "$beobachter_pid" || fehler "the run did not reach Halt: $(tr '\n' ' ' < "$ausgabe/$1-lauf.txt")"
    # "Halt" sounds for 0.9 s from the moment it is shown.
    sleep 1.5
    kill "$aufnahme_pid"
    wait "$aufnahme_pid" 2> /dev/null || true
    kill "$ereignisse_pid" 2> /dev/null || true

    "$analyse" "$ausgabe/$1-aufnahme.wav" > "$ausgabe/$1-klaenge.txt" || fehler "cannot read the recording"
    cat "$ausgabe/$1-klaenge.txt"
    arten=$(awk '{printf "%s ", $2}' "$ausgabe/$1-klaenge.txt")
    [ "$arten" = "S1 S2 S1 S3 " ] || fehler "$2: heard '$arten', expected 'S1 S2 S1 S3 '"
    stroeme=$(wc -l < "$ausgabe/$1-stroeme.txt")
    [ "$stroeme" -ge 4 ] || fehler "the sound server saw $stroeme streams, not one for each of the 4 signals"
    echo "ok   $2: the run in WAV mode played tick, Los, tick and Halt in order, as $stroeme streams of the sound server"
    kill "$app_pid" 2> /dev/null || true
    wait "$app_pid" 2> /dev/null || true
    app_pid=
    # Gone before the next one's window is looked for.
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^Stoppfink$" > /dev/null 2>&1 || return 0
        sleep 0.1
    done
    fehler "$2: the program's window stayed after its end"
}

mkdir "$arbeit/mit" "$arbeit/ohne"
cd "$arbeit/mit"
cp "$klaenge"/signal[123].wav .
hoeren mit "the folder's WAV files"
cd "$arbeit/ohne"
hoeren ohne "without WAV files in the folder, the program's own"
