#!/usr/bin/env bash
# Builds the web page into build-web/site/: index.html, its scripts, the
# wasm with the free ROMs built in, and the demo tape and disk.
#
#   bash tools/web.sh            build the site
#   bash tools/web.sh --serve    build it, then serve it on 127.0.0.1
#                                (port $TO7_WEB_PORT, 8070 by default)
#
# Needs Debian's emscripten (tools/ci_web.sh installs it with the rest).
# The native tree (build/, or $TO7_NATIVE_BUILD) is built first for the
# tools the web build uses: the assembler, the ROM and media builders and
# the reference runner. zlib and libzip are built for wasm from Debian's
# source packages (apt-get source, which needs a deb-src line), once,
# into build-web/deps/; emscripten's own ports would download them from
# elsewhere.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-web
native=$(realpath -m "${TO7_NATIVE_BUILD:-$root/build}")
jobs=${TO7_JOBS:-$(nproc)}
serve=0
for arg in "$@"; do
    case $arg in
        --serve) serve=1 ;;
        *) echo "usage: tools/web.sh [--serve]" >&2; exit 2 ;;
    esac
done
# Debian's emscripten runs its JavaScript parts with the system's node
# modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
command -v emcc >/dev/null || { echo "web.sh: emcc not found (apt-get install emscripten)" >&2; exit 1; }

# ---- Native tools --------------------------------------------------------
[[ -f $native/CMakeCache.txt ]] || cmake -S . -B "$native" >/dev/null
cmake --build "$native" -j"$jobs" --target to7_rom to7_disk_rom to7_demo_media to7-web-reference

# ---- zlib and libzip for wasm ----------------------------------------------
deps=$out/deps
if [[ ! -f $deps/lib/libzip.a || ! -f $deps/lib/libz.a ]]; then
    src=$deps/src
    rm -rf "$src" && mkdir -p "$src"
    (cd "$src" && apt-get source -q --download-only zlib libzip)
    tar -xf "$src"/zlib_*.orig.tar.* -C "$src"
    tar -xf "$src"/libzip_*.orig.tar.* -C "$src"
    # zlib's own configure: Debian's source drops the Windows files its
    # CMake list wants.
    (cd "$src"/zlib-*/ && CFLAGS=-O2 emconfigure ./configure --static --prefix="$deps" \
        && emmake make -j"$jobs" libz.a && emmake make install) >"$deps/zlib.log" 2>&1 \
        || { tail -20 "$deps/zlib.log"; exit 1; }
    # libzip's type-size checks read garbage from a wasm object, and its
    # headers then refuse to compile ("unsupported size of off_t"): the
    # sizes of wasm32 are given instead.
    sizes=()
    for kv in INT8_T_LIBZIP=1 UINT8_T_LIBZIP=1 INT16_T_LIBZIP=2 UINT16_T_LIBZIP=2 \
              INT32_T_LIBZIP=4 UINT32_T_LIBZIP=4 INT64_T_LIBZIP=8 UINT64_T_LIBZIP=8 \
              SHORT_LIBZIP=2 INT_LIBZIP=4 LONG_LIBZIP=4 LONG_LONG_LIBZIP=8 \
              SIZEOF_OFF_T=8 SIZEOF_SIZE_T=4; do
        sizes+=("-DHAVE_${kv%%=*}=TRUE" "-D$kv")
    done
    zipsrc=$(echo "$src"/libzip-*/)
    (emcmake cmake -S "$zipsrc" -B "$src/libzip-build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$deps" -DBUILD_SHARED_LIBS=OFF \
        -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
        -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
        -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
        -DZLIB_INCLUDE_DIR="$deps/include" -DZLIB_LIBRARY="$deps/lib/libz.a" "${sizes[@]}" \
        && cmake --build "$src/libzip-build" -j"$jobs" && cmake --install "$src/libzip-build") \
        >"$deps/libzip.log" 2>&1 || { tail -20 "$deps/libzip.log"; exit 1; }
fi

# ---- The wasm --------------------------------------------------------------
# Optimised for size: Chromium's compiler makes faster code of the
# processor's one large interpreter function that way (0.024 ms a
# show-case frame against 0.031 at -O3 and -O2, measured by the browser
# test), and the wasm is smaller.
PKG_CONFIG_LIBDIR=$deps/lib/pkgconfig emcmake cmake -S . -B "$out/cmake" -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_CXX_FLAGS_RELEASE=-Os -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-Os -DNDEBUG" \
    -DCMAKE_FIND_ROOT_PATH="$deps" -DZLIB_ROOT="$deps" -DTO7_WEB_ROM_DIR="$native/dist" >/dev/null
PKG_CONFIG_LIBDIR=$deps/lib/pkgconfig cmake --build "$out/cmake" -j"$jobs" --target to7web

# ---- The site ----------------------------------------------------------------
site=$out/site
rm -rf "$site" && mkdir -p "$site/media"
cp web/page/* "$site/"
cp "$out/cmake/web/to7web.js" "$out/cmake/web/to7web.wasm" "$site/"
cp "$native/dist/k7/demo.k7" "$native/dist/disk/demo.sap" "$site/media/"
wasm=$(stat -c %s "$site/to7web.wasm")
echo "web.sh: site in $site (wasm $wasm bytes, $(gzip -9c "$site/to7web.wasm" | wc -c) gzipped;" \
     "glue $(stat -c %s "$site/to7web.js") bytes)"

if (( serve )); then
    exec node web/serve.mjs "$site" "${TO7_WEB_PORT:-8070}"
fi
