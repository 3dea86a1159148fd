#!/bin/sh
# Takes the screenshots listed in the metainfo file: plays a scripted visit
# without a window and keeps four of its screens, enlarged by 5 across and
# 6 down (1600x1200, the 4:3 shape of the screen) with whole pixels.
#
#   sh tools/desktop/make_screenshots.sh [BUILD_DIR]
#
# BUILD_DIR (default build) must hold a built game; needs ImageMagick.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
out=$here/dist/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%s' 'ann<Space>lee<Enter> x <wait 200> <Down><Enter> 2n 11 <Esc> x n <Up><Enter>' >"$work/keys"
status=0
HOME="$work" XDG_CONFIG_HOME="$work/config" "$build/game/zub" --headless --keys "$work/keys" \
  --capture "$work/shots" --data-dir "$work/game" >/dev/null || status=$?
[ "$status" = 0 ] || { echo "make_screenshots: the visit ended with status $status, not 0" >&2; exit 1; }

# The screens by their number in the visit.
keep() {
  convert "$work/shots/$1" -filter point -resize '1600x1200!' -strip "$out/$2.png"
  echo "$out/$2.png"
}
mkdir -p "$out"
keep 0009-launcher.png house
keep 0010-launcher.png menu
keep 0015-gapz.png gapzo
keep 0017-launcher.png certificate
