#!/usr/bin/env bash
# Builds the quorlan command-line host and runs its demo: an animation drawn
# in code, written as a GIF, read back and extracted as PNG frames.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset demo
cmake --build build/demo -j"$(nproc)" --target quorlan_cli
mkdir -p demo-output
# The folder keeps git from listing what the demo writes.
echo '*' > demo-output/.gitignore
build/demo/cli/quorlan demo demo-output
echo
echo "The GIF:    $PWD/demo-output/demo.gif"
echo "Its frames: $PWD/demo-output/frames/"
