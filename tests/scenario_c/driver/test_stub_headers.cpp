// The C run time's header for the stub files (ccst.h) with stub files of
// the form velkan writes: they compile with gcc -std=c99 -Wall -Werror.
#include "c_driver_support.h"

#include <gtest/gtest.h>

// Neither stub file is linked: each is compiled with -c, so only syntax, types and warnings count.
// orlim_c.h comes after ccst.h, so a macro that both define with different bodies gives a
// redefinition warning, which -Werror turns into an error.
TEST(CRuntimeHeaders, StubFilesCompileWithTheRunTimeHeader)
{
    temp_dir dir;
    dir.write("sut.h", "typedef struct { int a; } MSG;\n");
    dir.write("orlim_c.h", "#include \"sut.h\"\ntypedef int T_ENTIER;\n#define CONST\n#define PP(ARGS) ()\n"
                           "#define DP(ARGS) ARGS\n#define SP ;\n#define EP ;\n#define BP\n#define VOID\n"
                           "void MSG_Init PP ((MSG *current,T_ENTIER id));\n\n");
    dir.write("fctfc_c.c", "#include \"ccst.h\"\n#include \"orlim_c.h\"\n\n");
    // The double parentheses pass a whole list as one macro argument. The head expands to void
    // MSG_Init (current,id) MSG *current ; T_ENTIER id ; and then the body, an old-style
    // definition that matches the prototype's empty ().
    dir.write("fctri_c.c", "#include \"ccst.h\"\n#include \"orlim_c.h\"\n\n"
                           "void MSG_Init DP ((current,id)) BP\n"
                           "   MSG *current SP /* structure to initialize */\n"
                           "   T_ENTIER id EP /* id of connection */\n"
                           " {\n  /* call to the read event function */\n }\n");
    for (const std::string file : {"fctfc_c.c", "fctri_c.c"}) {
        program_run gcc;
        gcc.program = "/usr/bin/gcc";
        gcc.cwd = dir.path();
        gcc.args = {"-std=c99", "-Wall", "-Werror", "-I", TEST_RUNTIME_DIR, "-I", dir.path(), "-c", file,
                    "-o", file + ".o"};
        const program_result r = run_program(gcc);
        EXPECT_EQ(r.status, 0) << file << "\n" << r.err;
    }
}
