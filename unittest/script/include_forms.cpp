// Recognisers and name extractors of the include directives of other source
// syntaxes: PL/M's %include and $INCLUDE, assembler INCLUDE, .INCLUDE and
// .COPY, and names in parentheses or single quotes.
#include "includes.h"

#include "messages.h"
#include "textutil.h"

#include <string>
#include <vector>

namespace {

// Decides from the text of one line whether it is an include directive, and cuts the file name out
// of it. The recognisers answer 1 or 0; the extractors fill name and end in named, which turns an
// empty result into a warning and 0. An extractor does not check the directive itself, so a caller
// runs the matching recogniser first. Keywords are compared on an upper-cased copy, while names
// are cut from the original text and keep their case. A null line counts as an empty one.
bool blank(char c) { return c == ' ' || c == '\t'; }

std::string upper(std::string text)
{
    str_upper(text.data());
    return text;
}

bool word_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' || c == '_';
}

// The blank-separated words of a line.
std::vector<std::string> words_of(const std::string &line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && blank(line[i]))
            ++i;
        const size_t start = i;
        while (i < line.size() && !blank(line[i]))
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

int32_t named(const std::string &found, std::string &name)
{
    // Written even on failure, so the caller's earlier name does not survive a line without one.
    name = found;
    if (!name.empty())
        return 1;
    emit_warning_c("INC_NVIDE", current_include_file_name());
    return 0;
}

} // namespace

int32_t is_percent_include_line(const char *line)
{
    const std::string text = upper(line ? line : "");
    const size_t at = text.find("%INCLUDE");
    if (at == std::string::npos)
        return 0;
    // Offsets found in the upper-cased copy hold for the line too. A null line cannot get here,
    // since its empty text has no match, so passing line to the warning is sound.
    for (size_t i = 0; i < at; ++i)
        if (!blank(text[i])) {
            emit_warning_c("LIGNTRAIT", line);
            return 0;
        }
    return 1;
}

int32_t paren_include_name(const char *line, std::string &name)
{
    const std::string text = line ? line : "";
    const size_t open = text.find('(');
    // npos is carried from open to close, so one test of close covers both missing parentheses: "(
    // a.inc )" gives "a.inc", "(a.inc" gives no name.
    const size_t close = open == std::string::npos ? open : text.find(')', open + 1);
    return named(close == std::string::npos ? std::string() : str_trimmed(text.substr(open + 1, close - open - 1)),
                 name);
}

int32_t word_include_name(const char *line, std::string &name)
{
    const std::string text = str_trimmed(line ? line : "");
    const size_t at = upper(text).find("INCLUDE");
    std::string word;
    if (at != std::string::npos) {
        // 7 is the length of INCLUDE. The word ends at the first other character, so "INCLUDE
        // defs.inc" gives "defs".
        size_t i = at + 7;
        while (i < text.size() && blank(text[i]))
            ++i;
        while (i < text.size() && word_char(text[i]))
            word += text[i++];
    }
    return named(word, name);
}

int32_t is_asm_include_line(const char *line)
{
    const std::string text = line ? line : "";
    const std::string trimmed = str_trimmed(text);
    if (trimmed.empty() || trimmed[0] == '*' || text.empty() || !blank(text[0]))
        return 0;
    const std::vector<std::string> words = words_of(text);
    return !words.empty() && upper(words[0]) == "INCLUDE" ? 1 : 0;
}

int32_t is_dot_include_line(const char *line)
{
    const std::string text = line ? line : "";
    const std::vector<std::string> words = words_of(text);
    if (words.empty() || words[0][0] == ';')
        return 0;
    // A line starting in the first column has its label as words[0], so the directive is words[1]:
    // "LAB .COPY x" is accepted, ".COPY x" without a leading blank is not.
    const size_t index = blank(text[0]) ? 0 : 1;
    if (words.size() <= index)
        return 0;
    const std::string word = upper(words[index]);
    return word == ".INCLUDE" || word == ".COPY" ? 1 : 0;
}

int32_t is_dollar_include_line(const char *line)
{
    const std::string text = line ? line : "";
    if (text.empty() || text[0] != '$')
        return 0;
    size_t i = 1;
    while (i < text.size() && blank(text[i]))
        ++i;
    std::string word;
    // '$' counts as a word character elsewhere, but here it ends the keyword, as '(' does in
    // "$IC(a.inc)".
    while (i < text.size() && word_char(text[i]) && text[i] != '$')
        word += text[i++];
    word = upper(word);
    return word == "INCLUDE" || word == "IC" ? 1 : 0;
}

int32_t quoted_include_name(const char *line, std::string &name)
{
    const std::string text = line ? line : "";
    const size_t open = text.find('\'');
    const size_t close = open == std::string::npos ? open : text.find('\'', open + 1);
    std::string found;
    if (close != std::string::npos) {
        found = text.substr(open + 1, close - open - 1);
        // Without a '/' find gives npos and substr keeps the whole name; 'a.inc/list' gives a.inc.
        found = found.substr(0, found.find('/'));
    }
    return named(found, name);
}

int32_t dot_include_name(const char *line, std::string &name)
{
    const std::string text = str_trimmed(line ? line : "");
    const std::string key = upper(text);
    const size_t include = key.find(".INCLUDE");
    const size_t copy = key.find(".COPY");
    size_t after = std::string::npos;
    if (include != std::string::npos && (copy == std::string::npos || include > copy))
        after = include + 8;
    else if (copy != std::string::npos)
        after = copy + 5;
    std::string rest = after == std::string::npos ? std::string() : str_trimmed(text.substr(after));
    if (!rest.empty() && rest.back() == '"') {
        if (rest.size() >= 2 && rest[0] == '"')
            rest = rest.substr(1, rest.size() - 2);
        else
            rest.clear();
    }
    return named(rest, name);
}
