#!/bin/sh
# Checks a desktop integration file the way desktops and distributions do:
#
#   sh dist/check.sh desktop|metainfo|man|icons FILE
#
# Any warning fails the check.  Exit status 77 (a skipped test for ctest)
# when the checking tool is not installed.
set -u
kind=$1
file=$2

need() {
  command -v "$1" >/dev/null 2>&1 && return 0
  echo "$1 is not installed (package $2); check skipped"
  exit 77
}

case $kind in
desktop)
  need desktop-file-validate desktop-file-utils
  # It prints errors, warnings and hints, and fails only on errors.
  out=$(desktop-file-validate "$file" 2>&1)
  status=$?
  ;;
metainfo)
  need appstreamcli appstream
  # Fails on errors and warnings; its remarks on a file that passes are not shown.
  out=$(appstreamcli validate --no-net "$file" 2>&1)
  status=$?
  [ $status = 0 ] && out=
  ;;
man)
  need man man-db
  # Everything on the error stream is a warning of groff or of man.
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=all -l "$file" 2>&1 >/dev/null)
  status=$?
  ;;
icons)
  need python3 python3
  out=$(python3 "$(dirname "$0")/../tools/desktop/make_icons.py" --check --out "$file" 2>&1)
  status=$?
  ;;
*)
  echo "check.sh: unknown kind '$kind'" >&2
  exit 2
  ;;
esac

if [ $status != 0 ] || [ -n "$out" ]; then
  printf '%s\n' "$out"
  echo "check.sh: $file fails the $kind check"
  exit 1
fi
echo "$file: $kind check passed"
