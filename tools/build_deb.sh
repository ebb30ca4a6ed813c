#!/usr/bin/env bash
# Builds the Debian package zub_VERSION_ARCH.deb from the same CMake install as everything else,
# in build-deb/, with Debian's hardening flags, and prints its path as the last line.
# Needs dpkg-dev for dpkg-buildflags and dpkg-shlibdeps (tools/setup.sh test installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DZUB_TESTS=OFF -DZUB_BENCHMARKS=OFF -DZUB_FUZZ=OFF \
  -DZUB_SANITIZE= -DZUB_DEBIAN_PACKAGE=ON \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build-deb -j"$(nproc)" --target zub xmrender
(cd build-deb && cpack -G DEB >/dev/null)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-deb/CMakeCache.txt)
package="$PWD/build-deb/zub_${version}_$(dpkg --print-architecture).deb"
[ -f "$package" ] || { echo "CPack made no $package" >&2; exit 1; }
echo "$package"
