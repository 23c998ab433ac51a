#!/usr/bin/env bash
# Remakes the README's ifs-fit example (docs/gallery/fit-maple-*.png) with the
# tools of an existing build (BUILD, default build): the maple leaf of
# examples/ drawn as a plain picture, ifs-fit's frames for it, and
# ifs-render's drawing of what ifs-fit wrote. A fit of 60 s on two threads.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${BUILD:-build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p docs/gallery
"$build/tools/ifs-render" examples/maple.txt --method walk --size 256 --white 4 -o docs/gallery/fit-maple-target.png
"$build/tools/ifs-fit" docs/gallery/fit-maple-target.png --maps 4 --seconds 60 --threads 2 --seed 1 \
  -o "$work/maple-fit.txt"
"$build/tools/ifs-render" "$work/maple-fit.txt" --method walk --size 256 --points 4000000 --white 12 \
  -o docs/gallery/fit-maple-result.png
