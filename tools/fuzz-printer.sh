#!/bin/sh
# Builds the libFuzzer target for the printer's byte-stream interpreter with
# clang (AddressSanitizer and UndefinedBehaviorSanitizer) and runs it for a
# time.
#
#   tools/fuzz-printer.sh [SECONDS] [BUILD_DIR]
#
# SECONDS defaults to 60, BUILD_DIR to build-fuzz in the source tree.  The
# corpus grows in BUILD_DIR/corpus-printer (seeded from fuzz/corpus/printer);
# a crashing input is left in BUILD_DIR/artifacts-printer and the
# script fails.  The exit status is 0 when the time ran out without a finding.
set -eu
seconds=${1:-60}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$here/build-fuzz}

name=fuzz-printer
target=printer_fuzz
binary=printer/printer_fuzz
corpus=corpus-printer
artifacts=artifacts-printer
set -- "$here"/fuzz/corpus/printer/*
max_len=65536
. "$here/tools/fuzz-run.sh"
