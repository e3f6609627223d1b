#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# stoppfink-passwort.exe under Wine, fed from a pipe as the Linux tests feed
# the Linux tool, and answered beside it: the same entries are refused with
# the same messages and exit codes. What it stores is checked against an
# independent PBKDF2 (Python's hashlib). At a console (a pseudo-terminal,
# which Wine makes its console) it asks twice without echo. Needs no display.
#
# usage: e2e_windows_passwort_befehl.sh BUILD-WINDOWS OUTPUT-FOLDER WINE-PREFIX LINUX-TOOL
set -euo pipefail
. "$(dirname "$0")/wine_gemeinsam.sh"
linux_befehl=$1

windows_programm_brauchen stoppfink-passwort.exe
brauche python3 cmp
[ -x "$linux_befehl" ] || fehler "no Linux stoppfink-passwort at $linux_befehl"
wine_starten
# One server for all the programs of the test: one that is about to end
# when the next program starts can take that program with it.
wineserver -p
unset DISPLAY WAYLAND_DISPLAY
befehl="$bau_windows/stoppfink-passwort.exe"

windows_pfad() { echo "Z:${1//\//\\}"; }

# Runs the Windows tool with standard input from the file $1 and the
# arguments after it; sets code, and fehlerausgabe to what it wrote.
windows_setzen() {
    local eingabe=$1
    shift
    code=0
    wine "$befehl" "$@" < "$eingabe" > "$arbeit/aus" 2> "$arbeit/fehler" || code=$?
    fehlerausgabe=$(tr -d '\r' < "$arbeit/fehler")
}

# Fails unless the file $1 holds one line of our hash of the password $2,
# at 600 000 iterations, as an independent PBKDF2 computes it.
hash_pruefen() {
    python3 - "$1" "$2" << 'PYTHON' || fehler "$1 does not hold the hash of '$2': $(cat -A "$1")"
import base64, hashlib, re, sys
inhalt = open(sys.argv[1], "rb").read()
m = re.fullmatch(rb"\$pbkdf2-sha256\$i=600000\$([A-Za-z0-9+/]{22})\$([A-Za-z0-9+/]{43})\r\n", inhalt)
assert m, inhalt
salz = base64.b64decode(m.group(1) + b"==")
hash = base64.b64decode(m.group(2) + b"=")
assert len(salz) == 16 and len(hash) == 32
assert hashlib.pbkdf2_hmac("sha256", sys.argv[2].encode(), salz, 600000) == hash
assert sys.argv[2].encode() not in inhalt
PYTHON
}

datei="$arbeit/neu/tiefer/passwort"
echo zollstock > "$arbeit/ein"
windows_setzen "$arbeit/ein" "$(windows_pfad "$datei")"
[ "$code" = 0 ] || fehler "setting the password gave $code: $fehlerausgabe"
[ "$fehlerausgabe" = "Das Passwort ist gesetzt ($(windows_pfad "$datei"))." ] || fehler "it said: $fehlerausgabe"
hash_pruefen "$datei" zollstock
echo "ok   a piped password is set in a new folder, as one line of our hash"
# Salted: the same password again gives another line.
cp "$datei" "$arbeit/erster"
windows_setzen "$arbeit/ein" "$(windows_pfad "$datei")"
hash_pruefen "$datei" zollstock
cmp -s "$datei" "$arbeit/erster" && fehler "the same password gave the same hash twice"
[ -z "$(find "$(dirname "$datei")" -name '.passwort-*')" ] || fehler "a temporary file was left behind"
echo "ok   set again, with another salt, and no file of its own left behind"

