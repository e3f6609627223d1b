#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The installed program: a staged install into a temporary prefix holds what
# the install rules promise, its desktop file and AppStream data validate, and
# started from another folder it finds its own sounds: a recording of a real
# run through the null sink of a private sound server (PulseAudio or
# PipeWire) holds the right signals, each at the step it belongs to.
#
# usage: installation.sh BUILD-TREE SOUND-ANALYSER OUTPUT-FOLDER WATCHER APP-ID
set -euo pipefail

# shellcheck source=e2e_gemeinsam.sh
. "$(dirname "$0")/e2e_gemeinsam.sh"
baum=$(readlink -f "$1")
analyse=$(readlink -f "$2")
ausgabe_anlegen "$3"
beobachter=$(readlink -f "$4")
id=$5
aufnahme_pid=
ereignisse_pid=
beim_ende '[ -n "$aufnahme_pid" ] && kill "$aufnahme_pid" 2>/dev/null'
beim_ende '[ -n "$ereignisse_pid" ] && kill "$ereignisse_pid" 2>/dev/null'

brauche xdotool desktop-file-validate appstreamcli file python3
stufe="$arbeit/stufe"
cmake --install "$baum" --prefix "$stufe" > "$ausgabe/install.log"
for datei in bin/stoppfink bin/stoppfink-passwort \
    share/stoppfink/sounds/signal1.wav share/stoppfink/sounds/signal2.wav share/stoppfink/sounds/signal3.wav \
    "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
    "share/icons/hicolor/scalable/apps/$id.svg" "share/icons/hicolor/32x32/apps/$id.png" \
    share/man/man1/stoppfink.1 share/man/man1/stoppfink-passwort.1 share/doc/stoppfink/README.md; do
    [ -s "$stufe/$datei" ] || fehler "not installed: $datei"
