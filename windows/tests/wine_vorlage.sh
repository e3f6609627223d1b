#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Makes the Wine prefix the Windows tests copy, once: a new prefix, settled,
# with the fonts of Debian's fonts-wine where Wine's programs look for them
# (Debian's Wine does not see them itself: group boxes clip their captions and
# caption buttons show as letters without them).
#
# usage: wine_vorlage.sh FOLDER
set -euo pipefail
ziel=$1
command -v wine > /dev/null 2>&1 || {
    echo "skip: wine is not installed"
    exit 77
}
[ -f "$ziel/fertig" ] && exit 0
rm -rf "$ziel"
mkdir -p "$(dirname "$ziel")"
export WINEPREFIX="$ziel" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# No display: the prefix needs none, and no window of wineboot's may appear.
env -u DISPLAY -u WAYLAND_DISPLAY wineboot -i > "$ziel.log" 2>&1 || {
    tail -n 20 "$ziel.log"
    exit 1
}
wineserver -w
if [ -d /usr/share/wine/fonts ]; then
    cp /usr/share/wine/fonts/*.ttf "$ziel/drive_c/windows/Fonts/" 2> /dev/null || true
fi
touch "$ziel/fertig"
echo "prefix ready in $ziel"
