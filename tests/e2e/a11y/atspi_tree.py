# SPDX-License-Identifier: GPL-3.0-or-later
"""Reading a running program's accessibility tree from the AT-SPI registry (python3-pyatspi).

The checks of tests/e2e/a11y import it: find the application by name, walk its tree, find a node
by its role and name, and wait for a condition while the program runs on.
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(condition, seconds=30.0):
    """Calls condition until it returns something true; that value, or None once time is up."""
    end = time.monotonic() + seconds
    while True:
        # Events (listen) arrive through the main loop.
        while GLib.MainContext.default().iteration(False):
            pass
        try:
            value = condition()
        except Exception:  # a node that went away while it was read
            value = None
        if value:
            return value
        if time.monotonic() > end:
            return None
        time.sleep(0.1)


def application(name, seconds=30.0):
    """The application called `name` on the desktop, once it has shown a window."""

    def found():
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name and app.get_child_count() > 0:
                return app
        return None

    return wait_for(found, seconds)


def role(node):
    return node.get_role_name()


def states(node):
    state_set = node.get_state_set()
    return {Atspi.StateType(s).value_nick for s in state_set.get_states()}


def walk(node, depth=0):
    """Every node under `node` (itself first) with its depth."""
    yield node, depth
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child, depth + 1)


def describe(node):
    return "%s %r (%r)" % (role(node), node.get_name(), node.get_description())


def dump(node):
    return "\n".join("  " * depth + describe(n) for n, depth in walk(node))


def find(root, role_name, name=None, name_prefix=None):
    """The first node under `root` with that role and name (or name beginning), or None."""
    for node, _ in walk(root):
        if role(node) != role_name:
            continue
        node_name = node.get_name()
        if name is not None and node_name != name:
            continue
        if name_prefix is not None and not node_name.startswith(name_prefix):
            continue
        return node
    return None


def value(node):
    v = node.get_value_iface() if hasattr(node, "get_value_iface") else None
    if v is None:
        v = node
    return v.get_current_value(), v.get_minimum_value(), v.get_maximum_value()


def do_action(node, action_name):
    for i in range(node.get_n_actions()):
        if node.get_action_name(i) == action_name:
            return node.do_action(i)
    fail("%s offers no action %r (it offers %r)" % (
        describe(node), action_name, [node.get_action_name(i) for i in range(node.get_n_actions())]))


class Events:
    """Records the events of the given types (say "object:property-change:accessible-name") as
    (type, role, name, detail) tuples, from the moment it is made."""

    def __init__(self, *types):
        self.seen = []
        self._listener = Atspi.EventListener.new(self._record)
        for event_type in types:
            self._listener.register(event_type)

    def _record(self, event):
        try:
            source = event.source
            self.seen.append((event.type, role(source), source.get_name(), event.any_data))
        except Exception:  # the source went away meanwhile
            self.seen.append((event.type, None, None, None))
