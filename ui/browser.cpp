// File browser: the directory list of one kind of file, its screen of
// twenty rows with the virtual keyboard's letter jump and deleting, the
// browser directory remembered per kind, and the hand-over of a chosen
// file to its loader. Called by the main menu, the settings menu and the
// mapping menu; sorts with the name sort of base/ that the skin list of
// controls/ uses too.
#include "ui/browser.h"

#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "controls/controls.h"
#include "controls/pad.h"
#include "host/host.h"
#include "host/platform.h"
#include "machine/to7.h"
#include "machine/zip_image.h"
#include "ui/media_load.h"
#include "ui/settings.h"

struct FileKindName {
    const char *extension;
    int kind;
};

static const FileKindName FILE_KIND_NAMES[] = {
    { ".k7",  FILE_KIND_K7 },
    { ".sap", FILE_KIND_SAP },
    { ".fd",  FILE_KIND_SAP },
    { ".stz", FILE_KIND_STZ },
    { ".kbd", FILE_KIND_KBD },
    { ".zip", FILE_KIND_ZIP },
    { ".set", FILE_KIND_SET },
};

// Where each kind is browsed, below the working directory; each entry then
// remembers the directory of the last choice or delete of its kind.
struct BrowserDir {
    int kind;
    const char *start;
    char path[BROWSER_PATH_SIZE];
};

static BrowserDir BROWSER_DIRS[] = {
    /* kind           start */
    { FILE_KIND_KBD,  "./kbd/",  "" },
    { FILE_KIND_SET,  "./set/",  "" },
    { FILE_KIND_K7,   "./k7/",   "" },     // also any kind not listed here
    { FILE_KIND_SAP,  "./disk/", "" },
    { FILE_KIND_STZ,  "./snap/", "" },
};
static bool browser_dirs_made;

static const char BROWSER_ROOT[] = "./";
static const char BROWSER_PARENT[] = "..";
constexpr int BROWSER_FIRST_Y = 15;
constexpr int BROWSER_ROW_H = 10;
constexpr int BROWSER_PAGE_STEP = 10;       // LEFT and RIGHT
constexpr int BROWSER_UP_ROW = 3;           // the directory left, three rows from the top
constexpr int BROWSER_VKBD_DX = 0, BROWSER_VKBD_DY = -90;
constexpr int BROWSER_NOTE_X = 10, BROWSER_NOTE_Y = 215;    // below the last row
constexpr int BROWSER_SAY_Y = 100;
// The names stand one character in from the border, under a title line
// naming the folder and above a line of key hints.
constexpr int BROWSER_TEXT_X = FONT_W;
constexpr int BROWSER_TITLE_Y = 3;
constexpr int BROWSER_HINT_Y = 228;
constexpr int BROWSER_LINE_CHARS = (SCREEN_W - 2 * BROWSER_TEXT_X) / FONT_W;

// What each kind lists, for the title.
struct BrowserKindTitle { int kind; const char *title; };
static const BrowserKindTitle BROWSER_TITLES[] = {
    { FILE_KIND_K7,  "Tapes" },
    { FILE_KIND_SAP, "Disks" },
    { FILE_KIND_STZ, "States" },
    { FILE_KIND_KBD, "Mappings" },
    { FILE_KIND_SET, "Settings" },
};

int32_t browser_selected;

// A folder is read into twice the list's room; whenever that fills, it
// is sorted and cut back to the list's room, so the entries kept are the
// first of the whole folder in order, whatever order the disk gives them.
constexpr int BROWSER_SCAN_ROOM = 2 * BROWSER_MAX_ENTRIES;
static NameEntry browser_entries[BROWSER_SCAN_ROOM];
static NameEntry *browser_list[BROWSER_SCAN_ROOM];
static int browser_entry_count;
static bool browser_cut;                // the folder held more than the list shows

// The screen's state while it runs.
struct BrowserView {
    char dir[BROWSER_PATH_SIZE];        // ends with '/'
    int kind;
    int top;                            // first row shown
    bool keyboard;                      // the virtual keyboard is up
    bool jump_active;                   // pressing a letter again walks on
};
static BrowserView view;

