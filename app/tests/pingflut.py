#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""
A client that floods the hall view's stream with WebSocket pings and never
reads the pongs: CONNECTIONS connections, spread over the loopback addresses
127.0.1.1, 127.0.1.2, ... (at most PER_ADDRESS each, so that the view's
limits per address do not simply turn most of them away), for SECONDS. A
connection the view drops is opened again at once, as an attacker would.

usage: pingflut.py HOST:PORT CONNECTIONS PER_ADDRESS SECONDS
Prints how many connections were opened and how many bytes were sent.
"""
import base64
import os
import select
import socket
import sys
import time

ziel, anzahl, je_adresse, sekunden = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
host, port = ziel.rsplit(":", 1)
port = int(port)

# Masked pings with the most a control frame holds, many to one send.
PING = (b"\x89" + bytes([0x80 | 125]) + b"\x11\x22\x33\x44" + b"p" * 125) * 64


def oeffnen(nummer):
    quelle = "127.0.1.%d" % (nummer // je_adresse + 1)
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.bind((quelle, 0))
    s.settimeout(5)
    s.connect((host, port))
    schluessel = base64.b64encode(os.urandom(16)).decode()
    s.sendall(("GET /strom HTTP/1.1\r\nHost: %s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n" % (ziel, schluessel)).encode())
    antwort = b""
    while b"\r\n\r\n" not in antwort:
        stueck = s.recv(4096)
        if not stueck:
            raise ConnectionError("closed during the handshake")
        antwort += stueck
    if b" 101 " not in antwort.split(b"\r\n", 1)[0]:
        raise ConnectionError(antwort.split(b"\r\n", 1)[0].decode(errors="replace"))
    # From here on nothing is read: the pongs pile up on the view's side.
    s.setblocking(False)
    return s


verbindungen = {}
geoeffnet = gesendet = abgewiesen = 0
ende = time.monotonic() + sekunden
while time.monotonic() < ende:
    for nummer in range(anzahl):
        if nummer not in verbindungen:
            try:
                verbindungen[nummer] = oeffnen(nummer)
                geoeffnet += 1
            except (OSError, ConnectionError):
                abgewiesen += 1
    _, schreibbar, _ = select.select([], list(verbindungen.values()), [], 0.05)
    for nummer, s in list(verbindungen.items()):
        if s not in schreibbar:
            continue
        try:
            gesendet += s.send(PING)
        except OSError:
            s.close()
            del verbindungen[nummer]
for s in verbindungen.values():
    s.close()
print("opened %d connections (%d refused), sent %d bytes" % (geoeffnet, abgewiesen, gesendet))
