#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real programs' command line with no display at all: DISPLAY and WAYLAND_DISPLAY unset and
# the X platform forced, so a program that created its GUI before answering would abort instead
# of printing. Each case: program, expected status, the stream that must hold the pattern (the
# other stream must stay empty), the pattern, then the arguments. `with` holds variables set for
# the next cases, `out` where standard output goes.
set -uo pipefail
# The programs answer in their source language, English, whatever the machine's locale, except
# where a case below sets one.
export LC_ALL=C.UTF-8 LANGUAGE=
build=${GW_BUILD_DIR:?}
grabwell="$build/grabwell/grabwell"
squeezel="$build/squeezel/squeezel"
work=$(mktemp -d "${TMPDIR:-/tmp}/gw-cmdline.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
with=()
out=

check() {
  local program=$1 status=$2 stream=$3 pattern=$4; shift 4
  local got=0
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "${with[@]}" "$program" "$@" >"${out:-$work/out}" 2>"$work/err" \
    || got=$?
  [ -n "${out:-}" ] && : >"$work/out"
  local where="$work/out" other="$work/err"
  [ "$stream" = err ] && { where="$work/err"; other="$work/out"; }
  local what
  what="$(basename "$program") $*"
  if [ "$got" != "$status" ]; then
    echo "FAIL: $what: status $got, not $status"; cat "$work/out" "$work/err"; failures=$((failures + 1))
  elif ! grep -qE -- "$pattern" "$where"; then
    echo "FAIL: $what: std$stream lacks /$pattern/"; cat "$work/out" "$work/err"; failures=$((failures + 1))
  elif [ -s "$other" ]; then
    echo "FAIL: $what: wrote to the other stream:"; cat "$other"; failures=$((failures + 1))
  fi
}

for p in "$grabwell" "$squeezel"; do
  name=$(basename "$p")
  check "$p" 0 out "^$name 1\.0\$" --version
  check "$p" 0 out "^$name 1\.0\$" -v
  for h in --help -h '-?'; do
    # The program's name, not the path it was started by.
    check "$p" 0 out '^Usage: '"$name"' \[options\]' "$h"
  done
  check "$p" 0 out ' --version +Displays version' --help
  # --version wins over --help, wherever it stands.
  check "$p" 0 out "^$name 1\.0\$" --version --help
  check "$p" 0 out "^$name 1\.0\$" --help --version
  check "$p" 2 err "Unknown option 'bogus'" --bogus
  check "$p" 2 err '^Usage: ' --bogus
  check "$p" 2 err "Unknown option 'x'" -x
  # --help-all would promise Qt's options, which the help does not list.
  check "$p" 2 err "Unknown option 'help-all'" --help-all
  # Qt's own options, with their values, are left for the GUI application.
  check "$p" 0 out "^$name 1\.0\$" -platform offscreen --version
  check "$p" 0 out "^$name 1\.0\$" --platform=offscreen -style Fusion -reverse --version
  check "$p" 2 err "^$name: unknown option -evil\.avi" -evil.avi
  # Output that cannot be written is no success.
  out=/dev/full
  check "$p" 1 err "^$name: cannot write to standard output: No space left on device\$" --help
  check "$p" 1 err "^$name: cannot write to standard output: No space left on device\$" --version
  out=
  # Without a display the GUI says so in one line and ends with status 1, not Qt's abort.
  unset_line="^$name: cannot open the display \(DISPLAY and WAYLAND_DISPLAY are unset\)\$"
  check "$p" 1 err "$unset_line"
  with=(DISPLAY=:65533)
  check "$p" 1 err "^$name: cannot open the display :65533\$"
  check "$p" 1 err "^$name: cannot open the display :65532\$" -display :65532
  with=(QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$work/no-wayland")
  check "$p" 1 err "^$name: cannot open the display $work/no-wayland\$"
  with=()
  [ "$(wc -l <"$work/err")" = 1 ] || { echo "FAIL: $name: more than one line without a display"; cat "$work/err"; failures=$((failures + 1)); }
done
check "$squeezel" 1 err "^squeezel: cannot open the display \(DISPLAY and WAYLAND_DISPLAY are unset\)\$" movie.avi
check "$squeezel" 2 err "^squeezel: unknown option -evil\.avi; use -- before a file name that starts with -\$" -evil.avi
check "$squeezel" 2 err "^squeezel: unknown option -hx; use --" -hx
# After -- it is a file name: the program goes on to its window.
check "$squeezel" 1 err "^squeezel: cannot open the display" -- -evil.avi
check "$squeezel" 0 out "^squeezel 1\.0\$" -vh
check "$squeezel" 2 err "'file://elsewhere/movie\.avi' names no file on this machine" file://elsewhere/movie.avi
check "$squeezel" 0 out '^  file +The movie to open: AVI, Matroska/WebM, MP4/MOV,$' --help
check "$squeezel" 0 out '^ +MPEG-PS/TS, FLV, Ogg or WAV' --help
# Several files go into the window's queue: a display is needed.
check "$squeezel" 1 err "^squeezel: cannot open the display" a.avi b.avi
# The conversion without the window: listed, and its options refused without --preset before any
# display is looked for.
check "$squeezel" 0 out '^  --preset <name> ' --help
check "$squeezel" 0 out '^  --list-presets ' --help
check "$squeezel" 2 err "^squeezel: --output goes with --preset\.\$" --output b.avi a.avi
check "$squeezel" 2 err "^squeezel: --audio-track goes with --preset\.\$" --audio-track 2 a.avi
check "$squeezel" 2 err "^squeezel: --scale goes with --preset\.\$" --scale 80:60 a.avi
check "$squeezel" 0 out '^  --start <time> ' --help
check "$squeezel" 2 err "The file name is empty" ''
check "$grabwell" 2 err "Unexpected argument 'movie\.avi': no file" movie.avi
check "$grabwell" 2 err "Unexpected argument '--version': no file" -- --version
# The capture command: listed in the help, its wrong uses refused with status 2 before any display
# is looked for, a right one then failing for want of a display with status 1.
check "$grabwell" 0 out '^  --capture <root\|active\|region\|window> ' --help
check "$grabwell" 0 out '^  --output <FILE> ' --help
check "$grabwell" 2 err "^grabwell: --capture takes root, active, region or window, not 'screen'\$" --capture screen
check "$grabwell" 2 err "^Try 'grabwell --help'" --capture screen
check "$grabwell" 2 err "^grabwell: --output needs --capture\$" --output a.png
check "$grabwell" 2 err "Missing value after '--window'" --capture window --window
check "$grabwell" 2 err "not 'a\.jpg'" --capture root --output a.jpg
check "$grabwell" 2 err "^grabwell: --output and --clipboard" --capture=active --clipboard --output=a.png
check "$grabwell" 2 err "Unexpected argument 'extra'" --capture root extra
check "$grabwell" 1 err "^grabwell: cannot open the display \(DISPLAY and WAYLAND_DISPLAY are unset\)\$" --capture root --output "$work/x.png"
# Without --window or --region the user chooses on the screen: no refusal, the display is needed.
check "$grabwell" 1 err "^grabwell: cannot open the display" --capture window
check "$grabwell" 1 err "^grabwell: cannot open the display" --capture region --output "$work/x.png"
[ ! -e "$work/x.png" ] || { echo "FAIL: a capture without a display wrote a file"; failures=$((failures + 1)); }

# Under a German locale (made here, as locale-gen would, into a folder of the test's own) both
# programs answer in German, Qt's own words of the help and its complaints too; a user who puts
# English before German gets the texts as written.
mkdir -p "$work/locales"
if localedef -i de_DE -f UTF-8 "$work/locales/de_DE.UTF-8" 2>"$work/localedef" || [ -d "$work/locales/de_DE.UTF-8" ]; then
  with=(LOCPATH="$work/locales" LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 LANGUAGE=)
  check "$grabwell" 0 out '^Aufruf: grabwell \[Optionen\]$' --help
  check "$grabwell" 0 out '^Nimmt jedes Fenster auf dem Bildschirm auf\.$' --help
  check "$grabwell" 0 out '^  --capture <root\|active\|region\|window> +Nimmt ohne die Leiste auf und endet:' --help
  check "$squeezel" 0 out '^  Datei +Der zu öffnende Film: AVI,' --help
  check "$squeezel" 0 out '^  -v, --version +Zeigt Versionsinformation an\.$' --help
  check "$grabwell" 2 err "^grabwell: --capture nimmt root, active, region oder window, nicht „screen“\$" --capture screen
  check "$grabwell" 2 err "^„grabwell --help“ nennt die Optionen\.\$" --capture screen
  check "$squeezel" 2 err "^squeezel: unbekannte Option -evil\.avi; setzen Sie -- vor einen Dateinamen" -evil.avi
  check "$squeezel" 2 err "^squeezel: Unbekannte Option 'bogus'\.\$" --bogus
  check "$squeezel" 2 err "^squeezel: --start gehört zu --preset\.\$" --start 3 a.avi
  check "$grabwell" 2 err "^grabwell: Unerwartetes Argument „movie\.avi“: von der Befehlszeile wird keine Datei geöffnet\." movie.avi
  out=/dev/full
  check "$squeezel" 1 err "^squeezel: kann nicht in die Standardausgabe schreiben: " --help
  out=
  with=(LOCPATH="$work/locales" LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 LANGUAGE=en:de)
  check "$grabwell" 0 out '^Usage: grabwell \[options\]$' --help
  check "$squeezel" 2 err "^squeezel: Unknown option 'bogus'\.\$" --bogus
  with=()
else
  echo "FAIL: the German locale could not be made (package locales):"; cat "$work/localedef"; failures=$((failures + 1))
fi

[ "$failures" = 0 ] && echo "command line: ok"
exit $((failures > 0))
