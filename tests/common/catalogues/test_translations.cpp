// Translations looked up under each row's key (context, English text,
// comment), through the real start-up of a program, with test catalogues for
// the locale it_IT in an installation tree of their own.
#include "run_program.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Runs the driver once with one "text=<code>" argument per code and turns its "<code>=<text>"
// output lines into a map. A separate process is needed because the locale is taken up at program
// start, so each locale gets a start-up of its own.
std::map<std::string, std::string> texts(const std::vector<std::string> &codes, const std::string &locale)
{
    program_run run;
    run.program = CATALOGUE_DRIVER;
    for (const std::string &code : codes)
        run.args.push_back("text=" + code);
    run.env = {{"RAREZIZED", CATALOGUE_TEST_TREE}, {"LANG", locale}, {"LC_ALL", locale},
               {"LC_MESSAGES", "\x01unset"}};
    const program_result r = run_program(run);
    // These checks do not stop the function: whatever was printed is still parsed, and the
    // caller's own comparisons then report which codes are wrong or missing.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::map<std::string, std::string> out;
    size_t start = 0;
    while (start < r.out.size()) {
        size_t end = r.out.find('\n', start);
        // Accepts a last line without a newline. Setting start to end + 1 then goes past the size
        // and ends the loop.
        if (end == std::string::npos)
            end = r.out.size();
        const std::string line = r.out.substr(start, end - start);
        // Splits at the first '=', so a text may itself contain that sign but a code may not. A
        // line without one would be stored whole as both key and value, because npos + 1 wraps
        // round to 0.
        const size_t eq = line.find('=');
        out[line.substr(0, eq)] = line.substr(eq + 1);
        start = end + 1;
    }
    return out;
}

} // namespace

TEST(CatalogueTranslation, RowsAreTranslatedUnderTheirKeys)
{
    struct row { const char *code; const char *text; const char *why; };
    const row rows[] = {
        {"UNKCLPROC", "%1Procedura sconosciuta '%2'", "scenario compiler row"},
        {"INVLCATCH", "%1Gestore di eccezione non ammesso dentro WHILE, IF o CASE (%2)", "supplementary row"},
        {"OVERFLOW", "%1Overflow di operazione intera %2", "compiler library row"},
        {"IMError (ana_c_cpp)CTYP", "%1Ricerca del tipo %2 non implementata", "analyser row with its odd code"},
        {"MATCHLINE", "%1Corrisponde alla riga %2", "analyser row"},
        {"UNEXPTIME", "controllo: formato XVL_TP_UTIME, riga %1 del file %2",
         "filed under the comment naming MERGEPOST, not under its own"},
        {"UNKAPINAM", "%1Unknown API name '%2'", "a translation filed under another context does not apply"},
        {"NOTRIGGER", "%1 %2 is not an event variable", "untranslated row"},
        {"ERRPROCES", "%1%2", "untranslated row"},
        {"STARTEXEC", "%1%2", "the library's untranslated row replaces the compiler's translated one"},
        {"ERRINTFCT", "%1Internal error in the function %2", "the library replaces the compiler's translation"},
        {"ERRINTERN", "%1Internal error in %2", "the analyser replaces the library's translation"},
    };
    // All codes go into one run, so the texts come from a single start-up and show the catalogues
    // replacing one another.
    std::vector<std::string> codes;
    for (const row &r : rows)
        codes.push_back(r.code);
    const auto got = texts(codes, "it_IT.UTF-8");
    for (const row &r : rows) {
        auto it = got.find(r.code);
        // Has to be an ASSERT, since the next line dereferences the iterator.
        ASSERT_NE(it, got.end()) << r.code;
        EXPECT_EQ(it->second, r.text) << r.code << ": " << r.why;
    }
}

TEST(CatalogueTranslation, OtherLocaleKeepsEnglish)
{
    const auto got = texts({"UNKCLPROC", "OVERFLOW", "MATCHLINE"}, "C");
    // at() throws for a code the driver did not print, which gtest reports as a failure, whereas
    // operator[] would quietly add an empty text.
    EXPECT_EQ(got.at("UNKCLPROC"), "%1Unknown procedure '%2'");
    EXPECT_EQ(got.at("OVERFLOW"), "%1Integer operation overflow %2");
    EXPECT_EQ(got.at("MATCHLINE"), "%1Matches line %2");
}

TEST(CatalogueTranslation, TranslatedMessageLine)
{
    program_run run;
    run.program = CATALOGUE_DRIVER;
    // The argument carries code, location and value separated by '='. The blank before the last
    // '=' belongs to the location: it is what separates "[a.pts:12]" from "Procedura" in the
    // expected line.
    run.args = {"warn=UNKCLPROC=[a.pts:12] =P"};
    run.env = {{"RAREZIZED", CATALOGUE_TEST_TREE}, {"LANG", "it_IT.UTF-8"}, {"LC_ALL", "it_IT.UTF-8"}};
    const program_result r = run_program(run);
    EXPECT_EQ(r.err, "Veldra-W-UNKCLPROC,  [a.pts:12] Procedura sconosciuta 'P'\n");
}
