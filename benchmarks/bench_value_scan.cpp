// The variable reference scanner against the analyser's expression parser on
// the same texts: every array declarator of the system's Linux headers
// (/usr/include/linux/*.h), as a reference text. BM_scan_vs_analyse times
// the two side by side in each iteration and reports their ratio.
#include "catalogues.h"
#include "decl_iface.h"
#include "expr_analyse.h"
#include "expr_tree.h"
#include "messages.h"
#include "ribbon.h"
#include "value_scan.h"
#include "var_records.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Collects array declarator texts once and feeds the same list to two consumers, value_list_scan
// and CPP_exp_analyse. A header's text goes through code_of, which strips it, and add_declarators,
// which cuts out the pieces, into the static list of reference_texts that the benchmarks share.
// The parser needs set_up_analyser first, so the benchmarks that call analyse_all run it before
// their timed loop. Without the header directory the list is empty and the loops have nothing to
// measure.
bool ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The file without comments and preprocessor lines.
std::string code_of(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string raw = buffer.str();
    std::string text;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw.compare(i, 2, "/*") == 0) {
            const size_t end = raw.find("*/", i + 2);
            // Leaves i on the closing '/', which the loop's ++i then steps over; an unclosed
            // comment ends the loop.
            i = end == std::string::npos ? raw.size() : end + 1;
            text += ' ';
        } else if (raw.compare(i, 2, "//") == 0) {
            while (i < raw.size() && raw[i] != '\n')
                ++i;
            // The newline that stopped the skip is put back, or a '#' line after it would be glued
            // to this one and escape the filter below.
            text += '\n';
        } else if (raw.compare(i, 2, "\\\n") == 0)
            ++i;
        else
            text += raw[i];
    }
    // Backslash-newline pairs were dropped above, so a #define spread over several lines is a
    // single line here and goes as a whole.
    std::string out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] != '#')
            out += line + "\n";
    }
    return out;
}

// Every identifier followed by bracket groups and then by ';', ',', '=' or ')'.
void add_declarators(const std::string &code, std::vector<std::string> &texts)
{
    for (size_t i = 0; i < code.size(); ++i) {
        // Starts only at the first character of an identifier; in "2x[3]" neither '2' nor 'x'
        // qualifies.
        if (!ident_char(code[i]) || (i > 0 && ident_char(code[i - 1])) ||
            std::isdigit(static_cast<unsigned char>(code[i])))
            continue;
        size_t q = i;
        while (q < code.size() && ident_char(code[q]))
            ++q;
        int groups = 0;
        for (;;) {
            size_t r = q;
            while (r < code.size() && (code[r] == ' ' || code[r] == '\t'))
                ++r;
            if (r >= code.size() || code[r] != '[')
                break;
            // A group must close on its own line and hold no nested bracket. For "a[b[1]]" the
            // search from a stops at the second '[', so a gets no group.
            const size_t close = code.find_first_of("]\n;{}[", r + 1);
            if (close == std::string::npos || code[close] != ']')
                break;
            ++groups;
            // q moves only past complete groups, so "x [4] ;" yields "x [4]" without the blank
            // before the ';'.
            q = close + 1;
        }
        size_t r = q;
        while (r < code.size() && (code[r] == ' ' || code[r] == '\t'))
            ++r;
        if (groups > 0 && r < code.size() && std::strchr(";,=)", code[r]))
            texts.push_back(code.substr(i, q - i));
        // Resumes after the consumed text, so names inside accepted brackets, such as N in "a[N]",
        // are not tried as starts; the -1 offsets the loop's ++i.
        i = q > i ? q - 1 : i;
    }
}

const std::vector<std::string> &reference_texts()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> files, out;
        const std::filesystem::path dir = "/usr/include/linux";
        if (std::filesystem::is_directory(dir))
            for (const auto &item : std::filesystem::directory_iterator(dir))
                if (item.is_regular_file() && item.path().extension() == ".h")
                    files.push_back(item.path().string());
        // Directory iteration has no fixed order; sorting keeps the list the same from run to run.
        std::sort(files.begin(), files.end());
        for (const std::string &file : files)
            add_declarators(code_of(file), out);
        return out;
    }();
    return texts;
}

// Callback for the parser that drops whatever it is handed, so no printing enters the timings.
void quiet(int32_t, const char *, const QString &, const char *, int32_t) {}

void set_up_analyser()
{
    // Several benchmarks call this, and the library may enter each of them more than once while it
    // settles the iteration count.
    static bool done = false;
    if (done)
        return;
    done = true;
    atom_init();
    init_messages_compiler();
    init_messages_bibli();
    init_messages_modbas();
    init_messages_ana_c_cpp();
    decl_init_analyser(2, nullptr, nullptr, nullptr);
    current_symbol_table = decl_symbol_table();
}

// Stays null, so the scans run without a ribbon.
ribbon *scan_ribbon = nullptr;

void scan_all(const std::vector<std::string> &texts, std::string &work)
{
    for (const std::string &text : texts) {
        // The scan gets a copy, which keeps the shared list unchanged; reusing one string saves
        // most allocations, but the copying is part of the measured time.
        work = text;
        index_entry *entry = nullptr;
        value_list_scan(work, &entry, scan_ribbon);
        benchmark::DoNotOptimize(entry);
        // Freed inside the loop, as in analyse_all, so both timings include building and releasing
        // the result.
        value_list_free(&entry);
    }
}

void analyse_all(const std::vector<std::string> &texts)
{
    for (const std::string &text : texts) {
        expr_node *tree = CPP_exp_analyse(text.c_str(), "", "bench", 1, quiet);
        benchmark::DoNotOptimize(tree);
        C_CPP_expr_free(&tree);
    }
}

void BM_value_list_scan(benchmark::State &state)
{
    const std::vector<std::string> &texts = reference_texts();
    std::string work;
    for (auto _ : state)
        scan_all(texts, work);
    // Counts texts, not passes: 1000 iterations over 200 texts report 200000 items.
    state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
}

void BM_exp_analyse(benchmark::State &state)
{
    set_up_analyser();
    const std::vector<std::string> &texts = reference_texts();
    for (auto _ : state)
        analyse_all(texts);
    state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
}

// Both over the same texts in each iteration, timed apart; "ratio" is the
// scanner's time over the parser's.
void BM_scan_vs_analyse(benchmark::State &state)
{
    set_up_analyser();
    const std::vector<std::string> &texts = reference_texts();
    std::string work;
    using clock = std::chrono::steady_clock;
    clock::duration scan_time{}, analyse_time{};
    for (auto _ : state) {
        const clock::time_point a = clock::now();
        scan_all(texts, work);
        // One clock reading ends the scan and starts the parse, so no time falls between the two.
        const clock::time_point b = clock::now();
        analyse_all(texts);
        const clock::time_point c = clock::now();
        scan_time += b - a;
        analyse_time += c - b;
    }
    state.counters["texts"] = double(texts.size());
    // Below 1 the scanner is the faster: 2 ms against 8 ms gives 0.25. The test avoids dividing by
    // zero when no time was recorded.
    state.counters["ratio"] = analyse_time.count() > 0 ? double(scan_time.count()) / double(analyse_time.count()) : 0;
}

} // namespace

BENCHMARK(BM_value_list_scan);
BENCHMARK(BM_exp_analyse);
BENCHMARK(BM_scan_vs_analyse);
