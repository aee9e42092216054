#!/usr/bin/env bash
# The Debian package, as a user installs it: builds the project in BUILD
# (default build/, with warnings as errors as CI wants), makes the .deb
# with cpack, installs it on this machine with apt-get (which brings its
# dependencies), then runs what was installed: to7emu --version, the
# headless runner on the installed demo tape with the installed ROMs, and
# RetroArch under Xvfb on the installed core with the installed info
# file. The package is removed again at the end. Prints the package's
# name, size and dependencies.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${TO7_JOBS:-$(nproc 2>/dev/null || echo 2)}
export DEBIAN_FRONTEND=noninteractive
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTO7_WERROR="${TO7_WERROR:-ON}" >/dev/null
cmake --build "$build" -j "$jobs"
rm -f "$build"/to7emu_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$(realpath "$build")"/to7emu_*.deb)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
dpkg-deb -f "$deb" Depends
$SUDO apt-get install -y -q -o DPkg::Lock::Timeout=300 "$deb" >/dev/null

work=$(mktemp -d /tmp/to7_package_XXXXXX)
cleanup() {
    $SUDO apt-get remove -y -q -o DPkg::Lock::Timeout=300 to7emu >/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

version=$(to7emu --version)
echo "installed: $version"
[ "$version" = "to7emu $(dpkg-deb -f "$deb" Version)" ]

# The free BASIC is shipped as its two images, the tape's and the disk's,
# which differ (in their default device), and the runner plugs it in:
# RUN"" is typed to it.
[ -s /usr/share/to7emu/memo7/basic.m7 ] && [ -s /usr/share/to7emu/memo7/basic128.m7 ]
! cmp -s /usr/share/to7emu/memo7/basic.m7 /usr/share/to7emu/memo7/basic128.m7
to7-headless --k7 /usr/share/to7emu/k7/demo.k7 --type '100:RUN""\n' --frames 600 \
    --png showcase.png --wav showcase.wav >/dev/null
[ -s showcase.png ] && [ -s showcase.wav ]
echo "headless runner: the demo tape ran 600 frames under the installed BASIC"

libretro_dir=$(dpkg -L to7emu | grep '/libretro/to7_libretro.so$' | xargs dirname)
info=$(dpkg -L to7emu | grep '/to7_libretro.info$')
mkdir -p system shots
cat >retroarch.cfg <<CFG
video_driver = "gl"
input_driver = "x"
audio_driver = "null"
audio_enable = "false"
video_vsync = "false"
config_save_on_exit = "false"
system_directory = "$work/system"
screenshot_directory = "$work/shots"
libretro_directory = "$libretro_dir"
libretro_info_path = "$(dirname "$info")"
core_info_cache_enable = "false"
CFG
HOME=$work timeout 120 xvfb-run -a -s '-screen 0 640x480x24' retroarch --config "$work/retroarch.cfg" \
    --verbose -L "$libretro_dir/to7_libretro.so" --max-frames=400 --max-frames-ss \
    --max-frames-ss-path="$work/retroarch.png" /usr/share/to7emu/k7/demo.k7 >retroarch.log 2>&1 \
    || { tail -30 retroarch.log; exit 1; }
[ -s retroarch.png ] || { tail -30 retroarch.log; exit 1; }
echo "RetroArch: the installed core ran 400 frames of the demo tape"
