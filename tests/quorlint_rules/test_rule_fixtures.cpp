// Runs quorlint on each fixture of tests/quorlint_rules/fixtures and checks
// its console lines and the result file's traps against the expectations
// written in the fixture itself:
//
//   code ...  // expect: QVR_80_10@12 QVR_20_511@42
//
// names the rules expected on that line, each with the column the console
// prints (after '@'). Further markers, each on a line of its own or at a
// line's end:
//   // message: TEXT       a console line of that line (of the line above,
//                          when the marker stands alone) ends with TEXT
//   // result: TEXT       the result file holds TEXT
//   // result-in: F: TEXT  the function element of the definition of F holds TEXT
//   // result-absent: TEXT  the result file does not hold TEXT
//   // definition-file: TEXT   a line of the definition file (forced first
//                          before the fixture)
//   // at-line N: RULE@C   a rule expected on line N (for lines that cannot
//                          carry a comment, such as the end of the file)
//   // edition: 2004|2012  the run reads a rule configuration file choosing
//                          that edition of the rule set (-RULE)
//   // option: TEXT        a line of the analysis-configuration file, after
//                          the runner's own ones
//   // rules: ID ...       only these rules are compared (console and result
//                          file); without the marker, every rule is
//   // severity: ID N      the rule configuration file (with the edition
//                          marker's) gives the rule the severity N
// Every rule identifier named must be one of the catalogue's. Fixtures whose
// name ends in .cpp are analysed as C++.
#include "rule_catalogue.h"
#include "run_program.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string fixture_dir() { return source_dir() + "/tests/quorlint_rules/fixtures"; }

std::vector<std::string> fixture_names()
{
    std::vector<std::string> out;
    if (DIR *d = opendir(fixture_dir().c_str())) {
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 2 && (n.ends_with(".c") || n.ends_with(".cpp")))
                out.push_back(n);
        }
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

bool known_rule(const std::string &id)
{
    for (const char *t : rule_identifier_table)
        if (t && id == t)
            return true;
    return false;
}

// One expected or found violation: line, rule, column.
using hit = std::tuple<int, std::string, int>;

struct expectations {
    std::multiset<hit> hits;
    std::vector<std::pair<int, std::string>> messages;
    std::vector<std::string> results;
    std::vector<std::string> absent_results;
    std::vector<std::pair<std::string, std::string>> function_results;   // function, text
    std::string definition_file;
    std::string edition;               // "", "2004" or "2012"
    std::string options;               // extra analysis-configuration lines
    std::string rule_lines;            // rule elements of the rule configuration file
    std::set<std::string> rules;       // compared rules; empty: all
    std::vector<std::string> errors;   // malformed markers
};

void read_hits(const std::string &list, int line, expectations *e)
{
    std::istringstream in(list);
    for (std::string w; in >> w;) {
        size_t at = w.find('@');
        std::string id = w.substr(0, at);
        int column = at == std::string::npos ? 0 : std::atoi(w.c_str() + at + 1);
        if (!known_rule(id) || column <= 0)
            e->errors.push_back("line " + std::to_string(line) + ": bad expectation '" + w + "'");
        else
            e->hits.insert({line, id, column});
    }
}

