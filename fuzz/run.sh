#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) in
# build-fuzz/ and runs each briefly, starting from its committed seed corpus:
# the set-up reader (fuzz/corpus, fuzz/setup.dict), the .ifs reader
# (fuzz/ifs_corpus, fuzz/ifs.dict), the animation file's reader
# (fuzz/animation_corpus, fuzz/animation.dict) and the picture loader (fuzz/picture-corpus,
# fuzz/picture.dict; built when Qt's Gui module is there). New inputs go to
# build-fuzz/<target>-corpus, never into the repository; a crash leaves its
# input as build-fuzz/crash-* and fails the script. Skips with a message when
# clang++ or libFuzzer is not installed.
# FUZZ_SECONDS sets the run time of each target (default 25); docs/RELIABILITY.md
# says how to run them long.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-25}"

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found; skipping the fuzz run"
  exit 0
fi
probe_dir="$(mktemp -d)"
trap 'rm -rf "$probe_dir"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
  > "$probe_dir/probe.cpp"
if ! clang++ -fsanitize=fuzzer "$probe_dir/probe.cpp" -o "$probe_dir/probe" >/dev/null 2>&1; then
  echo "fuzz: clang++ cannot link libFuzzer (libclang-rt-dev missing?); skipping the fuzz run"
  exit 0
fi

cmake -S . -B build-fuzz -G Ninja -DIFS_GUI=OFF -DIFS_BENCH=OFF -DIFS_FUZZ=ON -DIFS_SANITIZE=ON \
      -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target setup_reader_fuzz ifs_reader_fuzz animation_reader_fuzz
has_pictures=0
if grep -q "picture_loader_fuzz" build-fuzz/build.ninja; then
  cmake --build build-fuzz --target picture_loader_fuzz
  has_pictures=1
else
  echo "fuzz: the picture loader's target needs Qt 6 Gui; skipping it"
fi

cd build-fuzz
mkdir -p corpus picture-corpus
./fuzz/setup_reader_fuzz -max_total_time="$seconds" -dict=../fuzz/setup.dict -max_len=8192 \
  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 corpus ../fuzz/corpus

# The .ifs reader, from its own seed corpus and dictionary.
mkdir -p corpus-ifs
./fuzz/ifs_reader_fuzz -max_total_time="$seconds" -dict=../fuzz/ifs.dict -max_len=8192 \
  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 corpus-ifs ../fuzz/ifs_corpus

# The animation file's reader, from its own seed corpus and dictionary.
mkdir -p corpus-animation
./fuzz/animation_reader_fuzz -max_total_time="$seconds" -dict=../fuzz/animation.dict -max_len=16384 \
  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 corpus-animation ../fuzz/animation_corpus

# The picture loader. Its budget in the target is 1 MB, so a single request
# for 512 MB can only come from a length in the file taken on trust.
if [ "$has_pictures" = 1 ]; then
  ./fuzz/picture_loader_fuzz -max_total_time="$seconds" -dict=../fuzz/picture.dict -max_len=65536 \
    -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 picture-corpus ../fuzz/picture-corpus
fi
