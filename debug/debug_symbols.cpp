// Debugger symbols: the names of addresses, read from the assembler's
// symbol file (`NAME EQU $ADDR` lines) and the other plain forms
// (`NAME $ADDR`, `NAME = $ADDR`, a colon after the name allowed). Used by
// expressions (a breakpoint by name), the disassembly and the trace.
#include "debug/debugger_internal.h"

#include <fcntl.h>
#include <unistd.h>

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

#include "base/file_open.h"

namespace {

std::map<std::string, int32_t> by_name;
std::map<int32_t, std::string> by_address;

// A symbol file is text of a few thousand lines; a larger file is not one.
constexpr long long SYMBOL_FILE_MAX = 4ll << 20;

bool valid_name(const std::string &name)
{
    if (name.empty() || std::isdigit((unsigned char)name[0]))
        return false;
    for (char c : name)
        if (!std::isalnum((unsigned char)c) && c != '_' && c != '.' && c != '@')
            return false;
    return true;
}

bool parse_address(const std::string &text, int32_t &value)
{
    const char *p = text.c_str();
    int base = 10;
    if (*p == '$') { base = 16; p++; }
    else if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) { base = 16; p += 2; }
    else if (*p == '%') { base = 2; p++; }
    if (!*p)
        return false;
    char *end = nullptr;
    long v = std::strtol(p, &end, base);
    if (*end || v < 0 || v > 0xFFFF)
        return false;
    value = int32_t(v);
    return true;
}

// One line: NAME [:] [EQU|=] VALUE [; comment]; comment lines are empty.
int parse_line(std::string line, std::string &name, int32_t &value)
{
    size_t cut = line.find(';');
    if (cut != std::string::npos)
        line.erase(cut);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;)
        w.push_back(word);
    if (w.empty() || w[0][0] == '*')
        return 0;                                 // blank or comment
    if (!w[0].empty() && w[0].back() == ':')
        w[0].pop_back();
    if (w.size() == 3 && (strcasecmp(w[1].c_str(), "EQU") == 0 || w[1] == "="))
        w.erase(w.begin() + 1);
    if (w.size() != 2 || !valid_name(w[0]) || !parse_address(w[1], value))
        return -1;
    name = w[0];
    return 1;
}

}  // namespace

bool debug_load_symbols(const std::string &path, int &loaded, int &skipped, std::string &error)
{
    loaded = skipped = 0;
    int fd = file_open_regular(path.c_str(), O_RDONLY, SYMBOL_FILE_MAX);
    if (fd < 0) {
        error = path + ": " + file_open_reason(errno);
        return false;
    }
    FILE *file = fdopen(fd, "r");
    if (!file) {
        close(fd);
        error = path + ": cannot read";
        return false;
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, file)) {
        std::string name;
        int32_t value;
        int got = parse_line(buffer, name, value);
        if (got < 0) {
            skipped++;
            continue;
        }
        if (got == 0)
            continue;
        by_name[name] = value;
        by_address.emplace(value, name);   // the first name of an address stays
        loaded++;
    }
    std::fclose(file);
    return true;
}

void debug_forget_symbols(void)
{
    by_name.clear();
    by_address.clear();
}

size_t debug_symbol_count(void) { return by_name.size(); }

std::string debug_symbol_at(int32_t address)
{
    auto it = by_address.find(address & 0xFFFF);
    return it == by_address.end() ? std::string() : it->second;
}

int32_t debug_symbol_value(const std::string &name)
{
    auto it = by_name.find(name);
    return it == by_name.end() ? -1 : it->second;
}
