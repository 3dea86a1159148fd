#!/usr/bin/env bash
# Installs a Zub Debian package with apt-get, plays a visit with the
# installed /usr/bin/zub as a user would (from another folder, a fresh home),
# checks what the visit left in the game folder, removes the package and
# checks that none of its files is left.  Needs root.
#
#   bash scripts/package-test.sh build/zub_0.1.0_amd64.deb
set -euo pipefail
deb=$(realpath "$1")
fail() { echo "package test: $*" >&2; exit 1; }
[ "$(id -u)" = 0 ] || fail "needs root (apt-get install)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
dpkg -L zub > "$work/files"

mkdir "$work/home" "$work/elsewhere"
printf 'ann<Space>lee<Enter> x <wait 200> <Down><Enter> 2n 11 <Esc> x y x x <Up><Enter>' > "$work/elsewhere/keys.txt"
status=0
(cd "$work/elsewhere" &&
  env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" \
    /usr/bin/zub --headless --keys keys.txt > "$work/visit.txt" 2>&1) || status=$?
[ $status = 0 ] || { cat "$work/visit.txt"; fail "the visit ended with status $status"; }
game=$work/home/.local/share/zub
tail -c 3 "$game/out.dat" | grep -q 4 || fail "no Quit in $game/out.dat"
grep -q ',Ann,Lee,Gapzo,' "$game/records.csv" || fail "no record of the visit in $game/records.csv"
certificates="$work/home/Documents/Zub certificates"
ls "$certificates"/*-Ann-Lee.pdf >/dev/null || fail "no certificate in $certificates"
echo "package test: the installed zub played a visit; $(ls "$game" | tr '\n' ' ')"

DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq zub >/dev/null
left=0
while read -r path; do
  if [ -e "$path" ] && [ ! -d "$path" ]; then echo "left behind: $path" >&2; left=1; fi
done < "$work/files"
for d in /usr/share/zub /usr/share/doc/zub; do
  if [ -e "$d" ]; then echo "left behind: $d" >&2; left=1; fi
done
[ $left = 0 ] || fail "files of the package are left after apt-get remove"
echo "package test: apt-get remove left none of the package's $(grep -c . "$work/files") paths"
