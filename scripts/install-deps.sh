#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, skipping those
# already installed. Uses sudo only when not running as root.
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  libsndfile1-dev libfontconfig-dev libjpeg62-turbo-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-dejavu-extra
  xvfb xdotool x11-utils imagemagick libx11-dev libxfixes-dev
  pulseaudio pulseaudio-utils sox
  dpkg-dev file desktop-file-utils lintian appstream
  dbus dbus-daemon dbus-bin at-spi2-core python3-pyatspi
)

# The circuit solver's linear algebra (header-only).
packages+=(libeigen3-dev)

# Pictures for paper: the PNG encoder, and poppler's pdftoppm to look at printed pages in tests.
packages+=(libpng-dev poppler-utils)

# Reliability: sound resampling, and clang's libFuzzer for the fuzz targets.
packages+=(
  libsamplerate0-dev
  clang-14 libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