expectations read_expectations(const std::string &text)
{
    expectations e;
    std::vector<std::string> lines = lines_of(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string &l = lines[i];
        int line = int(i) + 1;
        size_t c = l.find("// ");
        for (; c != std::string::npos; c = l.find("// ", c + 1)) {
            std::string rest = l.substr(c + 3);
            if (rest.starts_with("expect:")) {
                read_hits(rest.substr(7), line, &e);
            } else if (rest.starts_with("message: ")) {
                // on a line of its own it speaks of the line above
                bool alone = l.find_first_not_of(" \t") == c;
                e.messages.push_back({alone ? line - 1 : line, rest.substr(9)});
            } else if (rest.starts_with("definition-file: ")) {
                e.definition_file += rest.substr(17) + "\n";
            } else if (rest.starts_with("result: ")) {
                e.results.push_back(rest.substr(8));
            } else if (rest.starts_with("result-absent: ")) {
                e.absent_results.push_back(rest.substr(15));
            } else if (rest.starts_with("result-in: ")) {
                size_t colon = rest.find(": ", 11);
                if (colon == std::string::npos)
                    e.errors.push_back("line " + std::to_string(line) + ": bad result-in marker");
                else
                    e.function_results.push_back({rest.substr(11, colon - 11), rest.substr(colon + 2)});
            } else if (rest.starts_with("edition: ")) {
                std::string ed = rest.substr(9);
                ed.erase(ed.find_last_not_of(" \t\r") + 1);
                if ((ed != "2004" && ed != "2012") || (!e.edition.empty() && e.edition != ed))
                    e.errors.push_back("line " + std::to_string(line) + ": bad edition '" + ed + "'");
                e.edition = ed;
            } else if (rest.starts_with("severity: ")) {
                std::istringstream in(rest.substr(10));
                std::string id;
                int severity = -1;
                in >> id >> severity;
                if (!known_rule(id) || severity < 0)
                    e.errors.push_back("line " + std::to_string(line) + ": bad severity marker");
                e.rule_lines += "<rule NAME=\"" + id + "\" SEVERITY=\"" + std::to_string(severity) + "\"/>\n";
            } else if (rest.starts_with("option: ")) {
                e.options += rest.substr(8) + "\n";
            } else if (rest.starts_with("rules:")) {
                std::istringstream in(rest.substr(6));
                for (std::string id; in >> id;) {
                    if (!known_rule(id))
                        e.errors.push_back("line " + std::to_string(line) + ": unknown rule '" + id + "'");
                    e.rules.insert(id);
                }
            } else if (rest.starts_with("at-line ")) {
                size_t colon = rest.find(':');
                read_hits(rest.substr(colon + 1), std::atoi(rest.c_str() + 8), &e);
            } else {
                continue;
            }
            break;
        }
    }
    return e;
}

// "name:line:Tag     column N    RULE:message" lines of the primary file.
std::multiset<hit> console_hits(const std::string &out, const std::string &file,
                                std::vector<std::pair<int, std::string>> *messages)
{
    std::multiset<hit> hits;
    for (const std::string &l : lines_of(out)) {
        if (!l.starts_with(file + ":"))
            continue;
        int line = std::atoi(l.c_str() + file.size() + 1);
        size_t col = l.find("column ");
        if (col == std::string::npos)
            continue;
        int column = std::atoi(l.c_str() + col + 7);
        size_t id_start = l.find_first_not_of(' ', l.find(' ', col + 7));
        size_t id_end = l.find(':', id_start);
        if (id_start == std::string::npos || id_end == std::string::npos)
            continue;
        hits.insert({line, l.substr(id_start, id_end - id_start), column});
        messages->push_back({line, l.substr(id_end + 1)});
    }
    return hits;
}

// The traps of the result file at positions of file number 1 (the primary
// file); the whole document must be well formed.
std::multiset<hit> result_traps(const std::string &text, std::string *error)
{
    std::multiset<hit> hits;
    QXmlStreamReader r(QByteArray::fromStdString(text));
    std::string trap;
    bool first_position = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("trap")) {
            trap = r.attributes().value("name").toString().toStdString();
            first_position = true;
        } else if (r.isStartElement() && r.name() == QLatin1String("position") && first_position) {
            first_position = false;
            if (r.attributes().value("filenum").toInt() == 1)
                hits.insert({r.attributes().value("line").toInt(), trap, r.attributes().value("row").toInt()});
        }
    }
    if (r.hasError())
        *error = r.errorString().toStdString();
    return hits;
}

