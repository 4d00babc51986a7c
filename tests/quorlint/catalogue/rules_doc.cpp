// Writes the table of quorlint's rules in docs/quorlint-rules.md from the
// built-in rule catalogue, or checks that the document's table is the one the
// catalogue gives.
//
//   quorlint_rules_doc --print [SRC]      prints the table
//   quorlint_rules_doc --check DOC [SRC]  status 1 when DOC's table differs
//   quorlint_rules_doc --write DOC [SRC]  replaces DOC's table
//
// The table sits between the lines "<!-- rule table begin -->" and
// "<!-- rule table end -->"; the text around it is left as it is. SRC is the
// folder of quorlint's sources (by default DOC's folder/../quorlint, or
// quorlint in the current folder for --print): a rule
// that the catalogue describes but that no source outside the catalogue
// names is shown as "no check", since nothing can report it.
#include "rule_catalogue.h"
#include "rule_ids.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char begin_marker[] = "<!-- rule table begin -->";
const char end_marker[] = "<!-- rule table end -->";
const char not_yet[] = "Not yet implemented: ";

// The stored texts are entity-encoded; the table shows them as printed.
std::string decode_entities(const char *text)
{
    static const struct {
        const char *entity;
        char c;
    } entities[] = {{"&quot;", '"'}, {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}};
    std::string out;
    for (const char *p = text ? text : ""; *p;) {
        bool done = false;
        for (const auto &e : entities) {
            const std::size_t n = std::strlen(e.entity);
            if (std::strncmp(p, e.entity, n) == 0) {
                out += e.c;
                p += n;
                done = true;
                break;
            }
        }
        if (!done)
            out += *p++;
    }
    return out;
}

// A text as a code span of a table cell: a '|' would end the cell, a
// backtick the span.
std::string code_cell(const std::string &text)
{
    if (text.empty())
        return "";
    std::string body;
    for (char c : text) {
        if (c == '|')
            body += "\\|";
        else if (c == '\n' || c == '\r')
            body += ' ';
        else
            body += c;
    }
    const std::string fence = body.find('`') == std::string::npos ? "`" : "`` ";
    const std::string close = fence == "`" ? "`" : " ``";
    return fence + body + close;
}

const char *edition_text(int filter)
{
    switch (filter) {
    case RULE_EDITION_2004: return "2004";
    case RULE_EDITION_2012: return "2012";
    case RULE_EDITION_BOTH: return "2004, 2012";
    default: return "?";
    }
}

std::string parameter_cell(const rule_record &r)
{
    if (!r.default_param)
        return "";
    const char *kind = r.converter == convert_numeric_param     ? "number"
                       : r.converter == memolistecsv            ? "names"
                       : r.converter == define_ambigus_char_set ? "character groups"
                                                                : "text";
    return code_cell(r.default_param) + " (" + kind + ")";
}

