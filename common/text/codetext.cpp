// Escaping of texts put into generated source code.
#include "codetext.h"

#include "textutil.h"

#include <cctype>
#include <cstdio>

std::string gen_c_string(const char *text)
{
    std::string out;
    for (const char *c = text; *c; ++c) {
        const unsigned char u = static_cast<unsigned char>(*c);
        if (*c == '\\' || *c == '"') {
            out += '\\';
            out += *c;
        } else if (u < 32 || u == 127) {
            char octal[8];
            snprintf(octal, sizeof octal, "\\%03o", u);
            out += octal;
        } else if (*c == '?' && c[1] == '?') {
            // No trigraph can form inside the literal.
            out += "?\\";
        } else {
            out += *c;
        }
    }
    return out;
}

std::string gen_comment_text(const char *text)
{
    std::string out;
    for (const char *c = text; *c; ++c) {
        if (*c == '\n' || *c == '\r')
            out += ' ';
        else if (*c == '*' && c[1] == '/')
            out += "* ";
        else
            out += *c;
    }
    return out;
}

std::string gen_line_comment_text(const char *text)
{
    std::string out(text);
    for (char &c : out)
        if (c == '\n' || c == '\r')
            c = ' ';
    // A backslash at the end, blanks after it or not, would splice the next
    // line into the comment: a '.' follows it.
    const size_t last = out.find_last_not_of(" \t");
    if (last != std::string::npos && out[last] == '\\') {
        // appended, not inserted: GCC 12 warns falsely (-Wrestrict) on an insert here
        const std::string blanks = out.substr(last + 1);
        out.resize(last + 1);
        out += '.';
        out += blanks;
    }
    return out;
}

int64_t c_string_literal_length(const std::string &text)
{
    const std::string t = str_trimmed(text);
    if (t.size() < 2 || t.front() != '"' || t.back() != '"')
        return -1;
    int64_t n = 0;
    for (size_t i = 1; i + 1 < t.size(); ++i) {
        if (t[i] == '"')
            return -1;   // several literals: not counted here
        if (t[i] == '\\' && i + 2 < t.size()) {
            ++i;
            if (t[i] >= '0' && t[i] <= '7') {
                for (int k = 0; k < 2 && i + 2 < t.size() && t[i + 1] >= '0' && t[i + 1] <= '7'; ++k)
                    ++i;
            } else if (t[i] == 'x') {
                while (i + 2 < t.size() && isxdigit(static_cast<unsigned char>(t[i + 1])))
                    ++i;
            }
        }
        ++n;
    }
    return n;
}
