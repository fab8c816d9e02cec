#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command (under tests/e2e/with-x.sh) on a session bus of its own, where the accessibility
# bus (at-spi-bus-launcher) and its registry (at-spi2-registryd) start on first use, and with
# Qt's accessibility on whether or not a screen reader runs. The checks read the trees with
# Debian's python3 and python3-pyatspi (atspi_tree.py), whatever python3 comes first on PATH.
set -euo pipefail
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export GW_PYTHON=/usr/bin/python3
export PYTHONPATH="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)${PYTHONPATH:+:$PYTHONPATH}"
exec dbus-run-session -- "$@"
