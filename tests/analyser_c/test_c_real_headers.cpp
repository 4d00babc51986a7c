// The C declaration analysis over system headers nobody here wrote: glibc's
// through gcc's include folder with the definition file of examples/, and
// avr-libc's when it is installed (skipped otherwise). No message at all
// is allowed.
#include "c_run_helpers.h"

#include <gtest/gtest.h>

#include <glob.h>
#include <sys/stat.h>

#include <cstdlib>

namespace {

// Finds the folder holding gcc's own stddef.h by taking the last match in glob's sorted order and
// cutting the file name off. The result is a copy, so it outlives globfree. With no match it is
// empty, which the tests take as a reason to skip.
std::string gcc_include()
{
    glob_t g;
    std::string found;
    if (glob("/usr/lib/gcc/x86_64-linux-gnu/*/include/stddef.h", 0, nullptr, &g) == 0 && g.gl_pathc > 0) {
        found = g.gl_pathv[g.gl_pathc - 1];
        found = found.substr(0, found.size() - std::string("/stddef.h").size());
    }
    globfree(&g);
    return found;
}

// stat follows symbolic links, so a link to a folder counts as one; a path that cannot be read
// gives false.
bool is_dir(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string definition_file() { return std::string(SOURCE_EXAMPLES) + "/velkan_c/gcc_x86_64_defs.h"; }

// Callers check gcc_include() first, since an empty result would leave a bare "-I". The compiler's
// folder comes before the system folders, so its versions of headers such as stddef.h are found
// first.
std::vector<std::string> glibc_args()
{
    return {"-I" + gcc_include(), "-I/usr/include/x86_64-linux-gnu", "-I/usr/include", "-defs=" + definition_file()};
}

TEST(CRealHeaders, GlibcHeadersGiveNoMessage)
{
    if (gcc_include().empty() || !is_dir("/usr/include/x86_64-linux-gnu"))
        GTEST_SKIP() << "no gcc include folder or glibc headers";
    // Each header gets its own folder and its own run, so one that relies on another having been
    // read earlier cannot pass by accident.
    for (const char *header : {"stdio.h", "stdlib.h", "string.h", "stdint.h", "signal.h", "ctype.h", "time.h",
                               "math.h", "wchar.h", "unistd.h", "pthread.h", "inttypes.h", "sys/stat.h", "fcntl.h"}) {
        temp_dir dir;
        std::vector<std::string> args = glibc_args();
        args.push_back("-quiet");
        args.push_back(header);
        const c_run_result r = c_run(dir, args);
        EXPECT_EQ(r.messages, "") << header;
        EXPECT_EQ(r.status, 0) << header;
    }
}

TEST(CRealHeaders, GlibcDeclarationsInTheTable)
{
    if (gcc_include().empty() || !is_dir("/usr/include/x86_64-linux-gnu"))
        GTEST_SKIP() << "no gcc include folder or glibc headers";
    temp_dir dir;
    dir.write("five.c", "#include <stdio.h>\n#include <stdlib.h>\n#include <string.h>\n#include <stdint.h>\n"
                        "#include <signal.h>\n");
    std::vector<std::string> args = glibc_args();
    args.push_back("-text=five.c");
    const c_run_result r = c_run(dir, args);
    EXPECT_EQ(r.messages, "");
    // The ellipsis counts as a parameter: printf has one named parameter and is expected with
    // params=2.
    EXPECT_NE(c_symbol_line(r.out, "printf").find("function params=2 defined=0 ellipsis-last"), std::string::npos)
        << c_symbol_line(r.out, "printf");
    EXPECT_NE(c_symbol_line(r.out, "size_t").find("typedef bits=64"), std::string::npos);
    EXPECT_NE(c_symbol_line(r.out, "uint16_t").find("typedef bits=16"), std::string::npos);
    EXPECT_NE(c_symbol_line(r.out, "int32_t").find("typedef bits=-32"), std::string::npos);
    // The member is searched from the tag's position onwards, so an sa_flags printed earlier in
    // the output does not count. The assertion stops the test when there is no position to start
    // from.
    const size_t tag = r.out.find("tag sigaction | struct sigaction {");
    ASSERT_NE(tag, std::string::npos);
    EXPECT_NE(r.out.find("int sa_flags;", tag), std::string::npos);
}

TEST(CRealHeaders, AvrLibcHeadersGiveNoMessage)
{
    // An empty AVR_LIBC_INCLUDE is treated like an unset one and gives the default folder.
    const char *env = std::getenv("AVR_LIBC_INCLUDE");
    const std::string avr = env && *env ? env : "/usr/lib/avr/include";
    if (!is_dir(avr + "/avr") || gcc_include().empty())
        GTEST_SKIP() << "avr-libc not installed (AVR_LIBC_INCLUDE names an unpacked include folder)";
    for (const char *header : {"stdint.h", "stdlib.h", "string.h", "stdio.h", "math.h", "avr/io.h",
                               "avr/pgmspace.h", "avr/wdt.h", "avr/interrupt.h", "avr/eeprom.h", "ctype.h"}) {
        temp_dir dir;
        // avr/io.h chooses its register definitions by a device macro, which avr-gcc normally sets
        // from its -mmcu option; here it has to be defined by hand.
        const c_run_result r = c_run(dir, {"-I" + avr, "-I" + gcc_include(), "-D__AVR_ATmega328P__",
                                           "-defs=" + definition_file(), "-quiet", header});
        EXPECT_EQ(r.messages, "") << header;
    }
}

} // namespace