# Entries beside the Linux tool's answers: name, then the input as printf takes it.
faelle=(
    "capitals|Kreide\n"
    "empty|\n"
    "nothing at all|"
    "a tab|krei\tde\n"
    "an escape sequence|kreide\033[A\n"
    "a DEL|kreide\177\n"
    "a NUL byte|krei\000de\n"
    "an inner CR|krei\rde\n"
    "a line separator|krei\342\200\250de\n"
    "an unassigned U+0378|krei\315\270de\n"
    "a noncharacter U+FFFF|kreide\357\277\277\n"
    "Latin-1|kr\344ide\n"
    "cut-off UTF-8|kreide\303\n"
    "an encoded surrogate|\355\240\200kreide\n"
    "an overlong encoding|\300\257kreide\n"
    "512 bytes|$(printf 'a%.0s' $(seq 512))\n"
    "small letters, CRLF|kreide\r\n"
    "no line break at the end|kreide"
    "umlauts|kr\303\244ide\n"
    "511 bytes|$(printf 'a%.0s' $(seq 511))\n"
    "a zero-width joiner|krei\342\200\215de\n"
    "an emoji|kreide\360\237\230\200\n"
)
linux_datei="$arbeit/linux/passwort"
mkdir -p "$(dirname "$linux_datei")"
for fall in "${faelle[@]}"; do
    name=${fall%%|*}
    # shellcheck disable=SC2059 # the table's input is a printf format on purpose
    printf "${fall#*|}" > "$arbeit/ein"
    cp "$datei" "$arbeit/vorher"
    linux_code=0
    "$linux_befehl" "$linux_datei" < "$arbeit/ein" > /dev/null 2> "$arbeit/linux_fehler" || linux_code=$?
    windows_setzen "$arbeit/ein" "$(windows_pfad "$datei")"
    [ "$code" = "$linux_code" ] || fehler "$name: exit code $code, the Linux tool's $linux_code: $fehlerausgabe"
    if [ "$code" = 0 ]; then
        [[ "$fehlerausgabe" == "Das Passwort ist gesetzt ("* ]] || fehler "$name: $fehlerausgabe"
        cmp -s "$datei" "$arbeit/vorher" && fehler "$name: set, but the file did not change"
    else
        [ "$fehlerausgabe" = "$(cat "$arbeit/linux_fehler")" ] ||
            fehler "$name: it said '$fehlerausgabe' (exit $code, on its standard output" \
                "'$(head -c 500 "$arbeit/aus")'), the Linux tool '$(cat "$arbeit/linux_fehler")'"
        cmp -s "$datei" "$arbeit/vorher" || fehler "$name: refused, but the file changed"
    fi
    echo "ok   $name: exit $code, as the Linux tool, and its message"
done
hash_pruefen "$datei" "kreide😀"

# Wrong calls, with the Linux tool's code and its usage text.
for argumente in "-h" "eins zwei"; do
    # shellcheck disable=SC2086 # split on purpose
    windows_setzen "$arbeit/ein" $argumente
    [ "$code" = 2 ] || fehler "'$argumente' gave $code, not 2"
    [[ "$fehlerausgabe" == "Aufruf: stoppfink-passwort [DATEI]"* ]] || fehler "'$argumente': $fehlerausgabe"
done
echo "ok   wrong calls give 2 and the usage"

# Without a path, the installation's setting; the folder is made.
echo kreide > "$arbeit/ein"
windows_setzen "$arbeit/ein"
[ "$code" = 0 ] || fehler "the installation's setting: $code, $fehlerausgabe"
[ "$fehlerausgabe" = 'Das Passwort ist gesetzt (C:\ProgramData\Stoppfink\passwort).' ] ||
    fehler "the installation's setting: $fehlerausgabe"
hash_pruefen "$WINEPREFIX/drive_c/ProgramData/Stoppfink/passwort" kreide
echo "ok   without a path it sets C:\\ProgramData\\Stoppfink\\passwort"

# Where it may not write: sysfs takes no file, from root neither, and Wine
# gives that refusal as Windows gives a missing right.
if [ -d /sys/kernel ]; then
    windows_setzen "$arbeit/ein" 'Z:\sys\passwort'
    [ "$code" = 1 ] || fehler "a folder it may not write: $code"
    [[ "$fehlerausgabe" == *"Nur ein Administrator darf das Passwort setzen."* ]] ||
        fehler "a folder it may not write: $fehlerausgabe"
    [ ! -e /sys/passwort ] || fehler "it wrote /sys/passwort"
    echo "ok   a folder it may not write: $fehlerausgabe"
fi
# A setting marked read-only (no write bit: Wine's read-only attribute) stays.
cp "$datei" "$arbeit/vorher"
chmod a-w "$datei"
windows_setzen "$arbeit/ein" "$(windows_pfad "$datei")"
chmod u+w "$datei"
[ "$code" = 1 ] || fehler "a read-only setting: $code"
[ "$fehlerausgabe" = "stoppfink-passwort: $(windows_pfad "$datei") ist schreibgeschützt. Es wurde nichts geändert." ] ||
    fehler "a read-only setting: $fehlerausgabe"
