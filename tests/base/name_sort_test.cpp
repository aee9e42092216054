// Name sort: the comparison rules, and the shuffle-and-quicksort checked
// against the standard library's sort with the same comparison.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/name_sort.h"

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

struct CompareCase {
    const char *a, *b;
    int order;
};

const CompareCase COMPARE_CASES[] = {
    { "abc", "ABD", -1 },
    { "Default/", "default/", 0 },
    { "b.k7", "A.k7", 1 },
    { "a", "ab", -1 },              // the terminator is compared too
    { "[", "a", 1 },                // 'a' compares as 'A' (0x41), below '['
    { "_x", "zz", 1 },              // '_' (0x5F) is above every capital
    { "\xe9t\xe9", "et", -1 },      // a byte of 0x80 and above sorts first
    { "\x82" "a", "\x82" "A", 1 },  // Shift-JIS trail byte kept as it is
    { "\x82" "a", "\x82" "b", -1 },
    { "x\x82", "x\x82", 0 },        // lead byte at the very end
    { "", "", 0 },
};

TEST(NameSortTest, CompareText)
{
    for (const CompareCase &c : COMPARE_CASES) {
        int expected = c.order;
        EXPECT_EQ(sign(name_compare_text(c.a, c.b)), expected) << c.a << " vs " << c.b;
        EXPECT_EQ(sign(name_compare_text(c.b, c.a)), -expected) << c.b << " vs " << c.a;
    }
}

TEST(NameSortTest, DirectoriesComeFirst)
{
    NameEntry dir = { true, "zz/" }, file = { false, "aa.k7" };
    EXPECT_LT(name_compare(&dir, &file), 0);
    EXPECT_GT(name_compare(&file, &dir), 0);
}

// The browser's example: b.k7, A.k7 and a directory sub list as sub/,
// A.k7, b.k7.
TEST(NameSortTest, BrowserListing)
{
    NameEntry entries[] = { { false, "b.k7" }, { true, "sub/" }, { false, "A.k7" } };
    NameEntry *list[] = { &entries[0], &entries[1], &entries[2] };
    name_sort(list, 3);
    EXPECT_STREQ(list[0]->name, "sub/");
    EXPECT_STREQ(list[1]->name, "A.k7");
    EXPECT_STREQ(list[2]->name, "b.k7");
}

// Lists of every size up to 60, sorted, reversed and random, come out in
// the order std::stable_sort gives with the same comparison.
TEST(NameSortTest, AgreesWithANaiveSort)
{
    srand(7);
    static NameEntry pool[60];
    for (int n = 0; n <= 60; n++) {
        for (int shape = 0; shape < 3; shape++) {
            for (int i = 0; i < n; i++) {
                pool[i].is_dir = rand() % 4 == 0;
                int len = 1 + rand() % 6;
                for (int k = 0; k < len; k++)
                    pool[i].name[k] = "aAbB_.\x82z"[rand() % 8];
                pool[i].name[len] = '\0';
            }
            std::vector<NameEntry *> list, model;
            for (int i = 0; i < n; i++)
                list.push_back(&pool[i]);
            auto less = [](const NameEntry *a, const NameEntry *b) { return name_compare(a, b) < 0; };
            if (shape == 1)
                std::sort(list.begin(), list.end(), less);
            if (shape == 2)
                std::sort(list.rbegin(), list.rend(), less);
            model = list;
            std::stable_sort(model.begin(), model.end(), less);
            name_sort(list.data(), n);
            for (int i = 0; i < n; i++)
                ASSERT_EQ(name_compare(list[i], model[i]), 0) << "n " << n << " shape " << shape << " at " << i;
            std::vector<NameEntry *> a = list, b = model;
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            ASSERT_EQ(a, b) << "not a permutation";
        }
    }
}

}  // namespace