// The last letter jumped to and the index it matched (-1: none), kept
// for the whole run; a new browse starts a fresh run all the same.
static int browser_jump_letter;
static int browser_jump_index = -1;

int file_kind_of(const char *name)
{
    const char *dot = strrchr(name, '.');
    if (dot == nullptr)
        return FILE_KIND_NONE;
    for (const FileKindName &k : FILE_KIND_NAMES) {
        if (strcasecmp(dot, k.extension) == 0)
            return k.kind;
    }
    return FILE_KIND_NONE;
}

// Refused rather than cut: a shortened path names some other file.
static bool browser_join(char *out, const char *dir, const char *name)
{
    int len = snprintf(out, BROWSER_PATH_SIZE, "%s%s", dir, name);
    return len >= 0 && len < BROWSER_PATH_SIZE;
}

// ---- The list ------------------------------------------------------------

// The kinds a zip archive can stand for, and what the archive must hold.
struct BrowserZipKind {
    int kind;
    ZipMediaKind media;
};

static const BrowserZipKind BROWSER_ZIP_KINDS[] = {
    { FILE_KIND_K7,  ZIP_MEDIA_TAPE },
    { FILE_KIND_SAP, ZIP_MEDIA_DISK },
    { FILE_KIND_STZ, ZIP_MEDIA_STATE },
};

static const BrowserZipKind *browser_zip_kind(int kind)
{
    for (const BrowserZipKind &z : BROWSER_ZIP_KINDS)
        if (z.kind == kind)
            return &z;
    return nullptr;
}

// What the look inside an archive found, kept while the archive is the
// same file unchanged, so a folder of large archives is read once rather
// than at every visit. The reader itself gives up on an archive of more
// entries than any medium's (ZIP_IMAGE_MAX_ENTRIES).
struct BrowserZipSeen {
    dev_t dev;
    ino_t ino;
    off_t size;
    struct timespec mtime;
    ZipMediaKind media;
    bool holds_one;
};

constexpr size_t BROWSER_ZIP_SEEN_MAX = 4096;
static std::vector<BrowserZipSeen> browser_zips_seen;

static bool browser_zip_holds_one(const char *path, ZipMediaKind media)
{
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    for (const BrowserZipSeen &seen : browser_zips_seen)
        if (seen.dev == st.st_dev && seen.ino == st.st_ino && seen.size == st.st_size
            && seen.mtime.tv_sec == st.st_mtim.tv_sec && seen.mtime.tv_nsec == st.st_mtim.tv_nsec
            && seen.media == media)
            return seen.holds_one;
    bool holds_one = zip_image_find(path, media) == ZIP_IMAGE_OK;
    if (browser_zips_seen.size() >= BROWSER_ZIP_SEEN_MAX)
        browser_zips_seen.clear();
    browser_zips_seen.push_back({ st.st_dev, st.st_ino, st.st_size, st.st_mtim, media, holds_one });
    return holds_one;
}

// A zip is listed where it can be loaded: in the lists of tapes, disks
// and states, when its directory shows exactly one image of that kind.
static bool browser_listed(const char *dir, const char *name, int kind)
{
    int found = file_kind_of(name);
    if (found == FILE_KIND_ZIP) {
        const BrowserZipKind *zip = browser_zip_kind(kind);
        char path[BROWSER_PATH_SIZE + NAME_ENTRY_MAX + 1];
        snprintf(path, sizeof path, "%s%s", dir, name);
        return zip && browser_zip_holds_one(path, zip->media);
    }
    return found != FILE_KIND_NONE && found == kind;
}

