// Runs quorlint on each fixture of tests/quorlint/frontend_rules/fixtures and checks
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
//   // rules-except: ID ... these rules are not compared (checks of other
//                          rule groups the fixture's lines happen to draw)
//   // file: NAME          the lines after it are a further file of the
//                          fixture, written beside it (NAME may hold
//                          folders); its markers count its own lines, and
//                          the console lines and traps of every file of the
//                          fixture are compared
//   // argument: TEXT      a further argument of the quorlint run
// A column may be 0 (a report without a column). The QVR_20_20 of a marker comment itself
// is never compared.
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

std::string fixture_dir() { return source_dir() + "/tests/quorlint/frontend_rules/fixtures"; }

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

// One expected or found violation: file, line, rule, column.
using hit = std::tuple<std::string, int, std::string, int>;

// A further file of a fixture.
struct extra_file {
    std::string name;
    std::string text;
};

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
    std::set<std::string> except;      // rules never compared
    std::vector<std::string> errors;   // malformed markers
    std::vector<extra_file> files;     // the further files
    std::vector<std::string> arguments;
    std::set<hit> marker_positions;    // the QVR_20_20 of the marker comments
    std::string primary;               // the primary text (up to the first file marker)
};

void read_hits(const std::string &list, const std::string &file, int line, expectations *e)
{
    std::istringstream in(list);
    for (std::string w; in >> w;) {
        size_t at = w.find('@');
        std::string id = w.substr(0, at);
        bool digits = at != std::string::npos && at + 1 < w.size() &&
                      w.find_first_not_of("0123456789", at + 1) == std::string::npos;
        int column = digits ? std::atoi(w.c_str() + at + 1) : -1;
        if (!known_rule(id) || column < 0)
            e->errors.push_back(file + " line " + std::to_string(line) + ": bad expectation '" + w + "'");
        else
            e->hits.insert({file, line, id, column});
    }
}

expectations read_expectations(const std::string &name, const std::string &text)
{
    expectations e;
    std::vector<std::string> all = lines_of(text);
    std::string file = name;
    int base = 0;   // the fixture's line at which the current file starts
    std::string *body = &e.primary;
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string &l = all[i];
        if (l.starts_with("// file: ")) {
            std::string n = l.substr(9);
            n.erase(n.find_last_not_of(" \t\r") + 1);
            if (n.empty() || n == name || n.find("..") != std::string::npos || n[0] == '/')
                e.errors.push_back("line " + std::to_string(i + 1) + ": bad file marker");
            e.files.push_back({n, ""});
            file = n;
            body = &e.files.back().text;
            base = int(i) + 1;
            continue;
        }
        *body += l + "\n";
        int line = int(i) + 1 - base;
        size_t c = l.find("// ");
        for (; c != std::string::npos; c = l.find("// ", c + 1)) {
            std::string rest = l.substr(c + 3);
            bool marker = true;
            if (rest.starts_with("expect:")) {
                read_hits(rest.substr(7), file, line, &e);
            } else if (rest.starts_with("message: ")) {
                // on a line of its own it speaks of the line above
                bool alone = l.find_first_not_of(" \t") == c;
                e.messages.push_back({alone ? line - 1 : line, rest.substr(9)});
            } else if (rest.starts_with("argument: ")) {
                std::string a = rest.substr(10);
                a.erase(a.find_last_not_of(" \t\r") + 1);
                e.arguments.push_back(a);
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
            } else if (rest.starts_with("rules-except:")) {
                std::istringstream in(rest.substr(13));
                for (std::string id; in >> id;) {
                    if (!known_rule(id))
                        e.errors.push_back("line " + std::to_string(line) + ": unknown rule '" + id + "'");
                    e.except.insert(id);
                }
            } else if (rest.starts_with("rules:")) {
                std::istringstream in(rest.substr(6));
                for (std::string id; in >> id;) {
                    if (!known_rule(id))
                        e.errors.push_back("line " + std::to_string(line) + ": unknown rule '" + id + "'");
                    e.rules.insert(id);
                }
            } else if (rest.starts_with("at-line ")) {
                size_t colon = rest.find(':');
                read_hits(rest.substr(colon + 1), file, std::atoi(rest.c_str() + 8), &e);
            } else {
                marker = false;
            }
            if (!marker)
                continue;
            // the marker's own comment reports the "//" form
            e.marker_positions.insert({file, line, "QVR_20_20", int(c) + 1});
            break;
        }
    }
    return e;
}

// The hits without the marker comments' own QVR_20_20.
std::multiset<hit> without_markers(const std::multiset<hit> &hits, const expectations &e)
{
    std::multiset<hit> out;
    for (const hit &h : hits)
        if (!e.marker_positions.count(h) || e.hits.count(h))
            out.insert(h);
    return out;
}

// "name:line:Tag     column N    RULE:message" lines of the fixture's files
// (a header's name may carry the folder it was found in before it).
std::multiset<hit> console_hits(const std::string &out, const std::vector<std::string> &files,
                                std::vector<std::pair<int, std::string>> *messages)
{
    std::multiset<hit> hits;
    for (const std::string &l : lines_of(out)) {
        std::string file;
        size_t start = 0;
        for (const std::string &f : files) {
            size_t at = l.find(f + ":");
            if (at == std::string::npos || (at != 0 && l[at - 1] != '/'))
                continue;
            if (l.find_first_of(" \t") < at)
                continue;
            file = f;
            start = at;
            break;
        }
        if (file.empty())
            continue;
        int line = std::atoi(l.c_str() + start + file.size() + 1);
        size_t col = l.find("column ");
        if (col == std::string::npos)
            continue;
        int column = std::atoi(l.c_str() + col + 7);
        size_t id_start = l.find_first_not_of(' ', l.find(' ', col + 7));
        size_t id_end = l.find(':', id_start);
        if (id_start == std::string::npos || id_end == std::string::npos)
            continue;
        hits.insert({file, line, l.substr(id_start, id_end - id_start), column});
        if (start == 0 && file == files.front())
            messages->push_back({line, l.substr(id_end + 1)});
    }
    return hits;
}

