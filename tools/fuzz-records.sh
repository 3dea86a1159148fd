#!/bin/sh
# Builds the libFuzzer target for the reader of records.csv with clang
# (AddressSanitizer and UndefinedBehaviorSanitizer) and runs it for a time.
#
#   tools/fuzz-records.sh [SECONDS] [BUILD_DIR]
#
# SECONDS defaults to 60, BUILD_DIR to build-fuzz in the source tree.  The
# corpus grows in BUILD_DIR/corpus-records (seeded from fuzz/corpus/records);
# a crashing input is left in BUILD_DIR/artifacts-records and the script
# fails.  The exit status is 0 when the time ran out without a finding.
set -eu
seconds=${1:-60}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$here/build-fuzz}

name=fuzz-records
target=records_fuzz
binary=report/records_fuzz
corpus=corpus-records
artifacts=artifacts-records
set -- "$here"/fuzz/corpus/records/*
# Past a line's limit (4096 bytes) and a little more.
max_len=10000
. "$here/tools/fuzz-run.sh"
