# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the end-to-end scripts that look at pictures with ImageMagick.
# colour_box [-not] COLOUR [CONVERT-OPTIONS...] < PICTURE: the box around the pixels of COLOUR
# (within 25 %; with -not, of every other colour) in the picture on standard input, after the
# options (a crop, say), as "W H X Y"; "0 0 0 0" when there are none.
colour_box() {
  local keep=(-fill black +opaque) mark=(-fill white -opaque)
  if [ "$1" = -not ]; then
    keep=(-fill white +opaque) mark=(-fill black -opaque)
    shift
  fi
  local colour=$1
  shift
  convert - "$@" +repage -fuzz 25% "${keep[@]}" "$colour" "${mark[@]}" "$colour" -depth 8 txt:- 2>/dev/null |
    awk -F'[,: ]+' '/#FFFFFF/ {
        if (n++ == 0) { x0 = x1 = $1; y0 = y1 = $2 }
        if ($1 < x0) x0 = $1; if ($1 > x1) x1 = $1; if ($2 < y0) y0 = $2; if ($2 > y1) y1 = $2
      }
      END { if (n) print x1 - x0 + 1, y1 - y0 + 1, x0, y0; else print 0, 0, 0, 0 }'
}