// Every word of the form QVR_... that quorlint's sources name outside
// comments, the catalogue's own files left out.
std::set<std::string> rules_named_in_sources(const fs::path &folder)
{
    std::set<std::string> named;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, ec), end;
    if (ec) {
        std::cerr << "quorlint_rules_doc: cannot read the folder " << folder << ": " << ec.message() << "\n";
        std::exit(2);
    }
    std::size_t files = 0;
    for (; it != end; it.increment(ec)) {
        if (ec)
            break;
        const fs::path &p = it->path();
        const std::string name = p.filename().string();
        if (!it->is_regular_file(ec) || (p.extension() != ".cpp" && p.extension() != ".h"))
            continue;
        if (name == "rule_table.cpp" || name == "rule_ids.h")
            continue;
        std::ifstream in(p, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        const std::string text = all.str();
        ++files;
        // one pass: comments are passed over; words are collected from the
        // code and from string literals (a rule looked up by its name)
        auto collect = [&named](const std::string &t, std::size_t from, std::size_t to) {
            for (std::size_t k = t.find("QVR_", from); k != std::string::npos && k < to; k = t.find("QVR_", k + 1)) {
                if (k > 0 && (std::isalnum(static_cast<unsigned char>(t[k - 1])) || t[k - 1] == '_'))
                    continue;
                std::size_t e = k;
                while (e < to && (std::isalnum(static_cast<unsigned char>(t[e])) || t[e] == '_'))
                    ++e;
                named.insert(t.substr(k, e - k));
            }
        };
        std::size_t code_from = 0;
        for (std::size_t i = 0; i < text.size();) {
            const char c = text[i];
            if (text.compare(i, 2, "//") == 0 || text.compare(i, 2, "/*") == 0) {
                collect(text, code_from, i);
                const bool line = text[i + 1] == '/';
                std::size_t e = line ? text.find('\n', i) : text.find("*/", i + 2);
                i = e == std::string::npos ? text.size() : e + (line ? 1 : 2);
                code_from = i;
            } else if (c == '"' || (c == '\'' && !(i > 0 && std::isalnum(static_cast<unsigned char>(text[i - 1]))))) {
                // a literal: passed over whole, so that "/*" in it starts no comment
                std::size_t e = i + 1;
                while (e < text.size() && text[e] != c && text[e] != '\n')
                    e += text[e] == '\\' ? 2 : 1;
                i = e < text.size() ? e + 1 : text.size();
            } else {
                ++i;
            }
        }
        collect(text, code_from, text.size());
    }
    if (ec || files == 0) {
        std::cerr << "quorlint_rules_doc: no sources read in " << folder << "\n";
        std::exit(2);
    }
    return named;
}

std::string status_of(const rule_record &r, const std::set<std::string> &named)
{
    if (r.id == QVR_NONE)
        return "reports nothing";
    if (r.message && std::strncmp(r.message, not_yet, std::strlen(not_yet)) == 0)
        return "Not yet implemented";
    if (!named.count(r.identifier))
        return "no check";
    return "checked";
}

// The lines between the two markers.
std::string make_table(const std::set<std::string> &named)
{
    std::ostringstream out;
    out << "<!-- generated by quorlint_rules_doc (tests/quorlint/catalogue/rules_doc.cpp) from the rule catalogue: do not edit -->\n\n";
    out << "| Identifier | Group | Editions | Default severity | Label | Message | Parameter | Status |\n";
    out << "|---|---|---|---|---|---|---|---|\n";
    int by_status[4] = {0, 0, 0, 0};
    int by_severity[5] = {0, 0, 0, 0, 0};
    int by_edition[5] = {0, 0, 0, 0, 0};
    for (const rule_record &r : rule_catalogue_builtin) {
        const std::string status = status_of(r, named);
        by_status[status == "checked" ? 0 : status == "no check" ? 1 : status == "Not yet implemented" ? 2 : 3]++;
        if (r.severity >= 0 && r.severity < 5)
            by_severity[r.severity]++;
        if (r.edition_filter >= 0 && r.edition_filter < 5)
            by_edition[r.edition_filter]++;
        const std::string label = r.label && *r.label ? code_cell(decode_entities(r.label)) : "—";
        const char *severity =
            r.severity >= 0 && r.severity < 5 ? rule_severity_names[r.severity] : "?";
        out << "| " << r.identifier << " | " << decode_entities(r.group) << " | " << edition_text(r.edition_filter)
            << " | " << severity << " | " << label << " | " << code_cell(decode_entities(r.message)) << " | "
            << parameter_cell(r) << " | " << status << " |\n";
    }
    out << "\n" << RULE_COUNT << " rules: " << by_status[0] << " checked, " << by_status[1] << " without a check, "
        << by_status[2] << " not yet implemented, " << by_status[3] << " (QVR_NONE) reporting nothing. "
        << "Default severities: " << by_severity[RULE_SEVERITY_ERROR] << " Error, "
        << by_severity[RULE_SEVERITY_WARNING] << " Warning, " << by_severity[RULE_SEVERITY_UNPLUGGED]
        << " Unplugged. Editions: " << by_edition[RULE_EDITION_2004] << " of the 2004 edition only, "
        << by_edition[RULE_EDITION_2012] << " of the 2012 edition only, " << by_edition[RULE_EDITION_BOTH]
        << " of both.\n";
    return out.str();
}

