// browser_bench: the file browser over a folder of zip archives of 100,000
// entries each (a hostile or careless download), listed as the tape
// browser lists them: the first scan, which opens each archive, and the
// next ones, which find what was seen while the archives are unchanged.
//
//   browser_bench [ARCHIVES] [ENTRIES]      (default 4 archives, 100000)
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ui/browser.h"

namespace {

bool make_archive(const std::string &path, int entries)
{
    int error = 0;
    zip_t *archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    static const char byte = 'x';
    for (int i = 0; i < entries; i++) {
        zip_source_t *source = zip_source_buffer(archive, &byte, 1, 0);
        std::string name = "n" + std::to_string(i) + ".txt";
        zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, 0) : -1;
        if (index < 0)
            return false;
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    return zip_close(archive) == 0;
}

double scan_ms(const char *dir)
{
    auto start = std::chrono::steady_clock::now();
    browser_scan(dir, FILE_KIND_K7);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char **argv)
{
    int archives = argc > 1 ? atoi(argv[1]) : 4;
    int entries = argc > 2 ? atoi(argv[2]) : 100000;
    char pattern[] = "/tmp/to7-browser-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    std::string root = pattern;
    std::string dir = root + "/k7/";
    std::filesystem::create_directories(dir);
    for (int i = 0; i < archives; i++)
        if (!make_archive(dir + "big" + std::to_string(i) + ".zip", entries)) {
            fprintf(stderr, "browser_bench: cannot write the archives\n");
            return 1;
        }
    if (chdir(root.c_str()) != 0)
        return 1;
    double first = scan_ms("./k7/");
    double again = scan_ms("./k7/");
    printf("browser_bench: %d archives of %d entries: first listing %.1f ms, again %.3f ms, %d rows\n",
           archives, entries, first, again, browser_count());
    std::filesystem::remove_all(root);
    return 0;
}
