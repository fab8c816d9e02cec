#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The RIFF walker starts from the same small AVI files as the re-compressor's open.
exec "$(dirname "$0")/../aviopen/make-seeds.sh" "$@"
