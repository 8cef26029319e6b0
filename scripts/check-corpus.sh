#!/usr/bin/env bash
# Checks the test corpus against its manifest, tests/corpus.sha256: every
# file listed is there with its recorded SHA-256, and nothing unlisted lies
# beside them. The tests compare what they read with what other decoders
# made of these exact bytes, so a changed or stray file would make them
# prove something else.
#
#   bash scripts/check-corpus.sh [CORPUS_FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=${1:-$root/tests/corpus}
manifest=$root/tests/corpus.sha256
if [ ! -d "$corpus" ]; then
  echo "The GIF corpus folder $corpus is missing" >&2
  exit 1
fi
cd "$corpus"
if ! sha256sum --check --strict --quiet "$manifest"; then
  echo "The corpus in $corpus differs from $manifest" >&2
  exit 1
fi
unlisted=$(comm -13 <(cut -c67- "$manifest" | LC_ALL=C sort) <(find . -type f | sed 's|^\./||' | LC_ALL=C sort))
if [ -n "$unlisted" ]; then
  echo "Files in $corpus that $manifest does not list:" >&2
  echo "$unlisted" >&2
  exit 1
fi
echo "The corpus in $corpus matches its manifest ($(wc -l <"$manifest") files)"
