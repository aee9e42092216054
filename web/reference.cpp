// Reference runner: the web session run natively, with no page, so that
// the browser test can hold the wasm build's frames against the native
// build's. Opens a file as the page does, runs frames and prints the
// frame hash at the frames asked for:
//
//   to7-web-reference ROM_DIR FILE FRAMES...   ->   "FRAME HASH" lines
//
// FRAMES are counted from the opening, ascending; the hash is taken after
// that many frames, and each line ends with the time a frame took since
// the line before, in milliseconds. Built with the native tree; run by
// the browser test (web/test/browser_test.mjs).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "web/session.h"

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: to7-web-reference ROM_DIR FILE FRAMES...\n");
        return 2;
    }
    char work[] = "/tmp/to7-web-XXXXXX";
    if (!mkdtemp(work) || !web_init(argv[1], work)) {
        std::fprintf(stderr, "to7-web-reference: %s\n", web_error());
        return 1;
    }
    std::vector<char> bytes;
    FILE *file = std::fopen(argv[2], "rb");
    int c;
    while (file && (c = std::fgetc(file)) != EOF)
        bytes.push_back(char(c));
    if (!file || web_open(argv[2], reinterpret_cast<const uint8_t *>(bytes.data()), int(bytes.size())) != 0) {
        std::fprintf(stderr, "to7-web-reference: %s\n", file ? web_error() : "cannot read the file");
        return 1;
    }
    std::fclose(file);
    long frame = 0;
    for (int i = 3; i < argc; i++) {
        long until = std::strtol(argv[i], nullptr, 10);
        auto start = std::chrono::steady_clock::now();
        long from = frame;
        for (; frame < until; frame++)
            web_run_frame();
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        std::printf("%ld %08x %.5f\n", frame, web_frame_hash(), frame > from ? took.count() / double(frame - from) : 0.0);
    }
    std::remove(web_media_path());
    rmdir((std::string(work) + "/media").c_str());
    rmdir(work);
    return 0;
}
