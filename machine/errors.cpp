// Machine error messages: owns to7_error_text and the table of French
// texts behind it. Every failing loader and writer of the machine (ROMs,
// cartridge, cassette, disk, states) fills the buffer through to7_error;
// the front-ends show it (the start-up prints it when no ROM set loads).
#include <cstdio>

#include "machine/to7.h"

// ISO-8859-1, byte for byte: the "é" is the single byte 0xE9, split off
// so the escape cannot swallow the letters after it.
static const char *const TO7_ERROR_TEXTS[TO7_ERR_COUNT] = {
    /* TO7_ERR_MULTIPLE_INIT */ "Erreur: initialisation multiple de l'\xE9" "mulateur.",
    /* TO7_ERR_ALLOC         */ "Erreur: allocation d'espace impossible.",
    /* TO7_ERR_NOT_FOUND     */ "Erreur: impossible de trouver ",
    /* TO7_ERR_OPEN          */ "Erreur: ouverture impossible.",
    /* TO7_ERR_BAD_FORMAT    */ "Erreur: mauvais format de fichier.",
    /* TO7_ERR_UNSUPPORTED   */ "Erreur: p\xE9" "riph\xE9" "rique non support\xE9" ".",
};

char to7_error_text[128];
static const char *const *error_table = TO7_ERROR_TEXTS;

// Always returns false so loaders can `return to7_error(...)`. An unknown code
// leaves an empty text rather than reading outside the table; snprintf
// cuts a name that would not fit.
bool to7_error(int code, const char *name)
{
    const char *text = (code >= 0 && code < TO7_ERR_COUNT) ? error_table[code] : "";
    std::snprintf(to7_error_text, sizeof to7_error_text, "%s%s", text ? text : "",
                  name ? name : "");
    return false;
}

// A null table puts the built-in French texts back.
void to7_set_error_table(const char *const *table)
{
    error_table = table ? table : TO7_ERROR_TEXTS;
}
