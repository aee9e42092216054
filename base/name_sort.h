// Name sort: the order of listed directory entries, shared by the file
// browser (ui/) and the virtual keyboard's skin list (controls/). Directories come
// first, then names in the order of their capitals; the list is shuffled
// before the quicksort so that a directory read back already sorted does
// not make it quadratic.
#pragma once

#include <cstdint>

constexpr int NAME_ENTRY_MAX = 255;     // name characters, before the '/' of a directory

struct NameEntry {
    bool is_dir;
    char name[NAME_ENTRY_MAX + 2];      // a directory's name ends with '/'
};

// Negative, zero or positive as a sorts before, with or after b.
int  name_compare(const NameEntry *a, const NameEntry *b);
// The name part alone: ASCII letters compared as capitals, Shift-JIS
// double bytes kept whole, bytes compared as signed values.
int  name_compare_text(const char *a, const char *b);

// Shuffle, then quicksort, of list[0] to list[n - 1]: the shuffle swaps
// entry i with entry rand() % (n - 1) for i below n - 1, and rand() is
// never seeded, so every run lists a directory in the same order.
void name_sort(NameEntry **list, int n);
