// Runs c_analyse_run on texts written into a temporary folder.
#pragma once

#include "run_program.h"

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct c_run_result {
    int status = -1;
    std::string out;
    std::string messages; // message lines without the end-of-run line
};

inline std::string c_message_lines(const std::string &err)
{
    std::istringstream in(err);
    std::string line, result;
    while (std::getline(in, line)) {
        if (line.find("-ENDNOENWR,") != std::string::npos || line.find("-ENDNOEWAR,") != std::string::npos ||
            line.find("-ENDERRNWR,") != std::string::npos || line.find("-ENDERRWAR,") != std::string::npos)
            continue;
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        result += line + "\n";
    }
    return result;
}

inline c_run_result c_run(const temp_dir &dir, std::vector<std::string> args,
                          std::map<std::string, std::string> env = {})
{
    program_run run;
    run.program = C_ANALYSE_RUN;
    run.args = std::move(args);
    run.env = std::move(env);
    run.env.emplace("RAREZIZED", stage_dir());
    run.env.emplace("LANG", "C");
    run.env.emplace("LC_ALL", "\x01unset");
    run.env.emplace("XVSTGT", "\x01unset");
    run.env.emplace("XVLTGT", "\x01unset");
    run.env.emplace("XVW_ADD_USR_INCLUDE", "\x01unset");
    run.env.emplace("XVL_UNAMESTRUCT", "\x01unset");
    run.env.emplace("XV_EXT", "\x01unset");
    run.env.emplace("XV_NOWCHAR", "\x01unset");
    run.cwd = dir.path();
    const program_result r = run_program(run);
    c_run_result c;
    c.status = r.status;
    c.out = r.out;
    c.messages = c_message_lines(r.err);
    return c;
}

// Analyses one text (file "t.c") with extra arguments.
inline c_run_result c_run_text(const std::string &text, std::vector<std::string> args = {},
                               std::map<std::string, std::string> env = {})
{
    temp_dir dir;
    dir.write("t.c", text);
    args.push_back("-text=t.c");
    return c_run(dir, std::move(args), std::move(env));
}

// The output line of a symbol ("name | ..."), empty when absent.
inline std::string c_symbol_line(const std::string &out, const std::string &name)
{
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name + " | ", 0) == 0)
            return line;
    return "";
}

inline int c_count(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The name a table case takes in test lists: its number and its text with
// every character that may not stand in a test name made '_', cut at 40.
inline std::string readable_case_name(size_t index, const char *text)
{
    std::string name = std::to_string(index) + "_";
    for (const char *p = text; p && *p && name.size() < 40; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        name += (c < 128 && std::isalnum(c)) ? char(c) : '_';
    }
    return name;
}
