// Runs decl_run on texts and splits what it printed.
#pragma once

#include "run_program.h"

#include <sstream>
#include <string>
#include <vector>

struct decl_result {
    int status = -1;
    std::string out;       // the table (or tokens) as printed
    std::string messages;  // message lines without the end-of-run line
};

inline std::string decl_message_lines(const std::string &err)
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

// Runs decl_run in dir with args. Leak detection is on (where the build has
// it), so a value the parser drops on an error path shows as a message.
inline decl_result decl_run_in(const temp_dir &dir, std::vector<std::string> args)
{
    program_run run;
    run.program = DECL_RUN;
    run.args = std::move(args);
    run.env.emplace("ASAN_OPTIONS", "detect_leaks=1");
    run.env.emplace("RAREZIZED", stage_dir());
    run.env.emplace("LANG", "C");
    run.env.emplace("LC_ALL", "\x01unset");
    run.env.emplace("XVSTGT", "\x01unset");
    run.env.emplace("XVLTGT", "\x01unset");
    run.env.emplace("XVW_ADD_USR_INCLUDE", "\x01unset");
    run.cwd = dir.path();
    const program_result r = run_program(run);
    decl_result d;
    d.status = r.status;
    d.out = r.out;
    d.messages = decl_message_lines(r.err);
    return d;
}

// Analyses one text given as the text itself (named t.h), after an
// optional first text (named p.h).
inline decl_result decl_run_text(const std::string &text, std::vector<std::string> args = {},
                                 const std::string &first = "")
{
    temp_dir dir;
    if (!first.empty()) {
        dir.write("p.h", first);
        args.push_back("-text=p.h");
    }
    dir.write("t.h", text);
    args.push_back("-text=t.h");
    return decl_run_in(dir, args);
}

inline bool contains(const std::string &text, const std::string &piece)
{
    return text.find(piece) != std::string::npos;
}
