#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole-screen capture as whole processes, under the X server this runs in
# (tests/e2e/with-x.sh): `grabwell --capture root --output FILE` against `xwd -root`,
# `import -window root`, `scrot` and `maim` (those installed), each writing a new file, started
# and waited for the same way; medians of GW_BENCH_RUNS runs (15; 5 for those over a second)
# after two unmeasured ones.
# Uncompressed files (bitmap, xwd) are compared with ours as a bitmap, PNG files with ours as PNG.
# Beside them, in the same server, our grab inside a running process against a bare
# XShmGetImage (bench/bitmap's grab_bench). The screen shows a photograph-like picture (a
# fractal plasma), so PNG has real work to do.
#   whole-process.sh BUILD
set -euo pipefail
build=${1:?build folder}
runs=${GW_BENCH_RUNS:-15}
work=$(mktemp -d "${TMPDIR:-/tmp}/gw-whole.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
size=$(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p')
convert -size "$size" plasma:fractal -blur 0x1 "$work/screen.png"
# display sets the root window's background and then ends with status 1.
display -window root "$work/screen.png" || true

# median_ms FILE COMMAND...: runs COMMAND (which writes FILE) twice unmeasured, then $runs times
# (5 for a command whose runs take over a second), removing FILE before each run; prints the
# median of the wall times in ms.
median_ms() {
  local file=$1 start end i n=$((runs + 2))
  shift
  local times=()
  for ((i = 1; i <= n; i++)); do
    rm -f "$file"
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; echo -1; return; }
    end=$(date +%s%N)
    [ -s "$file" ] || { echo "wrote nothing: $*" >&2; echo -1; return; }
    [ "$i" -eq 1 ] && [ $((end - start)) -gt 1000000000 ] && [ "$runs" -gt 5 ] && n=7
    [ "$i" -gt 2 ] && times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.2f\n", a[int((NR+1)/2)]/1000}'
}

grabwell="$build/grabwell/grabwell"
echo "screen $size, load $(cut -d' ' -f1-3 /proc/loadavg)"
ours_bmp=$(median_ms "$work/ours.bmp" "$grabwell" --capture root --output "$work/ours.bmp")
ours_png=$(median_ms "$work/ours.png" "$grabwell" --capture root --output "$work/ours.png")
printf '  %-40s %9.2f ms\n' "grabwell --capture root --output .bmp" "$ours_bmp" "grabwell --capture root --output .png" \
  "$ours_png"
peer() { # NAME FORM FILE COMMAND...: times a peer and prints it with its ratio to ours
  local name=$1 form=$2 file=$3 ms ours
  shift 3
  command -v "$1" >/dev/null || { printf '  %-40s (not installed)\n' "$name"; return; }
  ms=$(median_ms "$file" "$@")
  ours=$ours_bmp
  [ "$form" = png ] && ours=$ours_png
  awk -v n="$name" -v p="$ms" -v o="$ours" -v f="$form" \
    'BEGIN {printf "  %-40s %9.2f ms  %5.2fx ours (%s)\n", n, p, p / o, f}'
}
peer "xwd -root" bmp "$work/root.xwd" xwd -root -silent -out "$work/root.xwd"
peer "import -window root (.bmp)" bmp "$work/import.bmp" import -window root "$work/import.bmp"
peer "scrot (.bmp)" bmp "$work/scrot.bmp" scrot "$work/scrot.bmp"
peer "maim (.bmp)" bmp "$work/maim.bmp" maim -f bmp "$work/maim.bmp"
peer "import -window root (.png)" png "$work/import.png" import -window root "$work/import.png"
peer "scrot (.png)" png "$work/scrot.png" scrot "$work/scrot.png"
peer "maim (.png)" png "$work/maim.png" maim -f png "$work/maim.png"
echo "  (ratios: the peer's time over ours; above 1 ours is faster)"

# In the process: our grab against the bare read, in the same server.
grab_bench="$build/bench/bitmap/grab_bench"
if [ -x "$grab_bench" ]; then
  { "$grab_bench" --benchmark_filter='^(grab_only|bare_shm_get_image)/' --benchmark_repetitions=7 \
    --benchmark_report_aggregates_only=true 2>&1 || true; } | sed 's/\x1b\[[0-9;]*m//g' |
    awk '$1 ~ /_median$/ {n=$1; sub("/real_time_median", "", n); t[n]=$2; printf "  in process: %-32s %9s %s\n", n, $2, $3}
      END {if (t["bare_shm_get_image"] > 0) printf "  in process: grab_only / bare_shm_get_image = %.2f\n", t["grab_only"] / t["bare_shm_get_image"]}'
fi
echo "  load after: $(cut -d' ' -f1-3 /proc/loadavg)"
