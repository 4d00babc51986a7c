// A working directory longer than any path buffer is held whole in the file
// table (the reader in this process: no program can be started there).
#include "reader.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

TEST(ScriptFiles, LongWorkingDirectoryIsHeldWhole)
{
    temp_dir dir;
    const int back = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(back, 0);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const std::string level(250, 'd');
    constexpr int LEVELS = 90;   // about 22,600 characters
    for (int i = 0; i < LEVELS; ++i) {
        ASSERT_EQ(mkdir(level.c_str(), 0700), 0);
        ASSERT_EQ(chdir(level.c_str()), 0);
    }
    std::ofstream("s.pts") << "X\n";

    scr_begin_reading("s.pts", nullptr, 1);
    const script_result result = scr_end_reading(nullptr);
    ASSERT_NE(result.files, nullptr);
    const std::string absolute = result.files->absolute_directory;
    EXPECT_EQ(absolute.size(), std::filesystem::canonical(dir.path()).string().size() + LEVELS * 251);
    EXPECT_EQ(absolute.substr(absolute.size() - 251), "/" + level);
    scr_free_file_table(result.files);

    // Down from the deepest level, so that no path is ever too long.
    unlink("s.pts");
    for (int i = 0; i < LEVELS; ++i) {
        ASSERT_EQ(chdir(".."), 0);
        ASSERT_EQ(rmdir(level.c_str()), 0);
    }
    ASSERT_EQ(fchdir(back), 0);
    close(back);
}