static bool browser_is_dir(const char *dir, const struct dirent *ent)
{
    if (ent->d_type == DT_DIR)
        return true;
    if (ent->d_type != DT_UNKNOWN && ent->d_type != DT_LNK)
        return false;
    // Not every file system fills the type in; a link counts as what it
    // points to.
    char path[BROWSER_PATH_SIZE + NAME_ENTRY_MAX + 1];
    struct stat st;
    snprintf(path, sizeof path, "%s%s", dir, ent->d_name);
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// A directory read from the disk gets its '/'; ".." is shown bare. The
// list's pointers are rearranged by the sort, so the next free entry is
// the one no pointer below the count holds: entries are taken from the
// pointer slot itself.
static void browser_add(const char *name, bool is_dir, const char *suffix)
{
    NameEntry *entry = browser_list[browser_entry_count++];
    entry->is_dir = is_dir;
    snprintf(entry->name, sizeof entry->name, "%.*s%s", NAME_ENTRY_MAX, name, suffix);
}

// Sorts the entries after `first` and keeps the list's room of them.
static void browser_sort_and_cut(int first)
{
    name_sort(browser_list + first, browser_entry_count - first);
    if (browser_entry_count > BROWSER_MAX_ENTRIES) {
        browser_entry_count = BROWSER_MAX_ENTRIES;
        browser_cut = true;
    }
}

void browser_scan(const char *directory, int kind)
{
    for (int i = 0; i < BROWSER_SCAN_ROOM; i++)
        browser_list[i] = &browser_entries[i];
    browser_entry_count = 0;
    browser_cut = false;
    if (strcmp(directory, BROWSER_ROOT) != 0)
        browser_add(BROWSER_PARENT, true, "");
    int first = browser_entry_count;
    DIR *dir = opendir(directory);
    if (dir == nullptr)
        return;
    struct dirent *ent;
    while ((ent = readdir(dir)) != nullptr) {
        if (ent->d_name[0] == '.')
            continue;
        bool is_dir = browser_is_dir(directory, ent);
        if (!is_dir && !browser_listed(directory, ent->d_name, kind))
            continue;
        if (browser_entry_count == BROWSER_SCAN_ROOM)
            browser_sort_and_cut(first);
        browser_add(ent->d_name, is_dir, is_dir ? "/" : "");
    }
    closedir(dir);
    browser_sort_and_cut(first);
}

bool browser_was_cut(void)
{
    return browser_cut;
}

int browser_count(void)
{
    return browser_entry_count;
}

const NameEntry *browser_entry(int i)
{
    return i >= 0 && i < browser_entry_count ? browser_list[i] : nullptr;
}

static bool browser_is_parent(const NameEntry *entry)
{
    return entry->is_dir && strcmp(entry->name, BROWSER_PARENT) == 0;
}

// ---- The screen ----------------------------------------------------------

uint32_t browser_next_buttons(MenuGate *gate)
{
    return menu_wait_buttons(gate, true);
}

// "Tapes in k7/games/": the folder without the "./" it is browsed from,
// its start cut when it would not fit, so the deepest part shows.
static void browser_draw_title(void)
{
    const char *title = "Files";
    for (const BrowserKindTitle &t : BROWSER_TITLES)
        if (t.kind == view.kind)
            title = t.title;
    const char *folder = strncmp(view.dir, BROWSER_ROOT, 2) == 0 ? view.dir + 2 : view.dir;
    if (folder[0] == '\0')
        folder = "the program's folder";
    char text[BROWSER_LINE_CHARS + 1];
    int head = snprintf(text, sizeof text, "%s in ", title);
    int room = BROWSER_LINE_CHARS - head;
    int len = int(strlen(folder));
    if (len > room)
        snprintf(text + head, sizeof text - head, "...%s", folder + len - (room - 3));
    else
        snprintf(text + head, sizeof text - head, "%s", folder);
    host_draw_text(BROWSER_TEXT_X, BROWSER_TITLE_Y, text, menu_colour(MENU_COLOUR_NOTICE));
}

// The keys by the names the user has in hand: the PC's on the desktop.
static void browser_draw_hints(void)
{
    const char *hints = pad_desktop_keys() ? "Enter: open  Space: up  Esc: back  Bksp: delete"
                                           : "A: open  X: up  Y: back  R: delete  START: a-z";
    host_draw_text(BROWSER_TEXT_X, BROWSER_HINT_Y, hints, menu_colour(MENU_COLOUR_ITEM));
}

static void browser_paint(void)
{
    host_draw_help_background();
    browser_draw_title();
    browser_draw_hints();
    for (int row = 0; row < BROWSER_ROWS; row++) {
        int i = view.top + row;
        if (i >= browser_entry_count)
            break;
        char text[BROWSER_NAME_CHARS + 1];
        snprintf(text, sizeof text, "%.*s", BROWSER_NAME_CHARS, browser_list[i]->name);
        MenuColour colour = i == browser_selected ? MENU_COLOUR_SELECTED : MENU_COLOUR_ITEM;
        host_draw_text(BROWSER_TEXT_X, BROWSER_FIRST_Y + BROWSER_ROW_H * row,
                       host_pad_text(text, BROWSER_NAME_CHARS), menu_colour(colour));
    }
    if (browser_cut) {
        char text[48];
        snprintf(text, sizeof text, "Only the first %d entries shown", BROWSER_MAX_ENTRIES);
        host_draw_text(BROWSER_NOTE_X, BROWSER_NOTE_Y, text, menu_colour(MENU_COLOUR_FAILURE));
    }
    if (view.keyboard) {
        vkbd_set_offset(BROWSER_VKBD_DX, BROWSER_VKBD_DY);
        vkbd_draw();
    }
}

static void browser_draw(void)
{
    browser_paint();
    host_flip();
}

// A second of `text` over the list, for what the browser refuses to do.
static void browser_say(const char *text)
{
    menu_message(browser_paint, BROWSER_NOTE_X, BROWSER_SAY_Y, text, MENU_COLOUR_FAILURE);
}

static void browser_keep_in_view(void)
{
    int count = browser_entry_count;
    if (view.top > count - BROWSER_ROWS)
        view.top = count - BROWSER_ROWS;
    if (view.top < 0)
        view.top = 0;
    if (browser_selected > count - 1)
        browser_selected = count - 1;
    if (browser_selected < 0)
        browser_selected = 0;
    if (browser_selected >= view.top + BROWSER_ROWS)
        view.top = browser_selected - (BROWSER_ROWS - 1);
    if (browser_selected < view.top)
        view.top = browser_selected;
}

static void browser_move(int step)
{
    browser_selected += step;
    view.jump_active = false;
}

static void browser_enter(const char *name)
{
    char next[BROWSER_PATH_SIZE];
    if (!browser_join(next, view.dir, name)) {
        browser_say("Name too long to open !");
        return;
    }
    memcpy(view.dir, next, sizeof view.dir);
    browser_scan(view.dir, view.kind);
    browser_selected = 0;
    view.jump_active = false;
}

// Drops the last directory name, keeping the '/' before it, and selects
// the directory just left in its parent.
static void browser_go_up(void)
{
    if (strcmp(view.dir, BROWSER_ROOT) == 0)
        return;
    int end = static_cast<int>(strlen(view.dir)) - 1;  // the closing '/'
    int cut = end - 1;
    while (cut >= 0 && view.dir[cut] != '/')
        cut--;
    if (cut < 0)
        return;
    char left[BROWSER_PATH_SIZE];
    snprintf(left, sizeof left, "%s", view.dir + cut + 1);
    view.dir[cut + 1] = '\0';
    browser_scan(view.dir, view.kind);
    view.jump_active = false;
    browser_selected = 0;
    for (int i = 0; i < browser_entry_count; i++) {
        if (strcmp(browser_list[i]->name, left) == 0) {
            browser_selected = i;
            view.top = i - BROWSER_UP_ROW;
            break;
        }
    }
}

enum BrowserStep { BROWSER_STAY, BROWSER_CHOSEN, BROWSER_LEFT };

// A or B: choose a file, enter a directory, or go up on "..".
static BrowserStep browser_open(char *path, char *directory)
{
    if (browser_entry_count == 0)
        return BROWSER_STAY;
    const NameEntry *entry = browser_list[browser_selected];
    if (!entry->is_dir) {
        if (!browser_join(path, view.dir, entry->name)) {
            browser_say("Name too long to open !");
            return BROWSER_STAY;
        }
        memcpy(directory, view.dir, sizeof view.dir);
        return BROWSER_CHOSEN;
    }
    if (browser_is_parent(entry))
        browser_go_up();
    else
        browser_enter(entry->name);
    return BROWSER_STAY;
}

// Directory links are followed like directories, so the folder on show
// may be anywhere: a file is deleted only when the folder it really sits
// in is the program's directory or below it.
// What fits of a name right of x 170, in the 6-pixel font.
constexpr int BROWSER_QUESTION_CHARS = (320 - 170) / 6;

static bool browser_inside_home(const char *dir)
{
    char real_dir[PATH_MAX], real_home[PATH_MAX];
    if (!realpath(dir, real_dir) || !realpath(settings.home_dir, real_home))
        return false;
    size_t n = strlen(real_home);
    return strncmp(real_dir, real_home, n) == 0 && (real_dir[n] == '\0' || real_dir[n] == '/');
}

// Whether `real` (a resolved path) is the file `inserted` names.
static bool browser_same_file(const char *real, const char *inserted)
{
    char other[PATH_MAX];
    return inserted[0] != '\0' && realpath(inserted, other) && strcmp(real, other) == 0;
}

// The drive holding the file at `path` (0-3), -1 when none does, or
// BROWSER_IN_DECK for the tape in the deck: a medium deleted under a
// running program would read as garbage.
constexpr int BROWSER_IN_DECK = -2;

static int browser_drive_holding(const char *path)
{
    char real[PATH_MAX];
    if (!realpath(path, real))
        return -1;
    if (browser_same_file(real, to7_cassette_inserted()))
        return BROWSER_IN_DECK;
    for (int d = 0; d < 4; d++)
        if (browser_same_file(real, to7_disk_inserted(d)))
            return d;
    return -1;
}

// Only B confirms: X sits next to B and would delete on a slip. The
// question names the file; a disk in a drive leaves it first, which the
// question says, and the tape in the deck (which nothing ejects) stays.
static void browser_delete(char *directory)
{
    if (browser_entry_count == 0 || browser_list[browser_selected]->is_dir)
        return;
    char path[BROWSER_PATH_SIZE];
    if (!browser_join(path, view.dir, browser_list[browser_selected]->name)) {
        browser_say("Name too long to open !");
        return;
    }
    view.jump_active = false;
    if (!browser_inside_home(view.dir)) {
        browser_say("Not deleted: outside the program's folder !");
        return;
    }
    int drive = browser_drive_holding(path);
    if (drive == BROWSER_IN_DECK) {
        browser_say("Not deleted: the tape is in the deck !");
        return;
    }
    memcpy(directory, view.dir, sizeof view.dir);
    uint16_t red = menu_colour(MENU_COLOUR_FAILURE);
    char line[BROWSER_QUESTION_CHARS + 1];
    host_draw_text(190, 70, "Delete a file", red);
    char question[32];
    snprintf(question, sizeof question, "press %s to confirm !", menu_confirm_key());
    host_draw_text(170, 80, question, red);
    snprintf(line, sizeof line, "%.*s", BROWSER_QUESTION_CHARS, browser_list[browser_selected]->name);
    host_draw_text(170, 90, line, red);
    if (drive >= 0) {
        snprintf(line, sizeof line, "(ejected from drive %c)", '0' + drive);
        host_draw_text(170, 100, line, red);
    }
    host_flip();
    if (!menu_ask_b())
        return;
    if (drive >= 0)
        to7_disk_eject(drive);
    browser_entry_count--;
    for (int i = browser_selected; i < browser_entry_count; i++)
        browser_list[i] = browser_list[i + 1];
    remove(path);
}

static BrowserStep browser_act(uint32_t buttons, char *path, char *directory)
{
    if (buttons & PAD_START) {
        view.keyboard = true;
        // The START that opened the keyboard must not reach it as a START.
        vkbd_hold_buttons(buttons);
    } else if (buttons & (PAD_A | PAD_B)) {
        return browser_open(path, directory);
    } else if (buttons & PAD_X) {
        browser_go_up();
    } else if (buttons & (PAD_Y | PAD_SELECT)) {
        return BROWSER_LEFT;
    } else if (buttons & PAD_UP) {
        browser_move(-1);
    } else if (buttons & PAD_DOWN) {
        browser_move(+1);
    } else if (buttons == PAD_LEFT) {
        browser_move(-BROWSER_PAGE_STEP);
    } else if (buttons == PAD_RIGHT) {
        browser_move(+BROWSER_PAGE_STEP);
    } else if (buttons & PAD_RTRIGGER) {
        browser_delete(directory);
    }
    return BROWSER_STAY;
}

static int browser_capital(int c)
{
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

static int browser_first_capital(int i)
{
    return browser_capital(static_cast<unsigned char>(browser_list[i]->name[0]));
}

// Pressing the same letter again walks through the entries that begin
// with it, then starts again from the first.
static void browser_jump(int c)
{
    c = browser_capital(c);
    int next = browser_jump_index + 1;
    if (view.jump_active && c == browser_jump_letter && next < browser_entry_count
        && browser_first_capital(next) == c) {
        browser_selected = next;
        browser_jump_index = next;
    } else {
        browser_jump_index = -1;
        for (int i = 0; i < browser_entry_count; i++) {
            if (browser_first_capital(i) == c) {
                browser_selected = i;
                browser_jump_index = i;
                browser_jump_letter = c;
                break;
            }
        }
    }
    view.jump_active = true;
}

static BrowserStep browser_keyboard(uint32_t buttons, char *path, char *directory)
{
    int code = vkbd_select(buttons);
    if (code == VKBD_SELECT || code == VKBD_START) {
        view.keyboard = false;
        // Held on, the button would open the keyboard again at its repeat.
        pad_wait_release();
    } else if (code == ' ') {
        return browser_open(path, directory);
    } else if (code >= '!') {
        browser_jump(code);
    } else if (code < -1) {
        return browser_act(buttons, path, directory);
    }
    return BROWSER_STAY;
}

// The row under the desktop's pointer becomes the selection.
static bool browser_point(int x, int y)
{
    (void)x;
    int row = menu_row_at(y, BROWSER_FIRST_Y, BROWSER_ROWS);
    if (view.keyboard || row < 0 || view.top + row >= browser_entry_count)
        return false;
    if (browser_selected != view.top + row)
        view.jump_active = false;
    browser_selected = view.top + row;
    return true;
}

static bool browser_run(char *path, char *directory, int kind)
{
    view = BrowserView{};
    snprintf(view.dir, sizeof view.dir, "%s", directory);
    view.kind = kind;
    browser_scan(view.dir, kind);
    if (browser_selected >= browser_entry_count || browser_selected < 0)
        browser_selected = 0;
    browser_keep_in_view();
    MenuGate gate = { 0, platform_ticks_ms() * 1000u, 0, false, browser_point };
    for (;;) {
        browser_draw();
        uint32_t buttons = browser_next_buttons(&gate);
        BrowserStep step = view.keyboard ? browser_keyboard(buttons, path, directory)
                                         : browser_act(buttons, path, directory);
        if (step != BROWSER_STAY)
            return step == BROWSER_CHOSEN;
        browser_keep_in_view();
    }
}

// ---- Choosing and loading ------------------------------------------------

static char *browser_dir_of(int kind)
{
    if (!browser_dirs_made) {
        for (BrowserDir &dir : BROWSER_DIRS)
            snprintf(dir.path, sizeof dir.path, "%s", dir.start);
        browser_dirs_made = true;
    }
    for (BrowserDir &dir : BROWSER_DIRS) {
        if (dir.kind == kind)
            return dir.path;
    }
    return BROWSER_DIRS[2].path;
}

static const char BROWSER_CANT_LOAD[] = "Can't load file !";
static const char BROWSER_UNKNOWN_KIND[] = "Not a file this can load !";
static const char *browser_failure_text = BROWSER_CANT_LOAD;

const char *browser_failure(void)
{
    return browser_failure_text;
}

// The file whose load failed, for the message on the terminal.
static char browser_failed[BROWSER_PATH_SIZE];

const char *browser_failed_path(void)
{
    return browser_failed;
}

// A refused archive says what is wrong with it; the message fits the
// menu's line.
static const char *browser_zip_failure(const char *path, ZipMediaKind media)
{
    switch (zip_image_find(path, media)) {
    case ZIP_IMAGE_UNREADABLE: return "Can't read the zip !";
    case ZIP_IMAGE_NO_ENTRY:   return "No image of this kind in zip !";
    case ZIP_IMAGE_SEVERAL:    return "Several images in the zip !";
    case ZIP_IMAGE_TOO_LARGE:  return "Image in the zip too large !";
    case ZIP_IMAGE_TOO_MANY:   return "Too many files in the zip !";
    default:                   return "Damaged zip or image !";
    }
}

// How a chosen file goes in: loaded (the machine restarts with it as the
// game) or inserted into the running machine.
struct BrowserLoaders {
    bool (*cassette)(const char *path);
    bool (*disk)(const char *path, int drive);
    bool (*state)(const char *path);      // null: states are not inserted
};

static const BrowserLoaders BROWSER_LOAD = { load_cassette_file, load_disk_file, load_state_file };
static const BrowserLoaders BROWSER_INSERT = { insert_cassette_file, insert_disk_file, nullptr };

// A zip goes in as the kind browsed, which its listing checked it holds.
// A file of no kind the browse loads (a zip where no image goes, a state
// where media are inserted) is refused with nothing touched: saying it
// loaded would leave the user thinking the program runs it.
static bool browser_load(const char *path, int drive, int kind, const BrowserLoaders &use)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return false;
    int found = file_kind_of(path);
    const BrowserZipKind *zip = found == FILE_KIND_ZIP ? browser_zip_kind(kind) : nullptr;
    if (zip)
        found = kind;
    bool loaded = false;
    switch (found) {
    case FILE_KIND_K7:  loaded = use.cassette(path); break;
    case FILE_KIND_SAP: loaded = use.disk(path, drive); break;
    case FILE_KIND_STZ:
        if (!use.state) {
            browser_failure_text = BROWSER_UNKNOWN_KIND;
            return false;
        }
        loaded = use.state(path);
        break;
    case FILE_KIND_KBD: loaded = kbd_load_file(path); break;
    case FILE_KIND_SET: loaded = settings_read_file(path); break;
    default:
        browser_failure_text = BROWSER_UNKNOWN_KIND;
        return false;
    }
    if (!loaded && zip)
        browser_failure_text = browser_zip_failure(path, zip->media);
    return loaded;
}

static BrowserResult browser_pick(int kind, int drive, const BrowserLoaders &use)
{
    browser_failure_text = BROWSER_CANT_LOAD;
    char *directory = browser_dir_of(kind);
    pad_wait_release();
    char path[BROWSER_PATH_SIZE];
    to7_error_text[0] = '\0';
    BrowserResult result = BROWSER_CANCELLED;
    if (browser_run(path, directory, kind)) {
        result = browser_load(path, drive, kind, use) ? BROWSER_LOADED : BROWSER_FAILED;
        if (result == BROWSER_FAILED)
            snprintf(browser_failed, sizeof browser_failed, "%s", path);
    }
    pad_wait_release();
    return result;
}

BrowserResult browser_choose(int kind, int drive)
{
    return browser_pick(kind, drive, BROWSER_LOAD);
}

BrowserResult browser_insert(int kind, int drive)
{
    return browser_pick(kind, drive, BROWSER_INSERT);
}

void browser_restart(void)
{
    browser_dirs_made = false;
    browser_selected = 0;
    browser_jump_letter = 0;
    browser_jump_index = -1;
    browser_entry_count = 0;
    browser_zips_seen.clear();
}
