// Error texts: the six messages byte for byte, the appended name, and a
// replaced table.
#include "tests/machine/machine_fixture.h"

#include <cstring>

// Checks how to7_error() fills the shared buffer to7_error_text: the fixed texts, an appended name
// that is too long, and a replaced table. Each call overwrites the buffer, so a text is compared
// before the next call is made.
TEST(ErrorText, EachCodeGivesItsTextByteForByte)
{
    // \xE9 is é in Latin-1. The literal is closed after it because a hex escape swallows any hex
    // digits that follow.
    static const struct { int code; const char *text; } CASES[] = {
        { TO7_ERR_MULTIPLE_INIT, "Erreur: initialisation multiple de l'\xE9" "mulateur." },
        { TO7_ERR_ALLOC,         "Erreur: allocation d'espace impossible." },
        { TO7_ERR_NOT_FOUND,     "Erreur: impossible de trouver " },
        { TO7_ERR_OPEN,          "Erreur: ouverture impossible." },
        { TO7_ERR_BAD_FORMAT,    "Erreur: mauvais format de fichier." },
        { TO7_ERR_UNSUPPORTED,   "Erreur: p\xE9" "riph\xE9" "rique non support\xE9" "." },
    };
    for (const auto &c : CASES) {
        EXPECT_FALSE(to7_error(c.code, nullptr));
        EXPECT_STREQ(to7_error_text, c.text) << "code " << c.code;
    }
    EXPECT_EQ(std::strlen(CASES[0].text), 47u);   // the é is one byte
}

TEST(ErrorText, NameIsAppendedAndCutToTheBuffer)
{
    to7_error(TO7_ERR_NOT_FOUND, "to770.rom");
    EXPECT_STREQ(to7_error_text, "Erreur: impossible de trouver to770.rom");
    // The name has to be longer than the room left in the buffer, or the length check below would
    // fail.
    std::string long_name(300, 'x');
    to7_error(TO7_ERR_NOT_FOUND, long_name.c_str());
    EXPECT_EQ(std::strlen(to7_error_text), sizeof to7_error_text - 1);
    to7_error(TO7_ERR_OPEN, nullptr);
    EXPECT_STREQ(to7_error_text, "Erreur: ouverture impossible.");   // only the last one
}

TEST(ErrorText, ReplacedTableIsUsedUntilPutBack)
{
    // Entries stand in error code order. "missing " keeps its trailing space because the name is
    // appended directly.
    static const char *const ENGLISH[TO7_ERR_COUNT] = {
        "twice", "memory", "missing ", "open", "format", "device",
    };
    to7_set_error_table(ENGLISH);
    to7_error(TO7_ERR_NOT_FOUND, "a.rom");
    EXPECT_STREQ(to7_error_text, "missing a.rom");
    // Null brings the built-in texts back; without it the English table would stay in force for
    // later tests in this process.
    to7_set_error_table(nullptr);
    to7_error(TO7_ERR_BAD_FORMAT, nullptr);
    EXPECT_STREQ(to7_error_text, "Erreur: mauvais format de fichier.");
}
