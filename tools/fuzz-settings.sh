#!/bin/sh
# Builds the libFuzzer target for the reader of zub's settings file
# (zub.conf) with clang (AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs it for a time.
#
#   tools/fuzz-settings.sh [SECONDS] [BUILD_DIR]
#
# SECONDS defaults to 60, BUILD_DIR to build-fuzz in the source tree.  The
# corpus grows in BUILD_DIR/corpus-settings (seeded from
# fuzz/corpus/settings); a crashing input is left in
# BUILD_DIR/artifacts-settings and the script fails.  The exit status is 0
# when the time ran out without a finding.
set -eu
seconds=${1:-60}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$here/build-fuzz}

name=fuzz-settings
target=settings_fuzz
binary=config/settings_fuzz
corpus=corpus-settings
artifacts=artifacts-settings
set -- "$here"/fuzz/corpus/settings/*
max_len=4096
. "$here/tools/fuzz-run.sh"
