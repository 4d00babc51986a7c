// The comparison helpers of the C stubs, written for types of the C
// analyser and compiled with gcc -std=c99 -Wall -Werror and the C run time:
// they compare, copy into the record and follow the union member chosen.
#include "analyser_setup.h"
#include "c_build.h"
#include "c_decl_internal.h"
#include "checked_files.h"
#include "decl_iface.h"
#include "decl_ops.h"
#include "messages.h"
#include "output.h"
#include "protocol.h"
#include "trace_records.h"
#include "type_analysis_c.h"
#include "usage_c.h"
#include "run_program.h"
#include "stub_helpers_c.h"
#include "sysio.h"

#include <gtest/gtest.h>

#include <sstream>
#include <unistd.h>

namespace {

// The same text goes to the analyser and into the compiled program, so it must be valid C for
// both. SetUp feeds it line by line, which means each line has to be complete by itself.
const char *const declarations = "struct pt { int x; int y; };\n"
                                 "union val { int i; float f; };\n"
                                 "typedef struct { char name[8]; union val v; int list[3]; } rec;\n"
                                 "struct holder { struct pt a; rec r; char *text; int *where; };\n"
                                 "struct holder h;\n"
                                 "int a10[10];\n";

// Each step returns its own status from 10 to 20, so the exit status names the step that failed,
// and 0 means that all passed. The helper takes the actual value, the expected one, the record, a
// store flag and the selectors, and returns 0 on a match. With the flag set it also copies into m.
// An expected NONIL accepts a non-null pointer, as step 16 shows, and refuses a null one in step
// 17.
const char *const program_end =
    "int main(void)\n{\n"
    "    int y = 1, z = 1;\n"
    "    struct holder a = {{1, 2}, {\"ab\", {3}, {4, 5, 6}}, \"t\", &y};\n"
    "    struct holder e = {{1, 2}, {\"ab\", {3}, {4, 5, 6}}, \"t\", &y};\n"
    "    struct holder m;\n"
    "    int sel[4] = {0, 0, 0, 0};\n"
    "    memset(&m, 0, sizeof m);\n"
    "    if (HELPER(&a, &e, &m, &m, sel) != 0) return 10;\n"
    "    if (m.a.y != 2 || m.r.list[2] != 6 || strcmp(m.r.name, \"ab\") != 0 || m.r.v.i != 3) return 11;\n"
    "    a.a.y = 7;\n"
    "    if (HELPER(&a, &e, &m, 0, sel) == 0) return 12;\n"
    "    a.a.y = 2; a.r.list[1] = 9;\n"
    "    if (HELPER(&a, &e, &m, 0, sel) == 0) return 13;\n"
    "    a.r.list[1] = 5; strcpy(a.r.name, \"ac\");\n"
    "    if (HELPER(&a, &e, &m, 0, sel) == 0) return 14;\n"
    "    strcpy(a.r.name, \"ab\"); a.where = &z;\n"
    "    if (HELPER(&a, &e, &m, 0, sel) == 0) return 15;\n"
    "    e.where = (int *)NONIL;\n"
    "    if (HELPER(&a, &e, &m, 0, sel) != 0) return 16;\n"
    "    a.where = 0;\n"
    "    if (HELPER(&a, &e, &m, 0, sel) == 0) return 17;\n"
    "    a.where = &y; e.where = &y;\n"
    "    /* The union's second member, chosen by the selector. */\n"
    "    a.r.v.f = 1.5f; e.r.v.f = 1.5f; sel[0] = 1;\n"
    "    if (HELPER(&a, &e, &m, &m, sel) != 0) return 18;\n"
    "    if (m.r.v.f != 1.5f) return 19;\n"
    "    e.r.v.f = 2.5f;\n"
    "    if (HELPER(&a, &e, &m, 0, sel) == 0) return 20;\n"
    "    return 0;\n}\n";

class StubHelpersC : public testing::Test {
protected:
    void SetUp() override
    {
        ut_c_build_install();
        analyser_setup();
        std::istringstream in(declarations);
        for (std::string line; std::getline(in, line);) {
            char *text = nullptr;
            // prepro hands back a text that the caller owns. It is declared and then released with
            // mem_free.
            decl_ops().prepro(line.c_str(), "defs.h", 1, &text);
            ASSERT_NE(text, nullptr);
            decl_ops().declare(text, "", "defs.h", 1);
            mem_free(text);
        }
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        previous_ = here;
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        // The file has a relative name, so it must be created after the change of directory.
        file_create_listed("helpers.c", &near_);
        out_section0_attach("helpers.c", near_);
    }
    void TearDown() override
    {
        // Cleaning up and closing the file come before leaving the directory, and dir_ is
        // destroyed only after this method returns.
        diag_remove_temp_files();
        if (near_)
            fclose(near_);
        EXPECT_EQ(chdir(previous_.c_str()), 0);
    }
    // The helpers of struct holder, their number and the selector count.
    std::string helpers(int32_t prototype, int32_t &number, int32_t &count)
    {
        // A prototype value of 1 gives ANSI function heads and 0 gives the older K&R form.
        ut_set_c_switches(prototype, 0);
        // A fresh state starts the helper numbers at 1 again, so the names expected by the tests
        // do not depend on what ran before.
        stub_helpers() = stub_helper_state();
        // The type is reached by analysing the variable h as an expression. It is walked after the
        // tree has been freed, so it must not depend on the tree's lifetime.
        expr_node *tree = decl_analyse_expr_c("h");
        c_type_node *type = decl_c_expr_type(tree, decl_diag_callback);
        decl_free_expr(&tree);
        count = stub_helper_walk_c(type, 1);
        // The counter now holds the number of the last helper made. That is the one for the
        // outermost type, because a structure's helper comes after those of its members, and run()
        // uses it to name the entry point.
        number = stub_helpers().helper_counter;
        fflush(near_);
        return read_file(dir_.file("helpers.c"));
    }
    // Builds and runs the program; its exit status.
    int run(const std::string &text, int32_t number, std::string &errors)
    {
        // The macros and declarations must stand ahead of the generated text that uses them, and
        // HELPER ahead of main. For number 5, HELPER becomes _xvcc5.
        const std::string program = "#define USE_XVU 1\n#include \"TP.h\"\n#define xvu_pointer char *\n" +
                                    std::string(declarations) + text + "#define HELPER _xvcc" +
                                    std::to_string(number) + "\n" + program_end;
        dir_.write("p.c", program);
        program_run build;
        build.program = "/usr/bin/gcc";
        build.cwd = dir_.path();
        // With -Wall and -Werror a mere warning in the generated helpers makes the build fail, so
        // the test covers clean compilation as well as behaviour.
        build.args = {"-std=c99", "-Wall", "-Werror", "-I", TEST_RUNTIME_DIR, "p.c",
                      std::string(TEST_RUNTIME_DIR) + "/tp_runtime.c", "-o", "p"};
        const program_result built = run_program(build);
        // The program source is added to the compiler messages, so a failed expectation prints
        // both.
        errors = built.err + program;
        // The value -1 stands for a failed build and cannot be confused with the statuses 0 and 10
        // to 20 of the program itself.
        if (built.status != 0)
            return -1;
        program_run p;
        p.program = dir_.file("p");
        p.cwd = dir_.path();
        return run_program(p).status;
    }
    temp_dir dir_;
    std::string previous_;
    FILE *near_ = nullptr;
};

} // namespace

