#!/usr/bin/env bash
# Renders the README's gallery (docs/gallery/) from the set-ups in examples/,
# each in both methods and as a walk in frame colours with the logarithmic tone, with the ifs-render of an existing build. The
# set-ups themselves come from build/tools/ifs-examples (and examples/
# default.txt from ifs-render --save-setup).
set -euo pipefail
cd "$(dirname "$0")/.."

render=build/tools/ifs-render
mkdir -p docs/gallery
for name in default fern sierpinski dragon koch maple spiral; do
  "$render" "examples/$name.txt" --size 256 -o "docs/gallery/$name-image.png"
  "$render" "examples/$name.txt" --method walk --size 256 -o "docs/gallery/$name-walk.png"
  "$render" "examples/$name.txt" --method walk --colour frames --tone log --size 256 -o "docs/gallery/$name-colour.png"
done
# Entries of the classic .ifs collection, fitted into the picture.
for name in fern koch crystal levy twindragon; do
  "$render" "examples/classic.ifs:$name" --size 256 -o "docs/gallery/ifs-$name-image.png"
  "$render" "examples/classic.ifs:$name" --method walk --size 256 -o "docs/gallery/ifs-$name-walk.png"
  "$render" "examples/classic.ifs:$name" --method walk --colour frames --tone log --size 256 \
    -o "docs/gallery/ifs-$name-colour.png"
done
# A keyed loop: the default set, Sierpinski's triangle and the spiral, two
# seconds apart, as a smooth cycle back to the default set
# (docs/ANIMATION_FORMAT.md), and its GIF.
{
  printf 'ifs-animation\r\nfps 10\r\nloop cycle\r\ninterpolation smooth\r\n'
  time=0
  for name in default sierpinski spiral; do
    printf 'key %s\r\n' "$time"
    cat "examples/$name.txt"
    printf 'endkey\r\n'
    time=$((time + 2))
  done
} > examples/keyed-loop.ifsanim
"$render" examples/keyed-loop.ifsanim --animation 60 --size 192 --method walk --colour frames --tone log \
  --points 400000 --white 40 -o docs/gallery/keyed-loop.gif
echo "gallery: docs/gallery/*.png, docs/gallery/keyed-loop.gif"
