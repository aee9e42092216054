// to7-assets: paints the images the program ships with into its program
// directory at build time. Usage: to7-assets DIR. Every registered
// painter runs; the exit status is 1 when any image could not be written.
#include "tools/to7-assets/canvas.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: to7-assets DIR\n");
        return 2;
    }
    int failed = 0;
    for (int i = 0; i < asset_painter_count(); i++)
        if (!asset_painter_fn(i)(argv[1])) {
            fprintf(stderr, "to7-assets: %s failed\n", asset_painter_name(i));
            failed = 1;
        }
    return failed;
}
