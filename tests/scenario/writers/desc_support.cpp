/*
 * Runs velkan_cpp for the tests and makes its output comparable. A test calls compile, reads the
 * files the run left behind, and either masks the parts that differ between runs or takes the text
 * apart line by line. The masking functions split a text into lines, rewrite those that carry a
 * stamp or a path, and join them again. Both parsers step over quoted fields with read_quoted and
 * give the reason for a refusal through why. Nothing is kept between calls.
 */
#include "desc_support.h"

#include <sstream>

program_result compile(const std::string &cwd, const std::vector<std::string> &args,
                       const std::map<std::string, std::string> &env)
{
    program_run run;
    run.program = "velkan_cpp";
    run.args = args;
    run.env = {{"LANG", "C"}, {"LC_ALL", "C"}, {"LC_MESSAGES", "\x01unset"}};
    // Applied after the defaults, so a caller can replace the locale settings as well as add
    // variables.
    for (const auto &[name, value] : env)
        run.env[name] = value;
    run.cwd = cwd;
    return run_program(run);
}

// A final line end adds no empty line, and a last line without one is still returned. join_lines
// ends every line, so masked text finishes with a line end even if the input did not.
std::vector<std::string> split_lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::vector<std::string> problem_lines(const std::string &text)
{
    std::vector<std::string> lines;
    for (const std::string &line : split_lines(text))
        if (line.rfind("Veldra-I-", 0) != 0)
            lines.push_back(line);
    return lines;
}

std::string join_lines(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

std::string mask_tdc(const std::string &text)
{
    std::vector<std::string> lines = split_lines(text);
    for (std::string &line : lines) {
        if (line.rfind("ORLIM Tarnel ", 0) == 0) {
            const size_t last = line.rfind(", \"");
            if (last != std::string::npos)
                line = line.substr(0, last) + ", \"<date> <pid>\"";
        } else if (line.rfind("H1 \"", 0) == 0) {
            line = "H1 \"<date>\"";
        } else if (line.rfind("G0 \"", 0) == 0) {
            // The name must lie in the first word of the echo, position 4 being just after the
            // opening quote. G0 "/b/velkan_cpp s.pts" has it at 7 and the first blank at 17, so
            // /b/ is dropped. A name found only in a later argument leaves the line alone.
            const size_t program = line.find("velkan_cpp ");
            if (program != std::string::npos && line.find(' ', 4) > program)
                line = "G0 \"" + line.substr(program);
        }
    }
    return join_lines(lines);
}

std::string mask_tsf(const std::string &text)
{
    std::vector<std::string> lines = split_lines(text);
    for (std::string &line : lines) {
        // The exact line ID 1 1 is left unmasked, so a comparison still checks its value.
        if (line == "ID 1 1" || line.rfind("ID ", 0) != 0)
            continue;
        const size_t blank = line.find(' ', 3);
        if (blank != std::string::npos)
            line = line.substr(0, blank) + " <stamp>";
    }
    return join_lines(lines);
}

namespace {

// A quoted field from `at` (on the opening quote); doubled quotes inside.
bool read_quoted(const std::string &line, size_t &at, std::string &out)
{
    out.clear();
    for (size_t i = at + 1; i < line.size(); ++i) {
        if (line[i] == '"') {
            // Two quotes in a row stand for one inside the field: "a""b" gives a"b. On success at
            // moves just past the closing quote; when none is found it stays where it was.
            if (i + 1 < line.size() && line[i + 1] == '"') {
                out += '"';
                ++i;
                continue;
            }
            at = i + 1;
            return true;
        }
        out += line[i];
    }
    return false;
}

} // namespace

bool parse_tdc_line(const std::string &line, tdc_record &out, std::string &why)
{
    out = tdc_record();
    size_t at = 0;
    if (line.rfind("ORLIM Tarnel ", 0) == 0) {
        at = 13;
    } else {
        while (at < line.size() && line[at] >= 'A' && line[at] <= 'Z')
            out.code += line[at++];
        const size_t digits = at;
        while (at < line.size() && line[at] >= '0' && line[at] <= '9')
            ++at;
        if (out.code.empty() || at == digits) {
            why = "no code and number";
            return false;
        }
        out.number = std::stol(line.substr(digits, at - digits));
        // A code and number with nothing after them form a complete record without fields.
        if (at == line.size())
            return true;
        if (line[at] != ' ') {
            why = "no blank after the number";
            return false;
        }
        ++at;
    }
    for (;;) {
        if (at >= line.size()) {
            why = "missing field";
            return false;
        }
        if (line[at] == '"') {
            std::string text;
            if (!read_quoted(line, at, text)) {
                why = "quote left open";
                return false;
            }
            out.fields.push_back(text);
            out.quoted.push_back(true);
        } else {
            size_t end = line.find(", ", at);
            std::string bare = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
            // Outside E records the only field allowed without quotes is ?, so P10 ?, "1", "3"
            // gives the fields ?, 1 and 3 with quoted false, true, true.
            if (bare != "?" && !(out.code == "E")) {
                why = "bare field " + bare;
                return false;
            }
            out.fields.push_back(bare);
            out.quoted.push_back(false);
            at = end == std::string::npos ? line.size() : end;
        }
        if (at == line.size())
            return true;
        if (line.compare(at, 2, ", ") != 0) {
            why = "no separator after a field";
            return false;
        }
        // A line that ends right after a separator is refused as a missing field on the next pass.
        at += 2;
    }
}

bool parse_tsf_line(const std::string &line, std::vector<std::string> &words, std::string &why)
{
    words.clear();
    size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ') {
            ++at;
            continue;
        }
        if (line[at] == '"') {
            std::string text;
            if (!read_quoted(line, at, text)) {
                why = "quote left open";
                return false;
            }
            if (at < line.size() && line[at] != ' ') {
                why = "text after a closing quote";
                return false;
            }
            // The quotes are gone from words, so callers cannot tell "8" from 8.
            words.push_back(text);
            continue;
        }
        size_t end = line.find(' ', at);
        words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? line.size() : end;
    }
    return true;
}
