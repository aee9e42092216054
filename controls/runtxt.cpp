// Start-command table: the shipped "run.txt", lines of a game name, "=" and the
// command that starts it. Read once by the program's start-up; looked up
// by the main menu's "Command" item through autotype_command_text.
//
// Entries go in at the head of the list, so a game named on several
// lines gets its last line: a user who appends a correction wins.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "controls/controls.h"
#include "controls/controls_internal.h"
#include "base/file_open.h"
#include "base/program_dir.h"

static constexpr int RUNTXT_LINE_SIZE = 512;

struct RuntxtEntry {
    char *name;
    char *command;
    RuntxtEntry *next;
};

static RuntxtEntry *runtxt_head;

static void runtxt_free(void)
{
    while (runtxt_head != nullptr) {
        RuntxtEntry *next = runtxt_head->next;
        free(runtxt_head->name);
        free(runtxt_head->command);
        free(runtxt_head);
        runtxt_head = next;
    }
}

// Returns false when memory runs out; the table then stops growing.
static bool runtxt_add(const char *name, const char *command)
{
    RuntxtEntry *entry = (RuntxtEntry *)malloc(sizeof *entry);
    char *name_copy = strdup(name);
    char *command_copy = strdup(command);
    if (entry == nullptr || name_copy == nullptr || command_copy == nullptr) {
        free(entry);
        free(name_copy);
        free(command_copy);
        return false;
    }
    *entry = RuntxtEntry{ name_copy, command_copy, runtxt_head };
    runtxt_head = entry;
    return true;
}

bool runtxt_load(void)
{
    FILE *f = file_fopen_regular(program_data_file("run.txt").c_str(), "r", FILE_MAX_TEXT);
    if (f == nullptr)
        return false;
    runtxt_free();
    char line[RUNTXT_LINE_SIZE];
    while (fgets(line, sizeof line, f) != nullptr) {
        char *end = strchr(line, '\n');
        if (end != nullptr)
            *end = '\0';
        end = strchr(line, '\r');
        if (end != nullptr)
            *end = '\0';
        char *eq = strchr(line, '=');
        if (line[0] == '#' || eq == nullptr)
            continue;
        *eq = '\0';
        if (!runtxt_add(line, eq + 1))
            break;
    }
    fclose(f);
    return true;
}

const char *runtxt_lookup(const char *game)
{
    if (game == nullptr)
        return nullptr;
    for (const RuntxtEntry *e = runtxt_head; e != nullptr; e = e->next) {
        if (strcasecmp(e->name, game) == 0)
            return e->command;
    }
    return nullptr;
}

void runtxt_restart(void)
{
    runtxt_free();
}
