#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Listens as assistive technology does (AT-SPI) to the program called
# "stoppfink" for SECONDS: prints every text change of its widgets as
# "MONOTONIC-SECONDS text TEXT", and asks the registry for the program's
# window every 250 ms, printing "MONOTONIC-SECONDS frage MILLISECONDS" with
# how long the answer took. Writes "bereit" once it listens.
#
# With "namen", it asks nothing but hears every change of a name as well,
# "MONOTONIC-SECONDS name NAME". The event carries only the element, whose
# name is then asked for, as a screen reader does; a listener that times the
# texts does without that wait.
#
# With "baum", prints the program's tree once instead, an element a line:
# "DEPTH|ROLE|NAME|TEXT|ACTIONS".
#
# usage: hoerer.py SECONDS [namen]
#        hoerer.py baum

import sys
import time

import pyatspi
from gi.repository import GLib


def ausgeben(*teile):
    print("%.3f" % time.monotonic(), *teile, flush=True)


def anwendung():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        kind = desktop.getChildAtIndex(i)
        if kind is not None and kind.name == "stoppfink":
            return kind
    return None


def textWechsel(ereignis):
    try:
        if ereignis.host_application is None or ereignis.host_application.name != "stoppfink":
            return
        # The text the event brought, not the widget's text now: a listener
        # that falls behind must still hear each step.
        text = ereignis.any_data
        if not isinstance(text, str):
            text = ereignis.source.queryText().getText(0, -1)
        ausgeben("text", text)
    except Exception as fehler:  # a widget gone meanwhile
        ausgeben("fehler", repr(fehler))


def nameWechsel(ereignis):
    try:
        if ereignis.host_application is None or ereignis.host_application.name != "stoppfink":
            return
        name = ereignis.any_data
        if not isinstance(name, str):
            name = ereignis.source.name
        ausgeben("name", name)
    except Exception as fehler:
        ausgeben("fehler", repr(fehler))


def baumZeigen(element, tiefe=0):
    text = ""
    aktionen = ""
    try:
        text = element.queryText().getText(0, -1)
    except NotImplementedError:
        pass
    try:
        aktion = element.queryAction()
        aktionen = ",".join(aktion.getName(i) for i in range(aktion.nActions))
    except NotImplementedError:
        pass
    print("%d|%s|%s|%s|%s" % (tiefe, element.getRoleName(), element.name, text, aktionen), flush=True)
    for i in range(element.childCount):
        kind = element.getChildAtIndex(i)
        if kind is not None:
            baumZeigen(kind, tiefe + 1)


def fragen():
    beginn = time.monotonic()
    try:
        app = anwendung()
        if app is not None and app.childCount > 0:
            app.getChildAtIndex(0).name
            ausgeben("frage", "%.0f" % ((time.monotonic() - beginn) * 1000))
    except Exception as fehler:
        ausgeben("fehler", repr(fehler))
    return True


def main():
    if sys.argv[1] == "baum":
        app = anwendung()
        if app is None:
            sys.exit("no program called stoppfink")
        baumZeigen(app)
        return
    sekunden = float(sys.argv[1])
    pyatspi.Registry.registerEventListener(textWechsel, "object:text-changed:insert")
    if sys.argv[2:] == ["namen"]:
        pyatspi.Registry.registerEventListener(nameWechsel, "object:property-change:accessible-name")
    else:
        GLib.timeout_add(250, fragen)
    GLib.timeout_add(int(sekunden * 1000), lambda: pyatspi.Registry.stop())
    GLib.idle_add(lambda: ausgeben("bereit") and False)
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
