#!/usr/bin/env bash
# Builds the set-up and .ifs readers' fuzz targets with clang (libFuzzer, AddressSanitizer,
# UBSan) in build-fuzz/ and runs it briefly, starting from the committed seed
# corpus. New inputs go to build-fuzz/corpus, never into the repository; a
# crash leaves its input as build-fuzz/crash-* and fails the script.
# Skips with a message when clang++ or libFuzzer is not installed.
# FUZZ_SECONDS sets the run time (default 25).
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
cmake --build build-fuzz --target setup_reader_fuzz ifs_reader_fuzz

mkdir -p build-fuzz/corpus
cd build-fuzz
./fuzz/setup_reader_fuzz -max_total_time="$seconds" -dict=../fuzz/setup.dict -max_len=8192 \
  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 corpus ../fuzz/corpus

# The .ifs reader, from its own seed corpus and dictionary.
mkdir -p corpus-ifs
./fuzz/ifs_reader_fuzz -max_total_time="$seconds" -dict=../fuzz/ifs.dict -max_len=8192 \
  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 corpus-ifs ../fuzz/ifs_corpus
