#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. The program
# needs a display (X11 or Wayland); without one this renders the default
# attractor headless with ifs-render instead and says where the picture is.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake -S . -B build -G Ninja

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cmake --build build --target ifs-render
  build/tools/ifs-render -o ifs.png
  echo "run: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so the program"
  echo "run: was not started; the default attractor was rendered headless to $PWD/ifs.png"
  echo "run: render other set-ups with build/tools/ifs-render, e.g."
  echo "run:   build/tools/ifs-render examples/fern.txt -o fern.png --size 2048"
  echo "run: or start the program under a virtual X server: xvfb-run -a build/src/app/ifs"
  exit 0
fi
cmake --build build --target ifs
exec build/src/app/ifs
