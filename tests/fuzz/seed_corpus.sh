#!/usr/bin/env bash
# Fills a fuzzing corpus folder with every source the repository and the shared corpus hold:
# real programs make the fuzzers start from deep inside the grammar.
# Usage: tests/fuzz/seed_corpus.sh FOLDER
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$1"
mkdir -p "$out"
shopt -s nullglob
for source in "$root"/tests/programs/*.orv "$root"/examples/*.orv "$root"/tests/*/data/*.orv \
  "$root"/../shared/corpus/*.orv "$root"/tests/fuzz/findings/*; do
  # Named by content so that seeding twice adds nothing.
  cp "$source" "$out/seed-$(sha1sum "$source" | cut -c1-16)"
done
