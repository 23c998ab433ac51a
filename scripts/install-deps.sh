#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test, benchmark
# and run. Idempotent: packages already present are left alone, and nothing
# is fetched unless something is missing. Needs root (or sudo) and apt-get.
set -euo pipefail

PACKAGES=(
  # compiler and build
  g++ cmake ninja-build pkg-config
  # GUI toolkit and OpenGL widgets
  qt6-base-dev libqt6opengl6-dev qt6-qpa-plugins
  # OpenGL and headless EGL (Mesa; llvmpipe where there is no GPU)
  libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  # tests and benchmarks
  googletest libgtest-dev libbenchmark-dev xvfb xauth
  # a CMYK JPEG made in the picture tests (Qt writes none)
  libjpeg-dev
  # the install test checks the desktop entry
  desktop-file-utils
  # fuzzing (libFuzzer ships with clang's runtime)
  clang libclang-rt-dev
  # video export: FFmpeg's libraries (H.264, VP9 and GIF encoders)
  libavformat-dev libavcodec-dev libavfilter-dev libswscale-dev libavutil-dev
  # the walk on many machines: Open MPI (ifs-render-mpi, mpirun for its tests)
  libopenmpi-dev openmpi-bin
  # the program checks that an X display can be reached before Qt aborts on it
  libxcb1-dev
  # fitting frames to a picture: pagmo's CMA-ES, and oneTBB (pagmo's own
  # dependency) spreading the searches over the cores
  libpagmo-dev libtbb-dev
  # the optimiser comparison benchmark (bench/fit_optimiser_bench)
  libnlopt-cxx-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
