#!/usr/bin/env bash
# Set-up and build of the DROM suite.
#   ./build.sh run    install what is missing, build, compile and simulate the shipped example
#   ./build.sh test   install what is missing, build with the sanitizers, run every test
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"

# Debian packages the build and the tests need.
packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev
  libyaml-cpp-dev
  libsqlite3-dev
  binutils mold
  clang libclang-rt-14-dev
  berkeley-abc
  mame-tools
  iverilog yosys ghdl
  qt6-base-dev
  fonts-dejavu-core
  poppler-utils
  xvfb openbox xdotool x11-utils
  x11-apps imagemagick
)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return
  fi
  echo "installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "build.sh: run as root to install ${missing[*]}" >&2
    exit 1
  fi
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

jobs="$(nproc 2>/dev/null || echo 2)"

configure_and_build() {
  local dir="$1"
  shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
}

case "${1:-run}" in
  run)
    install_missing
    configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDROM_TESTS=OFF
    shared="$here/build/root/Shared"
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    cp examples/counter.pld examples/counter.si "$work/"
    cd "$work"
    LIBDROM="$shared/drom.dl" "$shared/drom" -ja counter.pld
    if command -v jedutil >/dev/null; then
      echo "--- the fuse map decoded by jedutil"
      jedutil -view counter.jed PAL22V10
    fi
    LIBDROM="$shared/drom.dl" "$shared/tvax" -jl counter
    echo "--- counter.so"
    cat counter.so
    echo "--- counter.jed with its test vectors"
    tr -d '\r' < counter.jed
    echo
    ;;
  test)
    install_missing
    # Line tables only (-g1): the sanitizers' reports still name file and line, and the
    # build spends less on debug information. mold links faster than the default linker.
    # The product libraries compile as unity sources of sixteen files (DROM_UNITY_PRODUCT), a
    # fraction of the compile time; the default build keeps them file by file.
    configure_and_build build-test -DCMAKE_BUILD_TYPE=Debug -DDROM_SANITIZE=ON -DDROM_TESTS=ON \
      -DDROM_UNITY_PRODUCT=ON \
      -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
      -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=mold -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=mold \
      -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=mold
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir build-test --output-on-failure -j "$jobs"
    ;;
  *)
    echo "usage: ./build.sh [run|test]" >&2
    exit 2
    ;;
esac
