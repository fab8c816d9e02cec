# SPDX-License-Identifier: GPL-3.0-or-later
"""Squeezel through the accessibility bus, driven with xdotool as a user would: the window and
its menus have names; every control of the compression settings dialog has a role and a name;
during the save the gauge, a progress bar named Progress, reports its value as it changes.

Usage: squeezel.py SQUEEZEL SOURCE TARGET"""
import os
import subprocess
import sys

import atspi_tree as t

squeezel, source, target = sys.argv[1:4]


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def window_named(title):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                          capture_output=True, text=True).stdout.split()


# The roles that are controls (each needs a name); containers and texts need none.
CONTROL_ROLES = {"push button", "check box", "radio button", "combo box", "spin button", "text",
                 "slider", "toggle button", "menu", "menu item", "check menu item", "page tab"}

program = subprocess.Popen([squeezel])
try:
    app = t.application("Squeezel")
    if app is None:
        t.fail("no application Squeezel on the accessibility bus")
    window = t.wait_for(lambda: t.find(app, "frame", "Squeezel"))
    if window is None:
        t.fail("no frame Squeezel:\n" + t.dump(app))
    for name in ("File", "Options", "About"):
        if t.wait_for(lambda: t.find(window, "menu item", name)) is None:
            t.fail("no menu %r:\n%s" % (name, t.dump(window)))

    events = t.Events("object:property-change:accessible-value")
    # File, Open, Compress, Save ...: the source, then the settings dialog.
    xdotool("search", "--sync", "--onlyvisible", "--name", "^Squeezel$", "windowactivate", "--sync")
    xdotool("key", "alt+f")
    t.wait_for(lambda: t.find(app, "menu item", name_prefix="Open, Compress"))
    xdotool("key", "Return")
    if not t.wait_for(lambda: window_named("Open")):
        t.fail("the open dialog did not appear")
    xdotool("type", "--delay", "5", source)
    xdotool("key", "Return")
    dialog = t.wait_for(lambda: t.find(app, "dialog", "Compression Options"))
    if dialog is None:
        t.fail("no dialog Compression Options:\n" + t.dump(app))
    t.wait_for(lambda: t.find(dialog, "push button", "OK"))
    unnamed = [t.describe(n) for n, _ in t.walk(dialog)
               if t.role(n) in CONTROL_ROLES and not n.get_name().strip() and "showing" in t.states(n)]
    if unnamed:
        t.fail("controls of the settings dialog without a name: %s\n%s" % (unnamed, t.dump(dialog)))
    xdotool("key", "Return")
    if not t.wait_for(lambda: window_named("Save As")):
        t.fail("the save dialog did not appear")
    xdotool("type", "--delay", "5", target)
    xdotool("key", "Return")

    def gauge_reported():
        values = [e for e in events.seen if e[1] == "progress bar" and e[2] == "Progress"]
        return values if os.path.exists(target) and values else None

    values = t.wait_for(gauge_reported, 120)
    if not values:
        t.fail("the gauge reported no value during the save: %r" % events.seen)
    print("ok: Squeezel's window, settings dialog and gauge read through AT-SPI (%d values)" % len(values))
finally:
    program.terminate()
    program.wait(30)
