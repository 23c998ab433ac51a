#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. The program
# needs a display (X11 or Wayland); without one this says so and stops.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake -S . -B build -G Ninja
cmake --build build --target ifs

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: the program is built (build/src/app/ifs), but there is no display to show it on"
  echo "run: (neither DISPLAY nor WAYLAND_DISPLAY is set). Start it from a desktop session,"
  echo "run: or under a virtual X server: xvfb-run -a build/src/app/ifs"
  exit 1
fi
exec build/src/app/ifs
