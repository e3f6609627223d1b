#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The real program under Xvfb, ended by a signal in the middle of saving its
# settings. strace sends the signal as the new settings file's first bytes
# are written:
# - SIGTERM (a shutdown, kill): the save is finished, the file is whole, no
#   temporary is left, and the program ends by itself, without the password,
#   with exit status 0;
# - SIGKILL: the temporary it leaves is removed by the next save, and SIGTERM
#   ends that idle program the same way.
#
# usage: e2e_beenden.sh PROGRAM OUTPUT-FOLDER PASSWORD-SETTING BUILD-TREE WATCHER
set -euo pipefail

# shellcheck source=e2e_gemeinsam.sh
. "$(dirname "$0")/e2e_gemeinsam.sh"
programm=$(readlink -f "$1")
ausgabe_anlegen "$2"
passwort_datei=$3
baum=$4
beobachter=$(readlink -f "$5")
# The program runs under strace here: both go at once at the end, whatever
# a failed step left them doing.
app_signal=KILL

brauche xdotool strace
# A container may forbid tracing.
strace -qq -o /dev/null true 2> /dev/null || {
    echo "skip: strace cannot trace here"
    exit 77
}
testpasswort_setzen "$passwort_datei" "$baum" "$programm"
xvfb_starten "$ausgabe/xvfb.log"

# Starts the program in the folder $1 under strace, which sends signal $2 at
# the first pwrite (only the settings file is written so), logging to $1.*.
unter_strace_starten() {
    mkdir "$arbeit/$1"
    cd "$arbeit/$1"
    # LeakSanitizer cannot work under ptrace; in a sanitizer build the
    # untraced run below still checks for leaks.
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        strace -f -qq -o "$ausgabe/$1.strace" -e trace=pwrite64 \
        -e inject=pwrite64:signal="$2":when=1 "$programm" > "$ausgabe/$1.log" 2>&1 &
    app_pid=$!
}

# Waits up to $1 seconds for the program to end and sets `status` to its exit status.
ende_abwarten() {
    local ende=$((SECONDS + $1))
    while kill -0 "$app_pid" 2> /dev/null; do
        [ $SECONDS -ge $ende ] && return 1
        sleep 0.1
    done
    status=0
    wait "$app_pid" || status=$?
    app_pid=
}

# What lies in the current folder besides the settings file.
uebrig() { find . -mindepth 1 ! -name Einstell.DAT -printf '%f ' ; }

# 1: SIGTERM while the new file is written.
unter_strace_starten sigterm SIGTERM
hauptfenster_finden "$beobachter"
einstellungen_bestaetigen
ende_abwarten 30 || fehler "SIGTERM during the save did not end the program (a password asked?)"
grep -q -- '--- SIGTERM {si_signo=SIGTERM, si_code=SI_KERNEL' "$ausgabe/sigterm.strace" || fehler "strace sent no signal: $(cat "$ausgabe/sigterm.strace")"
[ "$status" = 0 ] || fehler "SIGTERM during the save: exit status $status, wanted 0"
[ -f Einstell.DAT ] && [ "$(stat -c %s Einstell.DAT)" = 768 ] || fehler "SIGTERM during the save: no whole settings file"
[ -z "$(uebrig)" ] || fehler "SIGTERM during the save left: $(uebrig)"
echo "ok   SIGTERM during the save: the file is whole, nothing left beside it, exit status 0"

# 2: SIGKILL there leaves the temporary; the next save removes it.
unter_strace_starten sigkill SIGKILL
hauptfenster_finden "$beobachter"
einstellungen_bestaetigen
ende_abwarten 30 || fehler "SIGKILL did not end the program"
[ "$status" = 137 ] || fehler "SIGKILL: exit status $status"
rest=$(uebrig)
[ ! -e Einstell.DAT ] && [[ "$rest" == .Einstell.DAT-??????\  ]] ||
    fehler "SIGKILL during the save: wanted a temporary and no file, found: $(ls -A)"
"$programm" > "$ausgabe/danach.log" 2>&1 &
app_pid=$!
hauptfenster_finden "$beobachter"
einstellungen_bestaetigen
for _ in $(seq 100); do
    [ -f Einstell.DAT ] && [ -z "$(uebrig)" ] && break
    sleep 0.1
done
[ -z "$(uebrig)" ] || fehler "the next save left $(uebrig) in place"
[ "$(stat -c %s Einstell.DAT)" = 768 ] || fehler "the next save wrote no whole file"
echo "ok   the temporary a killed save left ($rest) is removed by the next save"
kill -TERM "$app_pid"
ende_abwarten 30 || fehler "SIGTERM did not end the idle program"
[ "$status" = 0 ] || fehler "SIGTERM: exit status $status, wanted 0"
echo "ok   SIGTERM ends the idle program with exit status 0"