struct document {
    std::string before, table, after;   // before ends with the begin marker's line
};

// Splits the document at its markers; false when they are missing, repeated
// or out of order.
bool split_document(const std::string &text, document *doc)
{
    std::vector<std::size_t> begins, ends;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t eol = text.find('\n', at);
        const std::size_t next = eol == std::string::npos ? text.size() : eol + 1;
        std::string line = text.substr(at, (eol == std::string::npos ? text.size() : eol) - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == begin_marker)
            begins.push_back(next);
        else if (line == end_marker)
            ends.push_back(at);
        at = next;
    }
    if (begins.size() != 1 || ends.size() != 1 || ends[0] < begins[0])
        return false;
    doc->before = text.substr(0, begins[0]);
    doc->table = text.substr(begins[0], ends[0] - begins[0]);
    doc->after = text.substr(ends[0]);
    return true;
}

bool read_whole(const fs::path &path, std::string *out)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad())
        return false;
    *out = all.str();
    return true;
}

// Writes beside the document and renames, so that a failed write leaves the
// document as it was.
bool write_whole(const fs::path &path, const std::string &text)
{
    const fs::path temp = path.string() + ".new";
    FILE *f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const bool closed = std::fclose(f) == 0;
    std::error_code ec;
    if (!written || !closed) {
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

int usage()
{
    std::cerr << "usage: quorlint_rules_doc --print [QUORLINT_SOURCES]\n"
                 "       quorlint_rules_doc --check|--write DOC [QUORLINT_SOURCES]\n";
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--print") == 0) {
        if (argc > 3)
            return usage();
        std::cout << make_table(rules_named_in_sources(argc == 3 ? argv[2] : "quorlint"));
        std::cout.flush();
        return std::cout ? 0 : 2;
    }
    if (argc < 3 || argc > 4)
        return usage();
    const std::string mode = argv[1];
    if (mode != "--check" && mode != "--write")
        return usage();
    const fs::path doc_path = argv[2];
    const fs::path sources = argc == 4 ? fs::path(argv[3]) : doc_path.parent_path() / ".." / "quorlint";
    std::string text;
    if (!read_whole(doc_path, &text)) {
        std::cerr << "quorlint_rules_doc: cannot read " << doc_path << "\n";
        return 2;
    }
    document doc;
    if (!split_document(text, &doc)) {
        std::cerr << "quorlint_rules_doc: " << doc_path << " must hold one line \"" << begin_marker
                  << "\" and, after it, one line \"" << end_marker << "\"\n";
        return 2;
    }
    const std::string table = make_table(rules_named_in_sources(sources));
    if (mode == "--write") {
        if (doc.table == table)
            return 0;
        if (!write_whole(doc_path, doc.before + table + doc.after)) {
            std::cerr << "quorlint_rules_doc: cannot write " << doc_path << "\n";
            return 2;
        }
        std::cout << "quorlint_rules_doc: the rule table of " << doc_path.string() << " was written\n";
        return 0;
    }
    if (doc.table == table)
        return 0;
    // the first line that differs, to show what changed
    std::istringstream want(table), have(doc.table);
    std::string w, h;
    int line = 1;
    for (const char *p = doc.before.c_str(); *p; ++p)
        line += *p == '\n';
    for (;; ++line) {
        const bool more_w = static_cast<bool>(std::getline(want, w));
        const bool more_h = static_cast<bool>(std::getline(have, h));
        if (!more_w && !more_h)
            break;
        if (!more_w || !more_h || w != h) {
            std::cerr << doc_path.string() << ":" << line << ": the rule table differs from the catalogue\n"
                      << "  the document has: " << (more_h ? h : "(end of the table)") << "\n"
                      << "  the catalogue gives: " << (more_w ? w : "(end of the table)") << "\n";
            break;
        }
    }
    std::cerr << "Regenerate it with: build-test/tests-bin/quorlint_rules_doc --write docs/quorlint-rules.md\n";
    return 1;
}
