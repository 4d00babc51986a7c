// Running ut_expr over interface files and reading its answers and messages
// back query by query.
#pragma once

#include "run_program.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using lines = std::vector<std::string>;

struct expr_answers {
    int status = -1;
    std::string err;
    struct answer {
        std::string query;
        lines out;       // answer lines
        lines messages;  // "E CODE text" for each message at the query's line
    };
    std::vector<answer> answers;

    const answer &at(size_t n) const
    {
        static const answer none;
        return n < answers.size() ? answers[n] : none;
    }
    std::string line(size_t n) const { return at(n).out.empty() ? std::string() : at(n).out[0]; }
    // The answer lines joined with " | ".
    std::string joined(size_t n) const
    {
        std::string text;
        for (const std::string &l : at(n).out)
            text += (text.empty() ? "" : " | ") + l;
        return text;
    }
};

inline std::string ut_fixture(const std::string &name) { return std::string(UT_FIXTURES) + "/" + name; }

// Messages "Veldra-X-CODE,  [queries:N] text" become "X CODE text" of query
// N (lines are counted from 1, as ut_expr counts them).
inline expr_answers run_expr_queries(const std::vector<std::string> &args, const std::vector<std::string> &queries)
{
    program_run run;
    run.program = UT_EXPR;
    run.args = args;
    run.env = {{"LANG", "C"}, {"LC_ALL", "C"}, {"LC_MESSAGES", "\x01unset"}};
    for (const std::string &query : queries)
        run.input += query + "\n";
    const program_result result = run_program(run);
    expr_answers answers;
    answers.status = result.status;
    answers.err = result.err;
    std::istringstream out(result.out);
    for (std::string line; std::getline(out, line);) {
        if (line.rfind("? ", 0) == 0)
            answers.answers.push_back({line.substr(2), {}, {}});
        else if (!answers.answers.empty())
            answers.answers.back().out.push_back(line);
    }
    std::istringstream err(result.err);
    for (std::string line; std::getline(err, line);) {
        const size_t at = line.find("[queries:");
        if (line.rfind("Veldra-", 0) != 0 || at == std::string::npos)
            continue;
        const size_t close = line.find("] ", at);
        const size_t number = std::stoul(line.substr(at + 9));
        const size_t comma = line.find(',');
        const std::string code = line.substr(9, comma - 9);
        const std::string text = close == std::string::npos ? "" : line.substr(close + 2);
        if (number >= 1 && number <= answers.answers.size())
            answers.answers[number - 1].messages.push_back(line.substr(7, 1) + " " + code + " " + text);
    }
    return answers;
}

// The problems of a run: messages other than information.
inline lines problems(const expr_answers::answer &answer)
{
    lines found;
    for (const std::string &m : answer.messages)
        if (m.rfind("I ", 0) != 0)
            found.push_back(m);
    return found;
}
