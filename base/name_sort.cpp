// Name sort: comparison, shuffle and quicksort of listed entries. Called
// by the file browser on every scan and by the skin scan of the virtual
// keyboard; sorts pointers only.
#include "base/name_sort.h"

#include <cstdlib>

// Shift-JIS lead bytes: the byte after one belongs to the same character
// and must not be folded to a capital on its own.
static bool is_lead_byte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF);
}

static void fold_name(const char *name, signed char *out, int size)
{
    int i = 0;
    while (i < size - 1 && name[i] != '\0') {
        unsigned char c = (unsigned char)name[i];
        if (is_lead_byte(c) && name[i + 1] != '\0' && i < size - 2) {
            out[i] = (signed char)c;
            out[i + 1] = (signed char)name[i + 1];
            i += 2;
            continue;
        }
        out[i] = (signed char)(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        i++;
    }
    out[i] = '\0';
}

int name_compare_text(const char *a, const char *b)
{
    signed char fa[NAME_ENTRY_MAX + 3];
    signed char fb[NAME_ENTRY_MAX + 3];
    fold_name(a, fa, sizeof fa);
    fold_name(b, fb, sizeof fb);
    for (int i = 0;; i++) {
        if (fa[i] != fb[i])
            return fa[i] < fb[i] ? -1 : 1;
        if (fa[i] == '\0')
            return 0;
    }
}

int name_compare(const NameEntry *a, const NameEntry *b)
{
    if (a->is_dir != b->is_dir)
        return a->is_dir ? -1 : 1;
    return name_compare_text(a->name, b->name);
}

static void swap_entries(NameEntry **list, int i, int j)
{
    NameEntry *t = list[i];
    list[i] = list[j];
    list[j] = t;
}

static void name_shuffle(NameEntry **list, int n)
{
    int m = n - 1;
    for (int i = 0; i < m; i++)
        swap_entries(list, i, rand() % m);
}

static void name_quicksort(NameEntry **list, int lo, int hi)
{
    if (lo >= hi)
        return;
    int last = lo;
    for (int i = lo + 1; i <= hi; i++) {
        if (name_compare(list[i], list[lo]) < 0)
            swap_entries(list, ++last, i);
    }
    swap_entries(list, lo, last);
    name_quicksort(list, lo, last - 1);
    name_quicksort(list, last + 1, hi);
}

void name_sort(NameEntry **list, int n)
{
    name_shuffle(list, n);
    name_quicksort(list, 0, n - 1);
}
