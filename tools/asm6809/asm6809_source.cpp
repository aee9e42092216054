// 6809 assembler, source reader: splits statements into label, operation
// and operand, and flattens INCLUDE files into one list of lines before
// the first pass. Called by asm6809.cpp.
#include "tools/asm6809/asm6809_internal.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

// INCLUDE chains deeper than this are taken for a file including itself.
static const int ASM_INCLUDE_DEPTH_MAX = 16;

std::string asm_upper(const std::string &text)
{
    std::string out = text;
    for (char &c : out)
        c = (char)toupper((unsigned char)c);
    return out;
}

std::string asm_trim(const std::string &text)
{
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return "";
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Cuts the operand at its comment: a ';' outside quotes. A quote opens a
// "string" to its closing quote, or a 'c character constant, whose closing
// quote is optional as in Motorola sources.
static bool cut_comment(const std::string &tail, std::string &operand, std::string &error)
{
    size_t i = 0;
    while (i < tail.size() && tail[i] != ';') {
        if (tail[i] == '"') {
            size_t close = tail.find('"', i + 1);
            if (close == std::string::npos) {
                error = "unclosed string";
                return false;
            }
            i = close + 1;
        } else if (tail[i] == '\'') {
            i += 2;
            if (i < tail.size() && tail[i] == '\'')
                i++;
        } else {
            i++;
        }
    }
    operand = asm_trim(tail.substr(0, std::min(i, tail.size())));
    return true;
}

// FCC and FCS take a delimited string: the first character is the
// delimiter, so a ';' or a space inside it is text, not a comment.
static bool cut_delimited(const std::string &tail, std::string &operand, std::string &error)
{
    std::string rest = asm_trim(tail);
    if (rest.empty()) {
        operand.clear();
        return true;
    }
    size_t close = rest.find(rest[0], 1);
    if (close == std::string::npos) {
        error = "unclosed string";
        return false;
    }
    operand = rest.substr(0, close + 1);
    std::string after = asm_trim(rest.substr(close + 1));
    if (!after.empty() && after[0] != ';') {
        error = "unexpected text after string: " + after;
        return false;
    }
    return true;
}

bool asm_split_line(const std::string &text, AsmFields &fields, std::string &error)
{
    fields = AsmFields();
    size_t i = 0;
    if (text.empty() || text[0] == '*' || text[0] == ';')
        return true;
    auto word = [&]() {
        size_t begin = i;
        while (i < text.size() && !is_blank(text[i]) && text[i] != ';')
            i++;
        return text.substr(begin, i - begin);
    };
    auto skip = [&]() {
        while (i < text.size() && is_blank(text[i]))
            i++;
    };
    if (!is_blank(text[0])) {
        fields.label = word();
    } else {
        skip();
        if (i >= text.size() || text[i] == ';' || text[i] == '*')
            return true;
        // An indented word ending in ':' is still a label.
        size_t save = i;
        std::string first = word();
        if (first.size() > 1 && first.back() == ':')
            fields.label = first;
        else
            i = save;
    }
    if (!fields.label.empty() && fields.label.back() == ':')
        fields.label.pop_back();
    skip();
    if (i >= text.size() || text[i] == ';')
        return true;
    fields.op = word();
    std::string tail = text.substr(i);
    std::string upper = asm_upper(fields.op);
    if (upper == "FCC" || upper == "FCS")
        return cut_delimited(tail, fields.operand, error);
    return cut_comment(tail, fields.operand, error);
}

// Only regular files: a directory opens as an empty stream on Linux.
static bool read_file(const std::string &path, std::string &text)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

std::string asm_dir_of(const std::string &path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The including file's directory first, then the search list.
static bool find_include(const std::string &name, const std::string &dir,
                         const std::vector<std::string> &include_dirs, std::string &path, std::string &text)
{
    std::vector<std::string> candidates;
    if (!name.empty() && name[0] == '/') {
        candidates.push_back(name);
    } else {
        if (!dir.empty())
            candidates.push_back(dir + "/" + name);
        for (const std::string &d : include_dirs)
            candidates.push_back(d + "/" + name);
    }
    for (const std::string &c : candidates) {
        if (read_file(c, text)) {
            path = c;
            return true;
        }
    }
    return false;
}

void asm_read_source(AsmSource &source, const std::string &text, const std::string &name,
                     const std::string &dir, const std::vector<std::string> &include_dirs, int depth)
{
    int file = (int)source.files.size();
    source.files.push_back(name);
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        source.lines.push_back({file, number, line});
        AsmFields fields;
        std::string error;
        if (!asm_split_line(line, fields, error) || asm_upper(fields.op) != "INCLUDE")
            continue;
        std::string where = name + ":" + std::to_string(number) + ": ";
        int line_index = (int)source.lines.size() - 1;
        std::string include = fields.operand;
        if (include.size() >= 2 && include.front() == '"' && include.back() == '"')
            include = include.substr(1, include.size() - 2);
        if (include.empty()) {
            source.errors.emplace_back(line_index, where + "INCLUDE needs a file name");
            continue;
        }
        if (depth >= ASM_INCLUDE_DEPTH_MAX) {
            source.errors.emplace_back(line_index, where + "INCLUDE nested too deeply: " + include);
            continue;
        }
        std::string path, body;
        if (!find_include(include, dir, include_dirs, path, body)) {
            source.errors.emplace_back(line_index, where + "cannot find include file \"" + include + "\"");
            continue;
        }
        asm_read_source(source, body, path, asm_dir_of(path), include_dirs, depth + 1);
    }
}
