#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The installer of the Windows build, silent (/S), under Wine: the two
# programs and the README in Program Files, byte for byte the built ones,
# the Start-menu entry starting in the public documents' Stoppfink folder,
# the uninstaller registered; a password setting made beforehand taken over
# with /PASSWORTDATEI=. Then the silent uninstall: the programs, the entry,
# the registration and the password setting gone, the users' settings file
# kept. And the portable zip holds the same three files.
#
# usage: e2e_windows_installer.sh BUILD-WINDOWS OUTPUT-FOLDER WINE-PREFIX VERSION
set -euo pipefail

# shellcheck source=wine_gemeinsam.sh
. "$(dirname "$0")/wine_gemeinsam.sh"
version=$1
setup="stoppfink-$version-setup.exe"
zip="stoppfink-$version-windows-portable.zip"
windows_programm_brauchen stoppfink.exe stoppfink-passwort.exe "$setup" "$zip"
brauche unzip
wine_starten

c="$WINEPREFIX/drive_c"
ziel="$c/Program Files/Stoppfink"
eintrag="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Stoppfink.lnk"
schluessel='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Stoppfink'

# A setting made with the password tool, as an administrator would beforehand.
echo "zollstock" | wine "$bau_windows/stoppfink-passwort.exe" 'C:\vorher-passwort' > "$ausgabe/passwort.log" 2>&1 ||
    fehler "the password tool did not make the setting: $(cat "$ausgabe/passwort.log")"

# No display: a silent install shows nothing.
env -u DISPLAY wine "$bau_windows/$setup" /S '/PASSWORTDATEI=C:\vorher-passwort' > "$ausgabe/installieren.log" 2>&1 ||
    fehler "the silent install failed: $(cat "$ausgabe/installieren.log")"
wineserver -w
for name in stoppfink.exe stoppfink-passwort.exe; do
    cmp -s "$bau_windows/$name" "$ziel/$name" || fehler "$name is not installed as built"
done
cmp -s "$(dirname "$0")/../../README.md" "$ziel/README.md" || fehler "the README is not installed"
[ -f "$ziel/deinstallieren.exe" ] || fehler "no uninstaller"
[ -f "$eintrag" ] || fehler "no Start-menu entry"
# The entry's working folder, as the link holds it (UTF-16, after a byte of
# its length that strings may read as a character).
strings -el "$eintrag" | grep -q '^.\?C:\\users\\Public\\Documents\\Stoppfink$' ||
    fehler "the entry does not start in the public documents: $(strings -el "$eintrag" | tr '\n' '|')"
[ -d "$c/users/Public/Documents/Stoppfink" ] || fehler "no folder for the settings"
wine reg query "$schluessel" > "$ausgabe/registriert.txt" 2>&1 || fehler "the uninstaller is not registered"
grep -q 'UninstallString.*deinstallieren.exe' "$ausgabe/registriert.txt" || fehler "no uninstall command"
cmp -s "$c/vorher-passwort" "$c/ProgramData/Stoppfink/passwort" ||
    fehler "the password setting was not taken over"
echo "ok   the silent install put both programs, the README, the Start-menu entry and the password in place"

# The users' settings stay; what the program brought goes.
printf 'x%.0s' $(seq 768) > "$c/users/Public/Documents/Stoppfink/Einstell.DAT"
env -u DISPLAY wine 'C:\Program Files\Stoppfink\deinstallieren.exe' /S > "$ausgabe/deinstallieren.log" 2>&1 ||
    fehler "the silent uninstall failed: $(cat "$ausgabe/deinstallieren.log")"
wineserver -w
# The uninstaller runs on from a copy of itself; wait until it is done.
for _ in $(seq 100); do
    [ -e "$ziel" ] || break
    sleep 0.1
done
[ -e "$ziel" ] && fehler "the program folder stayed: $(ls "$ziel")"
[ -e "$eintrag" ] && fehler "the Start-menu entry stayed"
[ -e "$c/ProgramData/Stoppfink" ] && fehler "the password setting stayed"
wine reg query "$schluessel" > /dev/null 2>&1 && fehler "the uninstaller stayed registered"
[ -f "$c/users/Public/Documents/Stoppfink/Einstell.DAT" ] || fehler "the uninstall removed the users' settings"
echo "ok   the silent uninstall removed the programs, the entry, the registration and the password, not the settings"

unzip -Z1 "$bau_windows/$zip" | sort > "$ausgabe/zip.txt"
printf '%s\n' Stoppfink/ Stoppfink/README.md Stoppfink/stoppfink-passwort.exe Stoppfink/stoppfink.exe | sort |
    diff - "$ausgabe/zip.txt" > /dev/null || fehler "the zip holds: $(tr '\n' ' ' < "$ausgabe/zip.txt")"
echo "ok   the portable zip holds both programs and the README"
