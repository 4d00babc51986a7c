// The C stub files of a TRIGGER-style script: fctfc_c.<ext> and orlim_c.h
// rewritten on every run, the initialiser file fctri_c.<ext> written once and
// afterwards only compared with the interface files.
#include "velkan_c_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <filesystem>

namespace {

const std::string head = "HEADER \"a\",\"b\",\"c\"\n#int z;\n";
const std::string trigger_script = head + "TRIGGER MSG e1, e2\nTRIGGER EVT v1\nSCENARIO S\nEXIT\nEND SCENARIO\n";
const std::string sut_h = "typedef struct { int a; int b; } MSG;\ntypedef struct { int q; } EVT;\n";

const std::string fctfc_text = "#include \"ccst.h\"\n#include \"orlim_c.h\"\n\n";
const std::string fixed_lines = "typedef int T_ENTIER;\n#define CONST\n#define PP(ARGS) ()\n#define DP(ARGS) ARGS\n"
                                "#define SP ;\n#define EP ;\n#define BP\n#define VOID\n";

std::string skeleton(const std::string &m)
{
    return "void " + m + "_Init DP ((current,id)) BP\n"
           "   " + m + " *current SP /* structure to initialize */\n"
           "   T_ENTIER id EP /* id of connection */\n"
           " {\n"
           "  /* call to the read event function */\n"
           " }\n";
}

const std::string new_warning = "Veldra-W-NEWFFCTRI,  Template of the file fctri_c automaticly generated";
const std::string old_warning = "Veldra-W-OLDFFCTRI,  The file fctri_c may not be up to date";

size_t count_lines(const std::string &listing, const std::string &line)
{
    size_t n = 0;
    for (const std::string &l : text_lines(listing))
        n += l == line ? 1 : 0;
    return n;
}

// Sets a file's modification time relative to now.
void age(const std::string &path, int seconds)
{
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0) << path;
    const time_t when = time(nullptr) + seconds;
    struct utimbuf times {when, when};
    ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

int gcc(const temp_dir &dir, const std::vector<std::string> &args, std::string &errors)
{
    program_run run;
    run.program = "/usr/bin/gcc";
    run.cwd = dir.path();
    run.args = {"-std=c99", "-Wall", "-Werror"};
    run.args.insert(run.args.end(), args.begin(), args.end());
    const program_result r = run_program(run);
    errors = r.out + r.err;
    return r.status;
}

} // namespace

TEST(VelkanStubs, FilesOfATriggerScript)
{
    temp_dir dir;
    dir.write("s.pts", trigger_script);
    dir.write("sut.h", sut_h);
    const compile_run r = compile_in("velkan", dir, {"sut.h"}, "out", {});
    EXPECT_EQ(r.status, 3) << r.listing;
    EXPECT_EQ(count_lines(r.listing, new_warning), 1u) << r.listing;
    EXPECT_EQ(read_file(dir.file("fctfc_c.c")), fctfc_text);
    EXPECT_EQ(read_file(dir.file("orlim_c.h")),
              "#include \"sut.h\"\n" + fixed_lines +
                  "void MSG_Init PP ((MSG *current,T_ENTIER id));\n\nvoid EVT_Init PP ((EVT *current,T_ENTIER id));\n\n");
    EXPECT_EQ(read_file(dir.file("fctri_c.c")), fctfc_text + skeleton("MSG") + skeleton("EVT"));

    // All three compile as C99 without a warning (the run time's ccst.h
    // stands empty here).
    dir.write("ccst.h", "");
    std::string errors;
    EXPECT_EQ(gcc(dir, {"-c", "fctri_c.c", "fctfc_c.c"}, errors), 0) << errors;
    EXPECT_EQ(gcc(dir, {"-fsyntax-only", "-x", "c", "orlim_c.h"}, errors), 0) << errors;
}

// The user completes the initialiser file: later runs keep it as it is.
TEST(VelkanStubs, EditedInitialiserFileIsKept)
{
    temp_dir dir;
    dir.write("s.pts", trigger_script);
    dir.write("sut.h", sut_h);
    age(dir.file("sut.h"), -100);
    ASSERT_EQ(compile_in("velkan", dir, {"sut.h"}, "out", {}).status, 3);
    const std::string edited = fctfc_text + "/* the user's own initialisers */\n";
    dir.write("fctri_c.c", edited);
    const compile_run again = compile_in("velkan", dir, {"sut.h"}, "out", {});
    EXPECT_EQ(again.status, 0) << again.listing;
    EXPECT_EQ(count_lines(again.listing, new_warning) + count_lines(again.listing, old_warning), 0u);
    EXPECT_EQ(read_file(dir.file("fctri_c.c")), edited);
    // The other two are rewritten.
    dir.write("fctfc_c.c", "changed\n");
    EXPECT_EQ(compile_in("velkan", dir, {"sut.h"}, "out", {}).status, 0);
    EXPECT_EQ(read_file(dir.file("fctfc_c.c")), fctfc_text);

    // An interface file newer than the initialiser file: one warning, however
    // many are newer, and the file is kept.
    dir.write("more.h", "int more;\n");
    age(dir.file("sut.h"), 100);
    age(dir.file("more.h"), 100);
    const compile_run touched = compile_in("velkan", dir, {"sut.h", "more.h"}, "out", {});
    EXPECT_EQ(touched.status, 3) << touched.listing;
    EXPECT_EQ(count_lines(touched.listing, old_warning), 1u) << touched.listing;
    EXPECT_EQ(count_lines(touched.listing, new_warning), 0u);
    EXPECT_EQ(read_file(dir.file("fctri_c.c")), edited);
}

