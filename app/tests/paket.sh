#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The Debian package made by CPack from this build tree holds the installed
# files, names the dependencies that no library link shows, and those of the
# network view that dpkg-shlibdeps finds.
#
# usage: paket.sh BUILD-TREE OUTPUT-FOLDER APP-ID
set -euo pipefail

# shellcheck source=e2e_gemeinsam.sh
. "$(dirname "$0")/e2e_gemeinsam.sh"
baum=$(readlink -f "$1")
ausgabe_anlegen "$2"
id=$3

brauche cpack dpkg-deb
(cd "$arbeit" && cpack -G DEB --config "$baum/CPackConfig.cmake" -B "$ausgabe" > "$ausgabe/cpack.log" 2>&1) ||
    fehler "cpack failed: $(tail -n 5 "$ausgabe/cpack.log")"
paket=$(ls "$ausgabe"/stoppfink_*.deb)
dpkg-deb -c "$paket" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' | sort > "$ausgabe/inhalt.txt"
for datei in /usr/bin/stoppfink /usr/bin/stoppfink-passwort /usr/share/stoppfink/sounds/signal1.wav \
    /usr/share/stoppfink/sounds/signal2.wav /usr/share/stoppfink/sounds/signal3.wav \
    "/usr/share/applications/$id.desktop" "/usr/share/metainfo/$id.metainfo.xml" \
    "/usr/share/icons/hicolor/scalable/apps/$id.svg" "/usr/share/icons/hicolor/32x32/apps/$id.png" \
    /usr/share/man/man1/stoppfink.1 /usr/share/man/man1/stoppfink-passwort.1 /usr/libexec/stoppfink-pruefen; do
    grep -qx "$datei" "$ausgabe/inhalt.txt" || fehler "the package lacks $datei"
done
# The helper is setgid only once postinst has given it its group: in the
# archive it is root's, and a setgid bit there would give it root's group.
modus=$(dpkg-deb -c "$paket" | awk '$6 == "./usr/libexec/stoppfink-pruefen" {print $1, $2}')
[ "$modus" = "-rwxr-xr-x root/root" ] || fehler "the helper in the package is '$modus'"
grep -qE '^/usr/lib(/[a-z0-9_-]+)?/stoppfink/netzansicht\.so$' "$ausgabe/inhalt.txt" ||
    fehler "the package lacks the network view's module"
echo "ok   the package holds the installed files"

abhaengig=$(dpkg-deb -f "$paket" Depends)
echo "Depends: $abhaengig"
for paket_name in libqt6widgets6 libcanberra0 fonts-liberation sound-theme-freedesktop libcanberra-pulse \
    qt6-qpa-plugins qt6-wayland; do
    echo "$abhaengig" | grep -q "$paket_name" || fehler "the package does not depend on $paket_name"
done
# The network view's libraries, which dpkg-shlibdeps finds in the links of
# its module (the program itself links none of them): named as packages of
# their own, not as part of another name.
namen=$(echo "$abhaengig" | tr ',|' '\n\n' | awk '{print $1}')
for paket_name in libqt6httpserver6 libqt6websockets6 libqrencode4; do
    echo "$namen" | grep -qx "$paket_name" || fehler "the package does not depend on $paket_name"
done
echo "ok   the package names its dependencies"

beschreibung=$(dpkg-deb -f "$paket" Description)
case "$beschreibung" in
*";"*) fehler "the description is mangled: $beschreibung" ;;
esac
echo "$beschreibung" | grep -q "“Los”" || fehler "the description lacks “Los”: $beschreibung"
echo "ok   the description reads as written"

# The package's scripts, tried on stand-ins: a setting of their own, and
# tools that record what they are asked to do instead of changing the
# machine's groups and dpkg's database.
mkdir "$arbeit/steuer" "$arbeit/werkzeug"
dpkg-deb -e "$paket" "$arbeit/steuer"
for skript in postinst postrm; do
    [ -x "$arbeit/steuer/$skript" ] || fehler "the package has no $skript"
done
einstellung=$(grep -o '"/[^"]*passwort"' "$arbeit/steuer/postrm" | head -n 1 | tr -d '"')
[ -n "$einstellung" ] || fehler "postrm does not name the password setting"
aufrufe="$arbeit/aufrufe.txt"
for werkzeug in groupadd chgrp dpkg-statoverride getent; do
    # getent knows no group, dpkg-statoverride --list no entry: the first installation.
    printf '#!/bin/sh\necho "%s $*" >> "%s"\ncase "$1" in --list|group) exit 1 ;; esac\n' \
        "$werkzeug" "$aufrufe" > "$arbeit/werkzeug/$werkzeug"
    chmod +x "$arbeit/werkzeug/$werkzeug"
done
mkdir "$arbeit/etc"
ersatz="$arbeit/etc/passwort"
for skript in postinst postrm; do
    sed "s|$einstellung|$ersatz|g" "$arbeit/steuer/$skript" > "$arbeit/$skript"
done
in_probe() { PATH="$arbeit/werkzeug:$PATH" sh "$@"; }

# A setting from before, readable by all, is kept from other accounts.
touch "$ersatz"
chmod 0644 "$ersatz"
in_probe "$arbeit/postinst" configure
# The helper where this tree installs it: /usr/libexec for a tree configured for /usr.
for aufruf in "groupadd --system stoppfink" \
    "dpkg-statoverride --update --add root stoppfink 2755 /.*libexec/stoppfink-pruefen"; do
    grep -qx "$aufruf" "$aufrufe" || fehler "postinst did not call: $aufruf ($(tr '\n' ';' < "$aufrufe"))"
done
if [ "$(id -u)" = 0 ]; then
    grep -qxF "chgrp stoppfink $ersatz" "$aufrufe" || fehler "postinst did not give the setting its group"
    [ "$(stat -c %a "$ersatz")" = 640 ] || fehler "postinst left the setting $(stat -c %a "$ersatz")"
fi
echo "ok   postinst makes the group, makes the helper setgid and mends an old setting"

# The password setting, which no package file holds, goes with a purge and
# stays with a remove.
: > "$aufrufe"
in_probe "$arbeit/postrm" remove
[ -e "$ersatz" ] || fehler "a remove deleted the password setting"
[ -s "$aufrufe" ] && fehler "a remove changed more: $(tr '\n' ';' < "$aufrufe")"
in_probe "$arbeit/postrm" purge
[ -e "$ersatz" ] && fehler "a purge left the password setting behind"
[ -d "$arbeit/etc" ] && fehler "a purge left the setting's empty folder behind"
echo "ok   a purge removes the password setting, a remove keeps it"
