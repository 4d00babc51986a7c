// Running decl_query over the fixture headers and reading its answers back
// query by query.
#pragma once

#include "run_program.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

struct query_answers {
    int status = -1;
    std::string err;
    // One entry per query, in order: the query and its answer lines.
    std::vector<std::pair<std::string, std::vector<std::string>>> answers;

    // The answer lines of the n-th query (from 0).
    const std::vector<std::string> &lines(size_t n) const
    {
        static const std::vector<std::string> none;
        return n < answers.size() ? answers[n].second : none;
    }
    // The first answer line of the n-th query.
    std::string line(size_t n) const { return lines(n).empty() ? std::string() : lines(n)[0]; }
};

inline std::string fixture(const std::string &name) { return std::string(DECL_FIXTURES) + "/" + name; }

inline query_answers run_queries(const std::vector<std::string> &args, const std::vector<std::string> &queries)
{
    program_run run;
    run.program = DECL_QUERY;
    run.args = args;
    run.env = {{"LANG", "C"}, {"LC_ALL", "C"}, {"LC_MESSAGES", "\x01unset"}};
    for (const std::string &query : queries)
        run.input += query + "\n";
    const program_result result = run_program(run);
    query_answers answers;
    answers.status = result.status;
    answers.err = result.err;
    std::istringstream in(result.out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("? ", 0) == 0)
            answers.answers.push_back({line.substr(2), {}});
        else if (!answers.answers.empty())
            answers.answers.back().second.push_back(line);
    }
    return answers;
}

// The message lines of a run that are not information lines.
inline std::vector<std::string> problem_messages(const std::string &err)
{
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Veldra-I-", 0) != 0)
            lines.push_back(line);
    return lines;
}
