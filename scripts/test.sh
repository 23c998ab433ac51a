#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit,
# renderer (headless EGL) and widget (under xvfb-run) tests, then every
# layer again under AddressSanitizer and UBSan with a one-minute soak of the
# window (scripts/test-sanitized.sh), then the readers' fuzz targets for a
# short while when clang is there.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake -S . -B build -G Ninja -DIFS_WERROR=ON -DIFS_GUI=ON -DIFS_BENCH=ON
cmake --build build
ctest --test-dir build --output-on-failure

# Every layer again under AddressSanitizer and UBSan (the standard-library
# layers' tests among them), and a minute's soak of the window.
bash scripts/test-sanitized.sh

if [ -f fuzz/run.sh ]; then
  bash fuzz/run.sh
fi
