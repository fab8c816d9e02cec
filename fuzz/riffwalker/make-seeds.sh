#!/usr/bin/env bash
# The RIFF walker starts from the same small AVI files as the re-compressor's open.
exec "$(dirname "$0")/../aviopen/make-seeds.sh" "$@"
