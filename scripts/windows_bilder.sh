#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Makes the Windows program's pictures from the project's own drawings in
# resources/bilder, as the Linux build renders them (its bildwandler): the
# button pictures as 32-bit BMP with alpha (at 1, 2 and 4 times their size), the program icon as ICO with
# 16, 32 and 64 pixels. The results are committed in windows/resources, as a
# cross build has no SVG renderer; run this again after a drawing changed.
#
# usage: sh scripts/windows_bilder.sh LINUX-BUILD-TREE
set -eu
baum=${1:?usage: windows_bilder.sh LINUX-BUILD-TREE}
wandler="$baum/resources/bildwandler"
[ -x "$wandler" ] || { echo "no $wandler: build the Linux tree first" >&2; exit 1; }
command -v convert > /dev/null || { echo "ImageMagick's convert is needed" >&2; exit 1; }
wurzel=$(cd "$(dirname "$0")/.." && pwd)
ziel="$wurzel/windows/resources"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Raw RGBA (width, height as 32-bit little endian, then the rows top down)
# to a bottom-up 32-bit BI_RGB bitmap, alpha in the fourth byte.
bmp() {
    python3 - "$1" "$2" << 'PY'
import struct, sys
roh = open(sys.argv[1], 'rb').read()
b, h = struct.unpack('<II', roh[:8])
zeilen = [roh[8 + y * b * 4: 8 + (y + 1) * b * 4] for y in range(h)]
pixel = bytearray()
for zeile in reversed(zeilen):
    for i in range(0, len(zeile), 4):
        r, g, bl, a = zeile[i:i + 4]
        pixel += bytes((bl, g, r, a))
kopf = struct.pack('<IiiHHIIiiII', 40, b, h, 1, 32, 0, len(pixel), 3780, 3780, 0, 0)
datei = struct.pack('<2sIHHI', b'BM', 14 + len(kopf) + len(pixel), 0, 0, 14 + len(kopf))
open(sys.argv[2], 'wb').write(datei + kopf + pixel)
PY
}

# Once, twice and four times the size: a form scaled for the screen's dpi or
# the projector view draws the picture from the next larger one.
for bild in start:20 beenden:16 abbrechen:16 beenden-speichern:16; do
    name=${bild%%:*}
    groesse=${bild#*:}
    for faktor in 1 2 4; do
        endung=$([ "$faktor" = 1 ] && echo "" || echo "@${faktor}x")
        "$wandler" "$wurzel/resources/bilder/$name.svg" "$tmp/$name.rgba" $((groesse * faktor))
        bmp "$tmp/$name.rgba" "$ziel/$name$endung.bmp"
    done
done
for g in 16 32 48 64; do
    "$wandler" "$wurzel/resources/bilder/stoppfink.svg" "$tmp/symbol$g.png" $g
done
convert "$tmp/symbol16.png" "$tmp/symbol32.png" "$tmp/symbol48.png" "$tmp/symbol64.png" "$ziel/stoppfink.ico"
echo "pictures in $ziel"