done
[ -x "$stufe/bin/stoppfink" ] || fehler "stoppfink is not executable"
# The helper that checks a password for a user who may not read the setting;
# a staged install is not the machine's, so it gets no group and no setgid.
[ -x "$stufe/libexec/stoppfink-pruefen" ] || fehler "the helper stoppfink-pruefen is not installed"
[ -g "$stufe/libexec/stoppfink-pruefen" ] && fehler "a staged install made the helper setgid"
# The network view's module, in the prefix's library folder (lib, or
# lib/MULTIARCH under /usr).
modul=$(find "$stufe" -name netzansicht.so)
case "$modul" in
"$stufe"/lib/stoppfink/netzansicht.so | "$stufe"/lib/*/stoppfink/netzansicht.so) ;;
*) fehler "the network view's module is not installed in the library folder: '$modul'" ;;
esac
[ -s "$modul" ] || fehler "the network view's module is empty"
echo "ok   the staged install holds every file"

desktop-file-validate "$stufe/share/applications/$id.desktop" || fehler "desktop file"
appstreamcli validate --no-net "$stufe/share/metainfo/$id.metainfo.xml" || fehler "AppStream data"
file "$stufe/share/icons/hicolor/32x32/apps/$id.png" | grep -q "32 x 32" || fehler "the PNG icon is not 32 x 32"
echo "ok   desktop file, AppStream data and icon"

# The menu's second way to start: the network view on its fixed default port,
# with options the installed program knows (--version checks them and ends).
aktion=$(python3 - "$stufe/share/applications/$id.desktop" << 'PY'
import configparser, sys
eintrag = configparser.RawConfigParser(delimiters=("=",), comment_prefixes=("#",))
eintrag.optionxform = str
eintrag.read(sys.argv[1], encoding="utf-8")
aktionen = eintrag["Desktop Entry"].get("Actions", "").split(";")
abschnitt = eintrag["Desktop Action netz"] if "netz" in aktionen and eintrag.has_section("Desktop Action netz") else {}
print(abschnitt.get("Name", "-") + "|" + abschnitt.get("Exec", "-"))
PY
)
[ "$aktion" = "Mit Netzansicht starten|stoppfink --netz 4711" ] || fehler "the desktop file's network action: $aktion"
# shellcheck disable=SC2086
"$stufe/bin/stoppfink" ${aktion#*|stoppfink} --version > /dev/null || fehler "the action's options are refused"
echo "ok   the desktop file offers the network view on port 4711"

xvfb_starten "$ausgabe/xvfb.log"
pulse_starten "$ausgabe/pulse.log"

# Another folder, without WAV files of its own: preparation 3 s with its signal
# from 1, work 3 s with its signal from 1, WAV files.
mkdir "$arbeit/woanders"
cd "$arbeit/woanders"
einstellungen_schreiben Einstell.DAT vorb=3 vorb_signal=1 arbeit=3 arbeit_signal=1 faktor=2 anzeige=1 ton=2
# With its log of each step shown, on the monotonic clock.
QT_LOGGING_RULES="stoppfink.anzeige.debug=true" QT_MESSAGE_PATTERN='%{time boot} %{message}' \
    "$stufe/bin/stoppfink" > "$ausgabe/stoppfink.log" 2>&1 &
app_pid=$!
hauptfenster_finden "$beobachter"

# Fragments of 50 ms: the recording is ended with a signal, and what the
# server holds back for a larger fragment (PipeWire's default is 2 s) would be
# lost with it, "Halt" included. The recording tells which signals came in
# which order, but not when: PipeWire's null sink skips the time it was late
# on a busy machine. When each began is the moment the program opened its
# stream, as the server tells it, on the monotonic clock of the program's log.
parec -d stille.monitor --latency-msec=50 --file-format=wav "$ausgabe/aufnahme.wav" &
aufnahme_pid=$!
# Each line as it comes: pactl's output to a pipe is buffered otherwise.
stdbuf -oL pactl subscribe | python3 -uc '
import sys, time
for zeile in iter(sys.stdin.readline, ""):
    if "new" in zeile and "sink-input" in zeile:
        print("%.3f" % time.monotonic(), flush=True)' > "$ausgabe/stroeme.txt" &
ereignisse_pid=$!
sleep 0.5
xdotool mousemove $((X + 692)) $((Y + 448)) click 1
# Signals at 1.75 s, 2.55 s, 4.15 s and 4.95 s after the click; "Halt" sounds
# for 0.9 s from the moment it is shown.
mkdir "$arbeit/lauf"
"$beobachter" "$HAUPT" 120 "$arbeit/lauf" "r r--" > /dev/null || fehler "the run never reached Halt"
sleep 1.5
kill "$aufnahme_pid"
wait "$aufnahme_pid" || true
aufnahme_pid=
kill "$ereignisse_pid"
ereignisse_pid=

"$analyse" "$ausgabe/aufnahme.wav" > "$ausgabe/klaenge.txt" || fehler "cannot read the recording"
cat "$ausgabe/klaenge.txt"
arten=$(awk '{printf "%s ", $2}' "$ausgabe/klaenge.txt")
[ "$arten" = "S1 S2 S1 S3 " ] || fehler "heard '$arten', expected 'S1 S2 S1 S3 ' (X: the beep instead of a file)"
# Each at the step it belongs to: the preparation's 0:01, "Los", the work's
# 0:01, "Halt". Measured against the steps as the program showed them, not
# against the nominal 800 ms, so that a busy machine, which stretches a run
# (its pauses follow one another), does not count: each signal's stream is
# opened when its step is shown (up to 400 ms before the program's log of it,
# which follows) and within 1 s of it, which only a stuck loop exceeds. A
# signal at an earlier count comes a step, 800 ms, before.
grep ' gezeigt ' "$ausgabe/stoppfink.log" | awk '$3 == "0:01" || $3 == "Los" || $3 == "Halt" {print $1, $3}' \
    > "$ausgabe/klingend.txt"
[ "$(cut -d' ' -f2 "$ausgabe/klingend.txt" | paste -sd' ')" = "0:01 Los 0:01 Halt" ] ||
    fehler "the program logged other steps: $(tr '\n' ' ' < "$ausgabe/klingend.txt")"
awk '
    NR == FNR { strom[++n] = $1; next }
    {
        while (i < n && strom[i + 1] < $1 - 0.4) i++
        if (i >= n) { printf "%s: no sound began after it was shown\n", $2; schlecht = 1; exit }
        i++
        d = (strom[i] - $1) * 1000
        printf "%s: its sound began %.0f ms after it was shown\n", $2, d
        if (d > 1000) schlecht = 1
    }
    END { exit schlecht }' "$ausgabe/stroeme.txt" "$ausgabe/klingend.txt" > "$ausgabe/zeitpunkte.txt" ||
    fehler "signals at the wrong moments: $(tr '\n' ';' < "$ausgabe/zeitpunkte.txt")"
cat "$ausgabe/zeitpunkte.txt"
echo "ok   the installed program plays its own signals at the right moments"
kill -TERM "$app_pid"
wait "$app_pid" || fehler "the installed program ended on SIGTERM with status $?"
app_pid=

# The installed program takes the view from its own module: the address it
# prints answers with the state.
"$stufe/bin/stoppfink" --netz 127.0.0.1:0 > "$ausgabe/netz.out" 2> "$ausgabe/netz.log" &
app_pid=$!
url=$(netz_adresse_warten "$app_pid" "$ausgabe/netz.out" 30) ||
    fehler "the installed program started no network view: $(cat "$ausgabe/netz.log")"
grep -q " $modul\$" /proc/"$app_pid"/maps || fehler "the view did not come from the installed module $modul"
zustand=$(python3 -c 'import sys, urllib.request; print(urllib.request.urlopen(sys.argv[1] + "zustand", timeout=10).read().decode())' "$url") ||
    fehler "the installed view did not answer at ${url}zustand"
[[ "$zustand" == *'"phase":"bereit"'* ]] || fehler "the installed view answered: $zustand"
echo "ok   the installed program starts the view from its module: ${url}zustand answers $zustand"
