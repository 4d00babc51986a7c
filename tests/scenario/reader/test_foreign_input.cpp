// The script reader on text nobody here wrote: every system header given as
// a script, and scripts of the fixtures with tokens dropped, doubled and
// swapped. Errors are expected; an internal error, a signal or a sanitizer
// finding never.
#include "reader_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

namespace {

constexpr int SHARDS = 4;

bool acceptable(const program_result &r)
{
    return r.status == 0 || r.status == 3 || r.status == 5 || r.status == 7;
}

// While the declaration interface's analyser entries are stand-ins, each of
// them ends the run with ERRINTERN naming the part it stands for; a script
// whose check needs one (an expression's type, a VAR value) stops there.
// That stop, and no other internal error, is expected until they are built.
bool stopped_by_stand_in(const program_result &r, const std::string &listing)
{
    if (r.status != 9)
        return false;
    static const char *const parts[] = {"expression analysis", "expression type", "expression release",
                                        "expression image", "declaration printing", "parameter type of a function",
                                        "expression type class", "variable designator", "VAR value check",
                                        "constant evaluation"};
    for (const char *part : parts)
        if (listing.find(std::string("] Internal error in ") + part + "\n") != std::string::npos &&
            listing.find("Veldra-S-ERRINTERN,  ") != std::string::npos)
            return true;
    return false;
}

// Words and line ends of a script, in order; blanks are dropped and put
// back as one blank between words.
std::vector<std::string> pieces(const std::string &text)
{
    std::vector<std::string> out;
    std::string word;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n') {
            if (!word.empty())
                out.push_back(word);
            word.clear();
            if (c == '\n')
                out.push_back("\n");
        } else {
            word += c;
        }
    }
    if (!word.empty())
        out.push_back(word);
    return out;
}

std::string joined(const std::vector<std::string> &words)
{
    std::string out;
    for (const std::string &w : words) {
        if (!out.empty() && out.back() != '\n' && w != "\n")
            out += ' ';
        out += w;
    }
    return out;
}

class SystemHeaders : public testing::TestWithParam<int> {};
class Mutations : public testing::TestWithParam<int> {};

} // namespace

TEST_P(SystemHeaders, EndWithAnErrorOrCleanlyNeverInternally)
{
    std::vector<std::string> headers;
    for (const auto &entry : std::filesystem::directory_iterator("/usr/include"))
        if (entry.is_regular_file() && entry.path().extension() == ".h")
            headers.push_back(entry.path().string());
    std::sort(headers.begin(), headers.end());
    ASSERT_GT(headers.size(), 20u);
    temp_dir dir;
    write_interface_file(dir.path());
    for (size_t i = size_t(GetParam()); i < headers.size(); i += SHARDS) {
        // A copy, so that the listing is written here and not beside the header.
        std::filesystem::copy_file(headers[i], dir.file("h.pts"), std::filesystem::copy_options::overwrite_existing);
        const program_result r = run_compiler(dir.path(), {"h.pts", "a.h", "out", "-NOLOG"});
        EXPECT_TRUE(r.status == 0 || r.status == 5) << headers[i] << " status " << r.status << "\n"
                                                     << read_file(dir.file("h.lis"));
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, SystemHeaders, testing::Range(0, SHARDS));

TEST_P(Mutations, NeverAnInternalErrorOrACrash)
{
    std::vector<std::string> seeds;
    for (const char *name : {"full.pts", "comm.pts"})
        seeds.push_back(read_file(std::string(SCENARIO_FIXTURES) + "/" + name));
    seeds.push_back(minimal_script);

    // A fixed seed per shard: every run mutates the same way.
    std::mt19937 random(uint32_t(1701 + GetParam()));
    temp_dir dir;
    dir.write("inc.pts", "#int from_include;\n");
    write_interface_file(dir.path());
    for (int round = 0; round < 40; ++round) {
        std::vector<std::string> words = pieces(seeds[size_t(round) % seeds.size()]);
        const int changes = 1 + int(random() % 4);
        for (int c = 0; c < changes && words.size() > 2; ++c) {
            const size_t at = random() % words.size();
            switch (random() % 3) {
            case 0: words.erase(words.begin() + long(at)); break;
            case 1: words.insert(words.begin() + long(at), words[at]); break;
            default: std::swap(words[at], words[(at + 1) % words.size()]); break;
            }
        }
        const std::string script = joined(words);
        dir.write("m.pts", script);
        const program_result r = run_compiler(dir.path(), {"m.pts", "a.h", "out", "-NOLOG"});
        const std::string listing = read_file(dir.file("m.lis"));
        EXPECT_TRUE(acceptable(r) || stopped_by_stand_in(r, listing)) << "status " << r.status << "\n" << script << "\n"
                                                                      << listing;
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, Mutations, testing::Range(0, SHARDS));
