#!/usr/bin/env bash
# The same starting corpus as the bitmap reader's.
exec "$(dirname "$0")/../bitmapreader/make-seeds.sh" "$@"
