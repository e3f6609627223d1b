#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The command line of the real program: --help and --version answer without a
# display, a wrong option is a German message on standard error and status 2.
#
# usage: aufruf.sh PROGRAM VERSION
set -u
programm=$1
version=$2
fehler=0
pruefe() { # description, condition result
    if [ "$2" -ne 0 ]; then
        echo "FAIL: $1" >&2
        fehler=1
    fi
}

for frage in --help -h; do
    aus=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$programm" "$frage" 2>&1)
    pruefe "$frage: status 0 without a display" $?
    printf '%s\n' "$aus" | grep -q -- '--netz <\[ADRESSE:\]PORT>'
    pruefe "$frage names --netz" $?
    printf '%s\n' "$aus" | grep -q -- '--netz-name <NAME>'
    pruefe "$frage names --netz-name" $?
done
aus=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$programm" --version 2>&1)
pruefe "--version: status 0" $?
[ "$aus" = "stoppfink $version" ]
pruefe "--version prints 'stoppfink $version', not '$aus'" $?

lang=xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxy
for falsch in "--nezt 4711" "--netz" "--netz 1.2.3:4" "überzählig" "--netz 0 --netz-name $lang" \
    "--netz-name Halle" "--netz 0 --netz-name"; do
    # shellcheck disable=SC2086
    fehlertext=$(QT_QPA_PLATFORM=offscreen timeout 20 "$programm" $falsch 2>&1 > /dev/null)
    status=$?
    [ "$status" -eq 2 ]
    pruefe "'$falsch': status 2, not $status" $?
    printf '%s\n' "$fehlertext" | grep -q '^stoppfink: .*' && printf '%s\n' "$fehlertext" | grep -q 'Aufruf: stoppfink'
    pruefe "'$falsch': a message and the usage on standard error: $fehlertext" $?
done
exit $fehler
