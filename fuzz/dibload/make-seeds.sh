#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The same starting corpus as the bitmap reader's.
exec "$(dirname "$0")/../bitmapreader/make-seeds.sh" "$@"