cmp -s "$datei" "$arbeit/vorher" || fehler "a read-only setting changed"
echo "ok   a read-only setting stays: $fehlerausgabe"

# At a console (a pseudo-terminal, which Wine makes the program's console):
# types each line after $1 (the setting) when the tool asks for one, and
# prints what the console showed, without its control sequences; ends with
# the tool's exit code.
an_der_konsole() {
    python3 - "$befehl" "$@" << 'PYTHON'
import os, pty, re, select, sys, time
befehl, ziel, zeilen = sys.argv[1], sys.argv[2], sys.argv[3:]
pid, fd = pty.fork()
if pid == 0:
    os.execvp("wine", ["wine", befehl, ziel])
gesehen = b""
def text():
    return re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", gesehen).decode("utf-8", "replace")
def fragen():
    return text().count("Neues Passwort:") + text().count("Noch einmal:")
def lesen(frist):
    global gesehen
    if select.select([fd], [], [], frist)[0]:
        daten = os.read(fd, 4096)
        if not daten:
            raise OSError
        gesehen += daten
try:
    for beantwortet, zeile in enumerate(zeilen):
        ende = time.time() + 60
        while fragen() <= beantwortet and time.time() < ende:
            lesen(0.2)
        if fragen() <= beantwortet:
            break
        # As a person reads the question first: Wine's console drops what
        # comes in the moment the question is written.
        time.sleep(1)
        os.write(fd, zeile.encode() + b"\r")
    while True:
        lesen(1)
except OSError:
    pass  # the tool has ended: its side of the terminal is closed
_, status = os.waitpid(pid, 0)
print(text().replace("\r", ""))
sys.exit(os.waitstatus_to_exitcode(status))
PYTHON
}

konsole_datei="$arbeit/konsole/passwort"
code=0
an_der_konsole "$(windows_pfad "$konsole_datei")" zollstock zollstock > "$arbeit/konsole.txt" || code=$?
[ "$code" = 0 ] || fehler "at the console: $code, $(cat "$arbeit/konsole.txt")"
grep -q "^Neues Passwort:" "$arbeit/konsole.txt" && grep -q "^Noch einmal:" "$arbeit/konsole.txt" ||
    fehler "at the console it did not ask twice: $(cat "$arbeit/konsole.txt")"
grep -q zollstock "$arbeit/konsole.txt" && fehler "the console showed the password: $(cat "$arbeit/konsole.txt")"
hash_pruefen "$konsole_datei" zollstock
echo "ok   at the console: asked twice, without echo"

code=0
an_der_konsole "$(windows_pfad "$konsole_datei")" kreide kreidf kreide kreide > "$arbeit/konsole.txt" || code=$?
[ "$code" = 0 ] || fehler "a mismatch at the console: $code, $(cat "$arbeit/konsole.txt")"
grep -q "^stoppfink-passwort: Die beiden Eingaben stimmen nicht überein.$" "$arbeit/konsole.txt" &&
    grep -q "^Bitte noch einmal.$" "$arbeit/konsole.txt" ||
    fehler "a mismatch at the console: $(cat "$arbeit/konsole.txt")"
hash_pruefen "$konsole_datei" kreide
echo "ok   at the console: a mismatch is asked again"

cp "$konsole_datei" "$arbeit/vorher"
code=0
an_der_konsole "$(windows_pfad "$konsole_datei")" Kreide Tafel Stock Kreide > "$arbeit/konsole.txt" || code=$?
[ "$code" = 1 ] || fehler "three refused tries at the console: $code, $(cat "$arbeit/konsole.txt")"
[ "$(grep -c "^stoppfink-passwort: Das Passwort darf keine Großbuchstaben" "$arbeit/konsole.txt")" = 3 ] ||
    fehler "three refused tries at the console: $(cat "$arbeit/konsole.txt")"
cmp -s "$konsole_datei" "$arbeit/vorher" || fehler "three refused tries changed the setting"
echo "ok   at the console: three refused tries, and it gives up"
