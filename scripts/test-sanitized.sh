#!/usr/bin/env bash
# Every layer again under AddressSanitizer and UBSan: the renderer, the
# picture and video code, the window and its widget tests (under xvfb-run),
# ifs-render and its tests, beside the standard-library layers, in
# build-san/. Then the window's soak for SOAK_SECONDS (default 60; 0 skips
# it). Any sanitizer report fails the test it happens in. Leaks that the
# OpenGL driver and the toolkit keep until the process ends are forgiven by
# scripts/lsan.supp, each with its reason; nothing of our own code is.
# scripts/test.sh runs this after the plain build; docs/RELIABILITY.md says
# how to run parts of it and for how long.
set -euo pipefail
cd "$(dirname "$0")/.."

export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# -O1 keeps the sanitized tests quick enough and the stacks readable; no
# NDEBUG, so the program's own assertions run too.
cmake -S . -B build-san -G Ninja -DIFS_WERROR=ON -DIFS_GUI=ON -DIFS_BENCH=OFF -DIFS_SANITIZE=ON \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g"
cmake --build build-san

# Mesa's driver keeps a few blocks from its globals until exit; EGL and GLX
# unload it before the leak check, and then those blocks look leaked with
# frames in no module, which no suppression can name. Preloading the driver
# keeps it mapped until the end (ASan then need not come first in the list).
driver="/usr/lib/$(gcc -print-multiarch)/dri/swrast_dri.so"
preload=""
if [ -f "$driver" ]; then
  preload="$driver"
  export ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"
fi

# Two at a time: under the sanitizers the tests take several times as long
# as plain, and the widget tests each run under their own Xvfb (xvfb-run -a).
LD_PRELOAD="$preload" ctest --test-dir build-san --output-on-failure -j2

seconds="${SOAK_SECONDS:-60}"
if [ "$seconds" != 0 ]; then
  LD_PRELOAD="$preload" xvfb-run -a -s "-screen 0 1280x1024x24" build-san/tests/soak/window_soak --seconds "$seconds"
fi
