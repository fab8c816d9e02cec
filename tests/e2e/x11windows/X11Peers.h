// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The X11 test helpers moved to tests/support; this name keeps older includes working.
#include "tests/support/X11Peers.h"
