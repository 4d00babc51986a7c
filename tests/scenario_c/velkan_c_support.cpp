/*
 * Runs a program in a test's directory and gathers its results, then reduces its text to what can
 * be compared between runs. The text helpers share one line splitter and end each rebuilt line
 * with a newline, even where the input's last line had none.
 */
#include "velkan_c_support.h"

#include <regex>
#include <sstream>

compile_run compile_in(const std::string &program, const temp_dir &dir, const std::vector<std::string> &interfaces,
                       const std::string &root, const std::vector<std::string> &options, const std::string &script)
{
    program_run run;
    run.program = program;
    run.cwd = dir.path();
    std::string joined;
    // Interface files form one comma-separated argument: sut.h and more.h become "sut.h,more.h".
    for (const std::string &i : interfaces)
        joined += (joined.empty() ? "" : ",") + i;
    run.args = {script, joined, root, "-NOLOG"};
    run.args.insert(run.args.end(), options.begin(), options.end());
    const program_result r = run_program(run);
    compile_run out;
    out.status = r.status;
    out.out = r.out;
    out.err = r.err;
    // The script's last extension is replaced, so s.pts gives s.lis; with no listing there, the
    // field stays empty.
    const std::string listing = dir.file(script.substr(0, script.rfind('.')) + ".lis");
    if (file_exists(listing))
        out.listing = read_file(listing);
    return out;
}

std::vector<std::string> text_lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string messages_after_banner(const std::string &listing)
{
    std::string out;
    int n = 0;
    for (const std::string &line : text_lines(listing))
        if (++n > 2)
            out += line + "\n";
    return out;
}

std::string mask_correspondence(const std::string &text)
{
    std::string out;
    for (std::string line : text_lines(text)) {
        // rfind at position 0 is a prefix test; the $ limits masking to the quoted string ending
        // the line.
        if (line.rfind("ORLIM Tarnel ", 0) == 0)
            line = std::regex_replace(line, std::regex("\"[^\"]*\"$"), "\"<date pid>\"");
        else if (line.rfind("G0 ", 0) == 0)
            line = "G0 <command>";
        else if (line.rfind("H1 ", 0) == 0)
            line = "H1 <date>";
        out += line + "\n";
    }
    return out;
}
