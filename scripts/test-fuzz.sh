#!/usr/bin/env bash
# A short fuzzing run: each of the three fuzz targets for 60 seconds, side by
# side, from the starting corpus; fails on any crash, leak, hang or sanitizer
# report. scripts/fuzz-campaign.sh does the work.
set -euo pipefail
cd "$(dirname "$0")/.."
rm -rf build-fuzz/short
exec bash scripts/fuzz-campaign.sh 60 1 build-fuzz/short
