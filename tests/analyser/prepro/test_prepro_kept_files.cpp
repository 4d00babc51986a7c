// Files read by one preprocessing call and included again by a later call of
// the same run: what a later call gives must be what a first reading gives
// when the file changed, vanished, or the dialect changed in between.
#include "prepro.h"
#include "run_program.h"
#include "sysio.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace {

std::string reported;

void collect(int32_t, const char *code, const QString &, const char *, int32_t)
{
    reported += std::string(code) + "\n";
}

// Lines of a preprocessed text without empty lines and line markers.
std::string significant(const char *out)
{
    std::string result, line;
    for (const char *p = out;; ++p) {
        if (*p == '\n' || !*p) {
            if (!line.empty() && line.rfind("#line ", 0) != 0 && line.find_first_not_of(' ') != std::string::npos)
                result += line + "\n";
            line.clear();
            if (!*p)
                break;
        } else {
            line += *p;
        }
    }
    return result;
}

struct kept_run {
    macro_table table = {};
    std::string directory;

    void begin(uint32_t pedantic)
    {
        const char *none[] = {nullptr};
        const char *dirs[] = {directory.c_str(), nullptr};
        C_CPP_current_callback = collect;
        prepro_file(pedantic, 0, 2, none, dirs, nullptr, &table, 1);
    }
    // The significant lines of one text, the codes reported after them.
    std::string text(const std::string &input)
    {
        reported.clear();
        char *out = nullptr;
        prepro_text(input.c_str(), 1, "t.c", 1, &out, &table, collect);
        std::string result = significant(out);
        mem_free(out);
        return result + reported;
    }
    void end() { prepro_reset(&table, 1); }
};

} // namespace

TEST(PreproKeptFiles, LaterTextsSeeChangesMadeBetweenTexts)
{
    temp_dir dir;
    kept_run run;
    run.directory = dir.path();
    dir.write("m.h", "first\n");
    run.begin(0);
    EXPECT_EQ(run.text("#include <m.h>\n"), "first\n");
    EXPECT_EQ(run.text("#include <m.h>\n"), "first\n");
    dir.write("m.h", "second text\n");  // another length
    EXPECT_EQ(run.text("#include <m.h>\n#include <m.h>\n"), "second text\nsecond text\n");
    unlink(dir.file("m.h").c_str());
    EXPECT_EQ(run.text("#include <m.h>\n"), "IMPOUVFIC\n");
    dir.write("m.h", "back\n");  // found again by the next text
    EXPECT_EQ(run.text("#include <m.h>\n"), "back\n");
    run.end();
    run.begin(0);
    EXPECT_EQ(run.text("#include <m.h>\n"), "back\n");
    run.end();
}

TEST(PreproKeptFiles, SkipsMadeInOneDialectDoNotServeAnother)
{
    // a quoted literal spans lines in the default dialect, hiding the first
    // #endif; the ANSI dialect ends it at the line end and warns
    temp_dir dir;
    kept_run run;
    run.directory = dir.path();
    dir.write("h.h", "#ifdef NEVER\n\"open\n#endif\nmid\n\"\n#endif\nend\n");
    const struct {
        uint32_t pedantic;
        const char *result;
    } rows[] = {
        {0, "end\n"},
        {1, "mid\n\"\nend\nUNTERSTRI\nUNTERSTRI\nUNBAENDIF\n"},
        {1, "mid\n\"\nend\nUNTERSTRI\nUNTERSTRI\nUNBAENDIF\n"},
        {0, "end\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.pedantic);
        run.begin(row.pedantic);  // a new dialect without a reset in between
        EXPECT_EQ(run.text("#include <h.h>\n"), row.result);
        EXPECT_EQ(run.text("#include <h.h>\n"), row.result);
    }
    run.end();
}

TEST(PreproKeptFiles, EndOfTheLastRunReportsOpenConditionals)
{
    // prepro_end (a run that exits next) reports what prepro_reset reports
    temp_dir dir;
    const struct {
        const char *text;
        const char *reported;
    } rows[] = {
        {"#if 1\nint a;\n", "UNTERCOND\n"},
        {"#if 0\n#else\n", "UNTERCOND\n"},
        {"#if 1\n#if 0\n#elif 1\n", "UNTERCOND\nUNTERCOND\n"},
        {"#if 1\n#endif\n", ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        for (int end = 0; end < 2; ++end) {
            kept_run run;
            run.directory = dir.path();
            run.begin(0);
            run.text(row.text);
            reported.clear();
            if (end)
                prepro_end(&run.table);
            else
                run.end();
            EXPECT_EQ(reported, row.reported);
            if (end)
                run.end();  // releases what the exit would
        }
    }
}
