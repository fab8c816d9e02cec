#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# A notification server and a file manager that record what they are asked, on the session bus
# of the test (DBUS_SESSION_BUS_ADDRESS). Each call is one JSON line in the log:
#   {"call": "Notify", "args": [...]} or {"call": "ShowItems", "args": [...]}
# The notification server's own test interface (io.github.grabwell.Test, same path) lets the
# test take a notice's action as a user would: InvokeAction(id, key) emits ActionInvoked and then
# NotificationClosed, as servers do.
#   recording-desktop.py LOG [--notifications] [--no-actions] [--file-manager] [--hold FILE]
# --hold FILE answers GetCapabilities only once FILE exists (a server that is slow to answer).
import json
import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NOTIFICATIONS = "org.freedesktop.Notifications"
FILE_MANAGER = "org.freedesktop.FileManager1"
TEST = "io.github.grabwell.Test"


def plain(value):
    if isinstance(value, (dbus.Array, list)):
        return [plain(v) for v in value]
    if isinstance(value, (dbus.Dictionary, dict)):
        return {str(k): plain(v) for k, v in value.items()}
    if isinstance(value, (dbus.String, str)):
        return str(value)
    if isinstance(value, (dbus.Boolean, bool)):
        return bool(value)
    return int(value)


class Log:
    def __init__(self, path):
        self.file = open(path, "a", encoding="utf-8")

    def record(self, call, *args):
        self.file.write(json.dumps({"call": call, "args": [plain(a) for a in args]}) + "\n")
        self.file.flush()


class Notifications(dbus.service.Object):
    def __init__(self, bus, log, actions, hold):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.log = log
        self.actions = actions
        self.hold = hold
        self.next_id = 1

    @dbus.service.method(NOTIFICATIONS, out_signature="as", async_callbacks=("reply", "error"))
    def GetCapabilities(self, reply, error):
        capabilities = ["body"] + (["actions"] if self.actions else [])
        if not self.hold:
            reply(capabilities)
            return

        def answer_once_released():
            if not os.path.exists(self.hold):
                return True
            reply(capabilities)
            return False

        GLib.timeout_add(20, answer_once_released)

    @dbus.service.method(NOTIFICATIONS, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        self.log.record("Notify", app, replaces, icon, summary, body, actions, hints, timeout)
        self.next_id += 1
        return self.next_id - 1

    @dbus.service.method(NOTIFICATIONS, in_signature="u")
    def CloseNotification(self, id):
        self.NotificationClosed(id, 3)

    @dbus.service.method(NOTIFICATIONS, out_signature="ssss")
    def GetServerInformation(self):
        return ("recording", "grabwell-tests", "1", "1.2")

    @dbus.service.signal(NOTIFICATIONS, signature="us")
    def ActionInvoked(self, id, key):
        pass

    @dbus.service.signal(NOTIFICATIONS, signature="uu")
    def NotificationClosed(self, id, reason):
        pass

    @dbus.service.method(TEST, in_signature="us")
    def InvokeAction(self, id, key):
        self.ActionInvoked(id, key)
        self.NotificationClosed(id, 2)


class FileManager(dbus.service.Object):
    def __init__(self, bus, log):
        super().__init__(bus, "/org/freedesktop/FileManager1")
        self.log = log

    @dbus.service.method(FILE_MANAGER, in_signature="ass")
    def ShowItems(self, uris, startup):
        self.log.record("ShowItems", uris, startup)

    @dbus.service.method(FILE_MANAGER, in_signature="ass")
    def ShowFolders(self, uris, startup):
        self.log.record("ShowFolders", uris, startup)


def main():
    args = sys.argv[1:]
    log = Log(args[0])
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    kept = []
    hold = args[args.index("--hold") + 1] if "--hold" in args else None
    # The objects first, then the names: once a name has an owner, it answers.
    if "--notifications" in args:
        kept.append(Notifications(bus, log, "--no-actions" not in args, hold))
        kept.append(dbus.service.BusName(NOTIFICATIONS, bus, do_not_queue=True))
    if "--file-manager" in args:
        kept.append(FileManager(bus, log))
        kept.append(dbus.service.BusName(FILE_MANAGER, bus, do_not_queue=True))
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