// The hits of the compared rules only (all of them without a rules marker).
std::multiset<hit> compared(const std::multiset<hit> &hits, const std::set<std::string> &rules)
{
    if (rules.empty())
        return hits;
    std::multiset<hit> out;
    for (const hit &h : hits)
        if (rules.count(std::get<1>(h)))
            out.insert(h);
    return out;
}

std::string describe(const std::multiset<hit> &hits)
{
    std::string s;
    for (const hit &h : hits)
        s += "  line " + std::to_string(std::get<0>(h)) + " " + std::get<1>(h) + "@" +
             std::to_string(std::get<2>(h)) + "\n";
    return s.empty() ? "  (none)\n" : s;
}

class RuleFixture : public testing::TestWithParam<std::string> {};

TEST_P(RuleFixture, ReportsTheRulesItsLinesExpect)
{
    const std::string name = GetParam();
    const std::string source = read_file(fixture_dir() + "/" + name);
    expectations want = read_expectations(source);
    for (const std::string &err : want.errors)
        ADD_FAILURE() << name << ": " << err;
    if (!want.rule_lines.empty() && want.edition.empty())
        ADD_FAILURE() << name << ": a severity marker needs an edition marker";

    temp_dir dir;
    dir.write("tgt/ana/def.h", want.definition_file);
    dir.write("tgt/ana/opp.opp", (name.ends_with(".cpp") ? "--gcc\n--c++\n" : "--gcc\n") + want.options);
    dir.write("src/" + name, source);
    program_run run;
    run.program = stage_program("quorlint");
    run.cwd = dir.file("src");
    run.args = {name, "out.res", "def.h", "opp.opp"};
    if (!want.edition.empty()) {
        dir.write("rules.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<group LABEL=\"fixture\" version=\"M" +
                                   want.edition + "\">\n" + want.rule_lines + "</group>\n");
        run.args.push_back("-RULE=" + dir.file("rules.xml"));
    }
    run.env["XVLTGT"] = dir.file("tgt");
    run.env["RAREZIZED"] = stage_dir();
    program_result got = run_program(run);

    std::vector<std::pair<int, std::string>> messages;
    std::multiset<hit> printed = compared(console_hits(got.out, name, &messages), want.rules);
    EXPECT_EQ(describe(printed), describe(want.hits)) << name << ": console lines\n" << got.out << got.err;

    std::string result = read_file(dir.file("src/out.xob"));
    std::string xml_error;
    std::multiset<hit> traps = compared(result_traps(result, &xml_error), want.rules);
    EXPECT_EQ(xml_error, "") << name << ": result file not well formed";
    EXPECT_EQ(describe(traps), describe(want.hits)) << name << ": result-file traps";

    for (const auto &[line, text] : want.messages) {
        bool found = std::any_of(messages.begin(), messages.end(), [&](const auto &m) {
            return m.first == line && m.second.ends_with(text);
        });
        EXPECT_TRUE(found) << name << ": no console line " << line << " ending with '" << text << "'\n" << got.out;
    }
    for (const std::string &text : want.results)
        EXPECT_NE(result.find(text), std::string::npos) << name << ": result file lacks " << text << "\n" << result;
    for (const std::string &text : want.absent_results)
        EXPECT_EQ(result.find(text), std::string::npos) << name << ": result file holds " << text << "\n" << result;
    for (const auto &[function, text] : want.function_results) {
        // functions do not nest: the element ends at the next end tag
        size_t begin = result.find("<function name=\"" + function + "\" fulldef=");
        size_t end = begin == std::string::npos ? begin : result.find("</function>", begin);
        bool found = end != std::string::npos && result.substr(begin, end - begin).find(text) != std::string::npos;
        EXPECT_TRUE(found) << name << ": the function element of " << function << " lacks " << text << "\n" << result;
    }
}

std::string test_name(const testing::TestParamInfo<std::string> &info)
{
    std::string n;
    for (char c : info.param)
        n += std::isalnum((unsigned char)c) ? c : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RuleFixture, testing::ValuesIn(fixture_names()), test_name);

} // namespace
