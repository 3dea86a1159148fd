#!/bin/sh
# Builds the libFuzzer target for the CPR stream decoder with clang
# (AddressSanitizer and UndefinedBehaviorSanitizer) and runs it for a time.
#
#   tools/fuzz-uncompress.sh [SECONDS] [BUILD_DIR]
#
# SECONDS defaults to 60, BUILD_DIR to build-fuzz in the source tree.  The
# corpus grows in BUILD_DIR/corpus (seeded from fuzz/corpus/uncompress and the
# kept regressions); a crashing input is left in BUILD_DIR/artifacts
# and the script fails.  Keep such an input in picture/tests/cpr_regressions
# once the fault is mended.  The exit status is 0 when the time ran out
# without a finding.
set -eu
seconds=${1:-60}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$here/build-fuzz}

name=fuzz-uncompress
target=uncompress_fuzz
binary=picture/uncompress_fuzz
corpus=corpus
artifacts=artifacts
set -- "$here"/fuzz/corpus/uncompress/* "$here"/picture/tests/cpr_regressions/fuzz-*
max_len=70000
. "$here/tools/fuzz-run.sh"
