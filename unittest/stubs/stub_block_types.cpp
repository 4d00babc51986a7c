// Type definitions written by a stub block's own lines.
#include "stub_block_types.h"

#include "messages.h"
#include "ut_library.h"

#include <cctype>
#include <set>
#include <string_view>

namespace {

// The files of the script: the one being read and those that include it.
std::set<std::string> script_files()
{
    const ut_input_state &in = ut_lib().input;
    std::set<std::string> files{in.path};
    for (const input_file_frame *f = in.frame; f; f = f->previous)
        files.insert(f->path);
    return files;
}

bool identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The file a line marker `#line N "file"` names; empty for another line.
bool line_marker_file(std::string_view line, std::string &file)
{
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string_view::npos || line[i] != '#')
        return false;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string_view::npos || line.compare(i, 4, "line") != 0)
        return false;
    const size_t open = line.find('"', i);
    const size_t close = open == std::string_view::npos ? open : line.find('"', open + 1);
    if (close == std::string_view::npos)
        return false;
    file = std::string(line.substr(open + 1, close - open - 1));
    return true;
}

// Scans one line of the block's own code for a definition; the words of the
// last "struct", "union" or "enum" (and its tag) carry over to the next line.
std::string definition_in(std::string_view line, std::string &pending_tag)
{
    for (size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (c == '"' || c == '\'') {
            // A literal holds no definition.
            size_t j = i + 1;
            while (j < line.size() && line[j] != c)
                j += line[j] == '\\' ? 2 : 1;
            i = j + 1;
            pending_tag.clear();
            continue;
        }
        if (identifier_char(c)) {
            size_t j = i;
            while (j < line.size() && identifier_char(line[j]))
                ++j;
            const std::string word(line.substr(i, j - i));
            i = j;
            if (word == "typedef")
                return word;
            if (word == "struct" || word == "union" || word == "enum")
                pending_tag = word;
            else if (!pending_tag.empty() && pending_tag.find(' ') == std::string::npos)
                pending_tag += " " + word;
            else
                pending_tag.clear();
            continue;
        }
        if (c == '{' && !pending_tag.empty())
            return pending_tag;
        if (c != ' ' && c != '\t')
            pending_tag.clear();
        ++i;
    }
    return "";
}

// Walks the function definitions at file scope of a header's lines: a name
// followed by its parameters and a body (attributes between them skipped).
struct definition_scan {
    explicit definition_scan(std::set<std::string> &out) : names(out) {}
    std::set<std::string> &names;
    int32_t braces = 0, parens = 0;
    bool attribute = false;   // inside the parentheses of an attribute
    int32_t attribute_parens = 0;
    bool after_parameters = false;
    std::string candidate, word;

    void line(std::string_view text)
    {
        for (size_t i = 0; i < text.size();) {
            const char c = text[i];
            if (c == '"' || c == '\'') {
                size_t j = i + 1;
                while (j < text.size() && text[j] != c)
                    j += text[j] == '\\' ? 2 : 1;
                i = j + 1;
                after_parameters = false;
                continue;
            }
            if (c == ' ' || c == '\t') {
                ++i;
                continue;
            }
            if (identifier_char(c)) {
                size_t j = i;
                while (j < text.size() && identifier_char(text[j]))
                    ++j;
                word = std::string(text.substr(i, j - i));
                i = j;
                if (braces == 0 && parens == 0 && (word == "__attribute__" || word == "__attribute")) {
                    attribute = true;
                    attribute_parens = 0;
                } else if (braces == 0 && parens == 0 && !attribute) {
                    after_parameters = false;
                }
                continue;
            }
            ++i;
            if (attribute) {
                if (c == '(')
                    ++attribute_parens;
                else if (c == ')' && --attribute_parens <= 0)
                    attribute = false;
                continue;
            }
            if (braces > 0) {
                braces += c == '{' ? 1 : c == '}' ? -1 : 0;
                continue;
            }
            if (c == '(') {
                if (parens++ == 0)
                    candidate = word;
            } else if (c == ')') {
                if (parens > 0 && --parens == 0)
                    after_parameters = true;
            } else if (c == '{') {
                if (parens == 0 && after_parameters && !candidate.empty())
                    names.insert(candidate);
                braces = 1;
                after_parameters = false;
            } else if (parens == 0) {
                after_parameters = false;
            }
            word.clear();
        }
    }
};

// Hands every line of the preprocessed code but the line markers to `take`
// with whether it is one of the block's own (a line of a script file; those
// before any marker are too); `marker` is told of each marker. Stops when
// `take` answers true.
template <class Take, class Marker> void for_each_code_line(const char *pending_code, Take take, Marker marker)
{
    const std::string_view code(pending_code ? pending_code : "");
    const std::set<std::string> own_files = script_files();
    bool own = true;
    for (size_t at = 0; at < code.size();) {
        size_t end = code.find('\n', at);
        if (end == std::string_view::npos)
            end = code.size();
        const std::string_view line = code.substr(at, end - at);
        at = end + 1;
        std::string file;
        if (line_marker_file(line, file)) {
            own = own_files.count(file) != 0;
            marker();
        } else if (take(line, own)) {
            return;
        }
    }
}

} // namespace

std::set<std::string> stub_block_included_definitions(const char *pending_code)
{
    std::set<std::string> names;
    definition_scan scan(names);
    for_each_code_line(
        pending_code,
        [&scan](std::string_view line, bool own) {
            if (!own)
                scan.line(line);
            return false;
        },
        [] {});
    return names;
}

std::string stub_block_own_type_definition(const char *pending_code)
{
    std::string pending_tag, found;
    for_each_code_line(
        pending_code,
        [&](std::string_view line, bool own) {
            if (own)
                found = definition_in(line, pending_tag);
            return !found.empty();
        },
        [&pending_tag] { pending_tag.clear(); });
    return found;
}

bool stub_block_defines_type(const char *stub_name, const char *pending_code)
{
    const std::string found = stub_block_own_type_definition(pending_code);
    if (found.empty())
        return false;
    emit_error_c("MUETTYPDF", ((stub_name ? std::string(stub_name) : std::string()) + " (" + found + ")").c_str());
    return true;
}