// The traps of the result file at positions of the fixture's files (by the
// names of their sourcefile elements); the whole document must be well
// formed.
std::multiset<hit> result_traps(const std::string &text, const std::vector<std::string> &files,
                                std::string *error)
{
    std::multiset<hit> hits;
    QXmlStreamReader r(QByteArray::fromStdString(text));
    std::string trap;
    bool first_position = false;
    std::map<int, std::string> file_of;   // filenum -> fixture file
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("sourcefile")) {
            // by the name as written, or the path found (a header found in
            // a folder of the fixture)
            std::string n = r.attributes().value("filename").toString().toStdString();
            std::string full = r.attributes().value("fullname").toString().toStdString();
            while (n.starts_with("./"))
                n.erase(0, 2);
            for (const std::string &f : files)
                if (n == f || n.ends_with("/" + f) || full.ends_with("/src/" + f))
                    file_of[r.attributes().value("filenum").toInt()] = f;
        } else if (r.isStartElement() && r.name() == QLatin1String("trap")) {
            trap = r.attributes().value("name").toString().toStdString();
            first_position = true;
        } else if (r.isStartElement() && r.name() == QLatin1String("position") && first_position) {
            first_position = false;
            auto f = file_of.find(r.attributes().value("filenum").toInt());
            if (f != file_of.end())
                hits.insert({f->second, r.attributes().value("line").toInt(), trap,
                             r.attributes().value("row").toInt()});
        }
    }
    if (r.hasError())
        *error = r.errorString().toStdString();
    return hits;
}

// The hits of the compared rules only (all of them without a rules marker),
// less those of the rules-except marker.
std::multiset<hit> compared(const std::multiset<hit> &hits, const expectations &want)
{
    std::multiset<hit> out;
    for (const hit &h : hits)
        if ((want.rules.empty() || want.rules.count(std::get<2>(h))) && !want.except.count(std::get<2>(h)))
            out.insert(h);
    return out;
}

std::string describe(const std::multiset<hit> &hits)
{
    std::string s;
    for (const hit &h : hits)
        s += "  " + std::get<0>(h) + " line " + std::to_string(std::get<1>(h)) + " " + std::get<2>(h) + "@" +
             std::to_string(std::get<3>(h)) + "\n";
    return s.empty() ? "  (none)\n" : s;
}

class RuleFixture : public testing::TestWithParam<std::string> {};

TEST_P(RuleFixture, ReportsTheRulesItsLinesExpect)
{
    const std::string name = GetParam();
    const std::string source = read_file(fixture_dir() + "/" + name);
    expectations want = read_expectations(name, source);
    for (const std::string &err : want.errors)
        ADD_FAILURE() << name << ": " << err;
    if (!want.rule_lines.empty() && want.edition.empty())
        ADD_FAILURE() << name << ": a severity marker needs an edition marker";

    temp_dir dir;
    dir.write("tgt/ana/def.h", want.definition_file);
    dir.write("tgt/ana/opp.opp", (name.ends_with(".cpp") ? "--gcc\n--c++\n" : "--gcc\n") + want.options);
    dir.write("src/" + name, want.files.empty() ? source : want.primary);
    std::vector<std::string> files = {name};
    for (const extra_file &f : want.files) {
        dir.write("src/" + f.name, f.text);
        files.push_back(f.name);
    }
    program_run run;
    run.program = stage_program("quorlint");
    run.cwd = dir.file("src");
    run.args = {name, "out.res", "def.h", "opp.opp"};
    if (!want.edition.empty()) {
        dir.write("rules.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<group LABEL=\"fixture\" version=\"M" +
                                   want.edition + "\">\n" + want.rule_lines + "</group>\n");
        run.args.push_back("-RULE=" + dir.file("rules.xml"));
    }
    for (const std::string &a : want.arguments)
        run.args.push_back(a);
    run.env["XVLTGT"] = dir.file("tgt");
    run.env["RAREZIZED"] = stage_dir();
    program_result got = run_program(run);

    std::vector<std::pair<int, std::string>> messages;
    std::multiset<hit> printed = compared(without_markers(console_hits(got.out, files, &messages), want), want);
    EXPECT_EQ(describe(printed), describe(want.hits)) << name << ": console lines\n" << got.out << got.err;

    std::string result = read_file(dir.file("src/out.xob"));
    std::string xml_error;
    std::multiset<hit> traps = compared(without_markers(result_traps(result, files, &xml_error), want), want);
    EXPECT_EQ(xml_error, "") << name << ": result file not well formed";
    EXPECT_EQ(describe(traps), describe(want.hits)) << name << ": result-file traps";

    // every placeholder of a message is filled by what its check passes
    for (const auto &[line, text] : messages)
        EXPECT_TRUE(text.find("%name%") == std::string::npos && text.find("%location%") == std::string::npos)
            << name << ": line " << line << " prints a placeholder:" << text;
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
