#!/usr/bin/env bash
# Builds the Debian package as a release is made (the README's package commands: only the
# program and its data, no tests), then checks what a distribution and a software centre will
# check: lintian at pedantic level with no error or warning, the AppStream metadata, and the
# desktop entry. Prints the package's path on success.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-package"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
  -DACU_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/acu-wiring_*.deb
(cd "$build" && cpack >/dev/null)
debs=("$build"/acu-wiring_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || { echo "expected one package: ${debs[*]}" >&2; exit 1; }
deb="${debs[0]}"

if [ -n "$(find "$build" -name unit_tests -o -name acu_bench)" ]; then
  echo "the package build built the tests or benchmarks" >&2
  exit 1
fi

echo "lintian --pedantic $(basename "$deb"):"
lintian --pedantic --display-info --fail-on error,warning "$deb"

unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg -x "$deb" "$unpacked"
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml
desktop-file-validate "$unpacked/usr/share/applications/acu-wiring.desktop"
echo "release checks passed: $deb"
