/*
 * Runs the programs under test for the reader tests and picks lines out of their output. The three
 * run functions fill a program_run with program, arguments, C locale and working directory, and
 * return what run_program gives. Only the compiler run lets the caller add to the environment. The
 * filters all build on split_lines: token_lines and file_lines share one output between them by
 * the "file " prefix, and problem_lines drops the information lines.
 */
#include "reader_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace {

std::map<std::string, std::string> c_locale()
{
    // LC_ALL takes precedence over LANG and the other LC_ variables.
    return {{"LANG", "C"}, {"LC_ALL", "C"}, {"LC_MESSAGES", "\x01unset"}};
}

} // namespace

void write_interface_file(const std::string &dir, const std::string &name)
{
    FILE *f = fopen((dir + "/" + name).c_str(), "w");
    // A failed ASSERT marks the test as failed but leaves only this function, so the caller still
    // goes on.
    ASSERT_NE(f, nullptr) << dir << "/" << name;
    fputs("/* interface file of the reader tests */\nint interface_value;\n", f);
    // Output is buffered, so a failed write may show only when the file is closed.
    ASSERT_EQ(fclose(f), 0);
}

const std::string minimal_script =
    "HEADER \"t\",\"v\",\"d\"\n#int x;\nINITIALIZATION\nEXIT\nEND INITIALIZATION\nSCENARIO S\nEXIT\nEND SCENARIO\n";

program_result run_dump(const std::string &cwd, const std::vector<std::string> &args)
{
    program_run run;
    run.program = SCR_DUMP;
    run.args = args;
    run.env = c_locale();
    run.cwd = cwd;
    return run_program(run);
}

program_result run_model_dump(const std::string &cwd, const std::vector<std::string> &args)
{
    program_run run;
    run.program = MODEL_DUMP;
    run.args = args;
    run.env = c_locale();
    run.cwd = cwd;
    return run_program(run);
}

program_result run_compiler(const std::string &cwd, const std::vector<std::string> &args,
                            const std::map<std::string, std::string> &env)
{
    program_run run;
    run.program = "velkan_cpp";
    run.args = args;
    run.env = c_locale();
    // Applied after the locale, so a value from the caller replaces one of the same name.
    for (const auto &[name, value] : env)
        run.env[name] = value;
    run.cwd = cwd;
    return run_program(run);
}

std::vector<std::string> split_lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    // A final newline adds no empty line, and a last line without one is kept: "a\nb" and "a\nb\n"
    // both give two lines.
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::vector<std::string> problem_lines(const std::string &text)
{
    std::vector<std::string> lines;
    // rfind with position 0 can match only at the start, so a line with the prefix further in is
    // kept.
    for (const std::string &line : split_lines(text))
        if (line.rfind("Veldra-I-", 0) != 0)
            lines.push_back(line);
    return lines;
}

std::vector<std::string> token_lines(const std::string &out)
{
    std::vector<std::string> lines;
    for (const std::string &line : split_lines(out))
        if (line.rfind("file ", 0) != 0)
            lines.push_back(line);
    return lines;
}

std::vector<std::string> file_lines(const std::string &out)
{
    std::vector<std::string> lines;
    for (const std::string &line : split_lines(out))
        if (line.rfind("file ", 0) == 0)
            lines.push_back(line);
    return lines;
}
