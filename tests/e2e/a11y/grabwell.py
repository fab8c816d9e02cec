# SPDX-License-Identifier: GPL-3.0-or-later
"""Grabwell through the accessibility bus: every control of the strip and of the Holder has the
role and name that say what it is, and a description; the strip's controls take the focus; the
rolling list tells its new destination (name and value) when it rolls; Show Holder is pressed
through its action.

Usage: grabwell.py GRABWELL"""
import subprocess
import sys

import atspi_tree as t

program = subprocess.Popen([sys.argv[1]])
try:
    app = t.application("Grabwell")
    if app is None:
        t.fail("no application Grabwell on the accessibility bus")
    strip = t.wait_for(lambda: t.find(app, "push button", "Capture Picker") and app)
    if strip is None:
        t.fail("the strip shows no Capture Picker:\n" + t.dump(app))

    controls = [
        ("push button", "Set Window Picker"),
        ("push button", "Capture Picker"),
        ("push button", "Capture"),
        ("push button", "Capture (Inside frame)"),
        ("push button", "Repaint Selected"),
        ("push button", "Show Holder"),
        ("spin button", "Capture Destination: Holder"),
    ]
    for role, name in controls:
        node = t.find(app, role, name)
        if node is None:
            t.fail("no %s %r on the strip:\n%s" % (role, name, t.dump(app)))
        if not node.get_description():
            t.fail("%s has no description" % t.describe(node))
        if "focusable" not in t.states(node):
            t.fail("%s does not take the focus (%s)" % (t.describe(node), sorted(t.states(node))))

    # The rolling list rolls (its increase action, as Up does) and says where captures go now.
    events = t.Events("object:property-change:accessible-name", "object:property-change:accessible-value")
    roll = t.find(app, "spin button", "Capture Destination: Holder")
    current, low, high = t.value(roll)
    if (current, low, high) != (5.0, 0.0, 5.0):
        t.fail("the list's value is %r of %r..%r, not Holder's 5 of 0..5" % (current, low, high))
    t.do_action(roll, "Increase")

    def announced():
        names = [e for e in events.seen if e[0].endswith("accessible-name") and e[1] == "spin button"]
        values = [e for e in events.seen if e[0].endswith("accessible-value") and e[1] == "spin button"]
        return names and values and names[-1][2] == "Capture Destination: Clipboard"

    if not t.wait_for(announced):
        t.fail("the roll to Clipboard was not announced: %r" % events.seen)
    if t.value(roll)[0] != 0.0:
        t.fail("the list's value after the roll is %r, not Clipboard's 0" % (t.value(roll),))

    # The Holder, opened with Show Holder's press action.
    t.do_action(t.find(app, "push button", "Show Holder"), "Press")
    holder = t.wait_for(lambda: t.find(app, "frame", "Holder"))
    if holder is None:
        t.fail("Show Holder showed no Holder:\n" + t.dump(app))
    for role, name in [
        ("image", "Current Image"),
        ("text", "Frames per Second"),
        ("push button", "Next Image"),
        ("push button", "Previous Image"),
        ("menu item", "File"),
        ("menu item", "Make Movie"),
    ]:
        node = t.wait_for(lambda: t.find(holder, role, name))
        if node is None:
            t.fail("the Holder has no %s %r:\n%s" % (role, name, t.dump(holder)))
    print("ok: Grabwell's strip and Holder read through AT-SPI")
finally:
    program.terminate()
    program.wait(30)
