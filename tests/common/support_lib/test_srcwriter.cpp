// Generated-source writer: indentation of braces and preprocessor lines.
#include "run_program.h"
#include "srcwriter.h"

#include <gtest/gtest.h>

// The level moves by 2 for each brace, and the brace itself stands halfway: at level 0 it gets one
// blank, the lines inside two. Lines starting with # go to the first column and leave the level
// alone, even when passed through src_line.
TEST(SourceWriter, IndentationOfBracesAndPreprocessorLines)
{
    temp_dir dir;
    std::string path = dir.file("out.cc");
    src_open(path.c_str());
    src_line("void f()");
    src_open_brace();
    src_line("int a;");
    src_ifdef("DEBUG");
    src_line("if (a)");
    src_open_brace();
    src_line("g();");
    src_line("#pragma once");
    src_else();
    src_close_brace();
    src_endif();
    src_define("N", "10");
    src_undef("N");
    src_close_brace();
    EXPECT_EQ(src_level(), 0);
    src_line("int z;");
    src_close();
    EXPECT_EQ(read_file(path),
              "void f()\n"
              " {\n"
              "  int a;\n"
              "#ifdef DEBUG\n"
              "  if (a)\n"
              "   {\n"
              "    g();\n"
              "#pragma once\n"
              "#else\n"
              "   }\n"
              "#endif\n"
              "#define N 10\n"
              "#undef N\n"
              " }\n"
              "int z;\n");
}

TEST(SourceWriter, NegativeLevelsAndReopening)
{
    temp_dir dir;
    std::string path = dir.file("neg.c");
    src_open(path.c_str());
    // Closing at level 0 takes the level to -2. Below zero a line is written without blanks.
    src_close_brace();
    EXPECT_EQ(src_level(), -2);
    src_line("a");
    src_open_brace();   // -1: still no blank
    src_line("b");      // level 0
    src_open_brace();
    src_line("c");      // level 2
    src_close();
    EXPECT_EQ(read_file(path), "}\na\n{\nb\n {\n  c\n");
    // Opening a file resets the level and truncates.
    src_open(path.c_str());
    // The first file was closed at level 2, which must not carry over.
    EXPECT_EQ(src_level(), 0);
    src_open_brace();
    src_open_brace();
    src_line("x");
    src_close();
    EXPECT_EQ(read_file(path), " {\n   {\n    x\n");
}

TEST(SourceWriterDeathTest, UnopenableFileIsFatal)
{
    temp_dir dir;
    std::string path = dir.file("no/such/dir/out.c");
    EXPECT_EXIT(src_open(path.c_str()), testing::ExitedWithCode(7), "FICERROPN");
}

TEST(SourceWriterDeathTest, WritingWithoutAFileIsAnInternalError)
{
    // Ensures that no file is open whatever ran before, so closing must also be accepted when none
    // is.
    src_close();
    EXPECT_EXIT(src_line("x"), testing::ExitedWithCode(9), "ERRINTFCT");
}