TEST_F(StubHelpersC, AnsiHelpersCompareCopyAndFollowTheUnion)
{
    int32_t number = 0, count = 0;
    const std::string text = helpers(1, number, count);
    // pt, name is a string, val, list, rec, holder: five helpers.
    EXPECT_EQ(number, 5) << text;
    // Only one selector is needed, although the union lies two levels down. The helper of holder
    // passes the address of sel[0] on to the helper of rec, which switches on it.
    EXPECT_EQ(count, 1);   // the union of rec
    // The numbers follow the order of the walk: 1 for pt, 2 for val, 3 for list, 4 for rec and 5
    // for holder. The member name gets no helper because it is compared with strcmp.
    for (const char *line : {"#ifndef _xvcc_const", "typedef union val _xvcc2Param_t;",
                             "int _xvcc3( _xvcc_const int p[3],int ref[3],int mem[3],void * store,int * sel)",
                             "int _xvcc4( _xvcc_const rec *p,rec *ref,rec *mem,void * store,int * sel)",
                             "  Orlim_res|=strcmp(p->name, ref->name);", "  switch(sel[0]){",
                             "  Orlim_res|=_xvcc4(&(p->r),&(ref->r),(store?&(mem->r):0),store,&(sel[0]));",
                             "static _xvcc_unused int _xvcc_ptr(xvu_pointer ptr, xvu_pointer ref)",
                             "  Orlim_res|=_xvcc_str(p->text,ref->text);"})
        EXPECT_NE(text.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << text;
    // The guard and the pointer helpers once.
    EXPECT_EQ(text.find("#ifndef _xvcc_const"), text.rfind("#ifndef _xvcc_const"));
    EXPECT_EQ(text.find("static _xvcc_unused int _xvcc_str"), text.rfind("static _xvcc_unused int _xvcc_str"));
    std::string errors;
    EXPECT_EQ(run(text, number, errors), 0) << errors;
}

TEST_F(StubHelpersC, KandRHeads)
{
    int32_t number = 0, count = 0;
    // In this form the parameter types stand after the parameter list, and the store pointer is a
    // char * instead of a void *. The same program must still build and give the same results.
    const std::string text = helpers(0, number, count);
    for (const char *line : {"int _xvcc1( p,ref,mem,store,sel)", "_xvcc_const _xvcc1Param_t *p;", "char * store;",
                             "static _xvcc_unused int _xvcc_ptr(ptr, ref)", "char * ptr;"})
        EXPECT_NE(text.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << text;
    std::string errors;
    EXPECT_EQ(run(text, number, errors), 0) << errors;
}

TEST_F(StubHelpersC, RecordedArrayInputCheckedInALoop)
{
    // The trace file has to be open before the check is generated, because the record examined at
    // the end is written during that call.
    ASSERT_EQ(tdc_open("t.tdc", "test", "today"), 1);
    usage_counters_reset();
    stub_helpers() = stub_helper_state();
    expr_node *tree = decl_analyse_expr_c("a10");
    const c_type_node *type = decl_c_expr_type(tree, decl_diag_callback);
    decl_free_expr(&tree);
    stub_input_check_c("a", "a", type, 1, 0, {});
    // Closing the trace file and flushing near_ make both texts complete on disk before they are
    // read back. near_ itself is left for TearDown to close.
    tdc_close(0);
    fflush(near_);
    // The check line is folded at 80 columns.
    std::vector<std::string> lines;
    std::istringstream in(read_file(dir_.file("helpers.c")));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // The ten elements of a10 are checked in a loop over I1 from 0 to 9, between the two mode
    // lines. The recorded value stands as both lower and upper bound, so the check asks for
    // equality.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "  SET_MODE_TAB_C(1);", "  for( I1=0;I1 < 10;++I1){",
                         "      EDV_INTEGER_C(1,0,(xvu_integer)(Orlim_ptr_in->_datain.a[I1]),0+1,10,",
                         "(xvu_integer)((int)(Orlim_ptr_out->_datain.a[I1])),(xvu_integer)((int)",
                         "(Orlim_ptr_out->_datain.a[I1])));", "     }", "  UNSET_MODE_TAB_C(1);"}));
    EXPECT_EQ(usage_value(USE_EDV_INTEGER), 1);
    // The mode lines carry the number 1, and after this one check the state stands at 2.
    EXPECT_EQ(stub_helpers().check_number, 2);
    bool record = false;
    std::istringstream records(read_file(dir_.file("t.tdc")));
    // The whole line has to match. Its index range 0..9 comes from the declared size 10.
    for (std::string line; std::getline(records, line);)
        record = record || line == "L1 a[0..9] RA=FORM=CD64, INIT=, VA=";
    EXPECT_TRUE(record) << read_file(dir_.file("t.tdc"));
}
