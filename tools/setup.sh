#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests and the program need.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends \
    build-essential cmake pkg-config libgtest-dev \
    libsdl1.2-dev libpng-dev zlib1g-dev \
    clang libclang-rt-14-dev xvfb xauth xdotool x11-apps imagemagick xfonts-base
# The installation tests check the desktop entry and the manual pages;
# the ARM script names what it built with file.
$SUDO apt-get install -y -q --no-install-recommends desktop-file-utils man-db file
# Zipped tape, disk and state images are read with libzip.
$SUDO apt-get install -y -q --no-install-recommends libzip-dev
# The libretro core builds against RetroArch's API header; its end-to-end
# test runs RetroArch itself.
$SUDO apt-get install -y -q --no-install-recommends retroarch retroarch-dev
# The handheld's instruction set in CI (tools/ci_mips.sh): the cross
# compiler, and qemu-user to run what it builds.
$SUDO apt-get install -y -q --no-install-recommends g++-mipsel-linux-gnu qemu-user