// An interface file found through -INCL, or named without its directory
// under -NOPATH, is compared where the preprocessor found it: the edited
// initialiser file is not taken for a missing one.
TEST(VelkanStubs, InterfaceFilesFoundThroughTheSearchList)
{
    struct row {
        const char *name;
        std::vector<std::string> interfaces;
        std::vector<std::string> options;
    };
    const row rows[] = {
        {"through -INCL", {"sut.h"}, {"-INCL=inc"}},
        {"-NOPATH", {"first.h", "inc/sut.h"}, {"-INCL=inc", "-NOPATH"}},
    };
    for (const row &r : rows) {
        temp_dir dir;
        std::filesystem::create_directory(dir.file("inc"));
        dir.write("s.pts", trigger_script);
        dir.write("inc/sut.h", sut_h);
        dir.write("first.h", "int first;\n");
        age(dir.file("inc/sut.h"), -100);
        age(dir.file("first.h"), -100);
        const compile_run first = compile_in("velkan", dir, r.interfaces, "out", r.options);
        ASSERT_EQ(first.status, 3) << r.name << "\n" << first.listing;
        const std::string edited = fctfc_text + "/* edited */\n";
        dir.write("fctri_c.c", edited);
        const compile_run again = compile_in("velkan", dir, r.interfaces, "out", r.options);
        EXPECT_EQ(again.status, 0) << r.name << "\n" << again.listing;
        EXPECT_EQ(read_file(dir.file("fctri_c.c")), edited) << r.name;
        // Touching the file where it was found is seen.
        age(dir.file("inc/sut.h"), 100);
        const compile_run touched = compile_in("velkan", dir, r.interfaces, "out", r.options);
        EXPECT_EQ(count_lines(touched.listing, old_warning), 1u) << r.name << "\n" << touched.listing;
        EXPECT_EQ(read_file(dir.file("fctri_c.c")), edited) << r.name;
    }
}

TEST(VelkanStubs, OnlyTriggerStyleScriptsWithoutErrorsHaveStubs)
{
    struct row {
        const char *name;
        std::string script;
        std::vector<std::string> options;
    };
    const row rows[] = {
        {"COMMTYPE style", head + "COMMTYPE c IS int\nCHANNEL c : ch\nMESSAGE MSG : m\nSCENARIO S\nEXIT\nEND SCENARIO\n",
         {}},
        {"neither style", head + "SCENARIO S\nEXIT\nEND SCENARIO\n", {}},
        {"-SPVGEN", trigger_script, {"-SPVGEN"}},
        {"checker errors", head + "TRIGGER MSG e1\nSCENARIO S\nCALL nosuch()\nEXIT\nEND SCENARIO\n", {}},
    };
    for (const row &r : rows) {
        temp_dir dir;
        dir.write("s.pts", r.script);
        dir.write("sut.h", sut_h);
        compile_in("velkan", dir, {"sut.h"}, "out", r.options);
        for (const char *stub : {"fctri_c.c", "fctfc_c.c", "orlim_c.h"})
            EXPECT_FALSE(file_exists(dir.file(stub))) << r.name << " " << stub;
    }
}

// The stub files lie in the driver's directory and take its extension.
TEST(VelkanStubs, DriverDirectoryAndExtension)
{
    struct row {
        const char *root;
        const char *directory;
        const char *extension;
    };
    const row rows[] = {{"out", ".", "c"}, {"sub/out", "sub", "c"}, {"sub/out.cc", "sub", "cc"}};
    for (const row &r : rows) {
        temp_dir dir;
        std::filesystem::create_directory(dir.file("sub"));
        dir.write("s.pts", trigger_script);
        dir.write("sut.h", sut_h);
        const compile_run c = compile_in("velkan", dir, {"sut.h"}, r.root, {});
        EXPECT_EQ(c.status, 3) << r.root << "\n" << c.listing;
        const std::string where = dir.file(r.directory) + "/";
        EXPECT_TRUE(file_exists(where + "fctri_c." + r.extension)) << r.root;
        EXPECT_TRUE(file_exists(where + "fctfc_c." + r.extension)) << r.root;
        EXPECT_TRUE(file_exists(where + "orlim_c.h")) << r.root;
    }
}

// A stub file that cannot be written is fatal.
TEST(VelkanStubs, UnwritableStubFileIsFatal)
{
    temp_dir dir;
    dir.write("s.pts", trigger_script);
    dir.write("sut.h", sut_h);
    std::filesystem::create_directory(dir.file("orlim_c.h"));
    const compile_run c = compile_in("velkan", dir, {"sut.h"}, "out", {});
    EXPECT_EQ(c.status, 7) << c.listing;
    EXPECT_NE(c.listing.find("FICERROPN"), std::string::npos) << c.listing;
}

// An interface file named orlim_c.h is an input of the run: the stub
// header is not written over it (SAMEINOUT, status 7), nor is anything else.
TEST(VelkanStubs, InterfaceFileNamedAsTheStubHeaderIsRefused)
{
    temp_dir dir;
    dir.write("s.pts", trigger_script);
    dir.write("orlim_c.h", sut_h);
    const compile_run c = compile_in("velkan", dir, {"orlim_c.h"}, "out", {});
    EXPECT_EQ(c.status, 7) << c.listing;
    EXPECT_NE(c.listing.find("Veldra-F-SAMEINOUT,  Output file ./orlim_c.h is the file orlim_c.h that this run "
                             "reads: nothing is written"),
              std::string::npos)
        << c.listing;
    EXPECT_EQ(read_file(dir.file("orlim_c.h")), sut_h);
    for (const char *output : {"out.c", "out.tdc", "out_dyn.tsf", "fctri_c.c", "fctfc_c.c"})
        EXPECT_FALSE(file_exists(dir.file(output))) << output;
}
