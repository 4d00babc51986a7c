// The declaration parser on real interface files nobody here wrote: the C
// library headers of this machine and the Arduino AVR core headers.
#include "decl_run_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

// Runs decl_run over whole installed header sets and checks its exit status, its message lines and
// chosen entries of the table it prints. A test asks gcc for its private include directory, writes
// a defs.h of macro definitions into a temporary directory, then passes include paths, -D options
// and header names in a single run. The libstdc++ and Arduino tests first probe for files of their
// packages and skip themselves when these are absent. Long tables are cut down for failure output,
// by entry_of or by taking a slice.
std::string gcc_include_dir()
{
    std::string dir;
    if (FILE *pipe = popen("gcc -print-file-name=include 2>/dev/null", "r")) {
        // A path longer than the buffer arrives in several fgets pieces, which are joined. If the
        // pipe cannot be opened or gcc prints nothing, the result is an empty string.
        char buffer[4096];
        while (fgets(buffer, sizeof buffer, pipe))
            dir += buffer;
        pclose(pipe);
    }
    // fgets keeps the line end, which would otherwise become part of the -I argument built from
    // this path.
    while (!dir.empty() && (dir.back() == '\n' || dir.back() == '\r'))
        dir.pop_back();
    return dir;
}

// The text between the first line starting with head and the end of its
// entry (the next line starting with a region name).
std::string entry_of(const std::string &out, const std::string &head)
{
    // The search matches head anywhere in the text, so a caller that wants one entry passes its
    // full opening, such as "tag: class Print {".
    const size_t start = out.find(head);
    if (start == std::string::npos)
        return "";
    size_t end = out.find("\ntag: ", start + 1);
    const size_t ordinary = out.find("\nordinary: ", start + 1);
    // npos is the largest size_t, so a missing region never wins this comparison: with no further
    // tag and an ordinary entry at 250, end becomes 250. If both are missing, end stays npos and
    // the entry runs to the end of the text.
    if (ordinary < end)
        end = ordinary;
    return out.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(DeclHeaders, CLibraryHeadersInOneRun)
{
    const std::string gcc = gcc_include_dir();
    ASSERT_FALSE(gcc.empty());
    temp_dir dir;
    dir.write("defs.h", "#define __builtin_va_list char *\n");
    const decl_result r = decl_run_in(
        dir, {"-I/usr/include/x86_64-linux-gnu", "-I/usr/include", "-I" + gcc, "-D__x86_64__",
              "-D__cplusplus=199711L", "-defs=defs.h", "/usr/include/stdio.h", "/usr/include/stdlib.h",
              "/usr/include/string.h", "/usr/include/stdint.h", "/usr/include/signal.h", "/usr/include/time.h"});
    EXPECT_EQ(r.messages, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(contains(r.out, "ordinary: typedef unsigned long int size_t;")) << r.out.substr(0, 2000);
    // printf: result int, a pointer to const char first, an ellipsis last.
    EXPECT_TRUE(contains(r.out, "ordinary: extern int printf(const char* __format, ...);")) << entry_of(r.out, "printf");
    // The leading space and the opening bracket keep a short name from matching inside a longer
    // one: " time(" is not found in "mktime(".
    for (const char *name : {" malloc(", " memcpy(", " strlen(", "int32_t;", " signal(", " time("})
        EXPECT_TRUE(contains(r.out, name)) << name;
}

// The C++ standard headers of g++ (libstdc++), in the language of 1998 and
// of 2017: what the analyser cannot read in them is skipped declaration by
// declaration (warnings, no error, no crash), so that the declarations
// after them are read, each in its own scope, with the standard types they
// name.
TEST(DeclHeaders, CppLibraryHeadersHideNothingAfterThem)
{
    const std::string gcc = gcc_include_dir();
    ASSERT_FALSE(gcc.empty());
    const std::string cxx = "/usr/include/c++/12";
    // libstdc++ splits its headers between a common directory and one for the target, which holds
    // bits/c++config.h, so both must exist.
    if (!std::filesystem::exists(cxx + "/list") || !std::filesystem::exists("/usr/include/x86_64-linux-gnu/c++/12"))
        GTEST_SKIP() << "no libstdc++ 12 headers of this layout";
    for (const char *standard : {"199711L", "201703L"}) {
        SCOPED_TRACE(standard);
        temp_dir dir;
        // The empty macro removes attributes whole. Their double brackets make even a list with
        // commas a single argument x.
        dir.write("defs.h", "#define __builtin_va_list char *\n#define __attribute__(x)\n#define __extension__\n");
        // The declarations after the includes are the ones checked: they can only appear correctly
        // if reading recovered from whatever was skipped in the headers above them.
        dir.write("sut.h", "#include <list>\n#include <vector>\n#include <string>\n#include <cmath>\n"
                           "#include <deque>\n#include <map>\n#include <memory>\n#include <iostream>\n"
                           "#include <algorithm>\n"
                           "extern int counter;\nextern std::list<std::string> names;\n"
                           "namespace app { extern std::vector<int> values; }\n"
                           "enum class Mode { Off, On };\nint netif_mtu(struct netif *netif);\n");
        const decl_result r = decl_run_in(dir, {"-I" + cxx, "-I/usr/include/x86_64-linux-gnu/c++/12",
                                                "-I/usr/include/x86_64-linux-gnu", "-I/usr/include", "-I" + gcc,
                                                "-D__x86_64__", std::string("-D__cplusplus=") + standard,
                                                "-defs=defs.h", "sut.h"});
        EXPECT_EQ(r.status, 3) << r.messages.substr(0, 4000);
        EXPECT_FALSE(contains(r.messages, "-E-")) << r.messages.substr(0, 4000);
        // Warnings may point into the library headers, but none may point at the lines of sut.h
        // itself.
        EXPECT_FALSE(contains(r.messages, "[sut.h:")) << r.messages.substr(0, 4000);
        EXPECT_TRUE(contains(r.out, "ordinary: extern int counter;\n")) << r.out.substr(r.out.size() - 2000);
        EXPECT_TRUE(contains(r.out, "ordinary: extern list<std::string>  names;\n"))
            << r.out.substr(r.out.size() - 2000);
        EXPECT_TRUE(contains(r.out, "ordinary: extern ::vector<int>  values; [owner app]\n"))
            << r.out.substr(r.out.size() - 2000);
        EXPECT_TRUE(contains(r.out, "ordinary: int netif_mtu(struct netif* netif);\n"))
            << r.out.substr(r.out.size() - 2000);
    }
}

TEST(DeclHeaders, ArduinoCoreHeaders)
{
    const std::string core = "/usr/share/arduino/hardware/arduino/avr";
    if (!std::filesystem::exists(core + "/cores/arduino/Arduino.h") ||
        !std::filesystem::exists("/usr/lib/avr/include/avr/io.h"))
        GTEST_SKIP() << "the Arduino AVR core (Debian arduino-core-avr, avr-libc) is not installed";
    const std::string gcc = gcc_include_dir();
    temp_dir dir;
    dir.write("defs.h", "#define __attribute__(x)\n#define __extension__\n#define __asm__ asm\n"
                        "#define __inline__ inline\n#define __volatile__ volatile\n"
                        "#define __builtin_va_list char *\n#define __OPTIMIZE__ 1\n");
    // The variant directory supplies pins_arduino.h, which Arduino.h includes, and the ATmega328P
    // macro makes avr/io.h choose that device's register header.
    std::vector<std::string> args = {"-I" + core + "/cores/arduino", "-I" + core + "/variants/standard",
                                      "-I/usr/lib/avr/include", "-I" + gcc, "-D__AVR_ATmega328P__",
                                      "-DF_CPU=16000000L", "-DARDUINO=10807", "-D__cplusplus=199711L",
                                      "-defs=defs.h"};
    for (const char *h : {"Arduino.h", "Print.h", "Printable.h", "Stream.h", "WString.h", "HardwareSerial.h",
                          "IPAddress.h", "Client.h", "Server.h", "Udp.h"})
        args.push_back(h);
    const decl_result r = decl_run_in(dir, args);
    EXPECT_EQ(r.messages, "");
    EXPECT_EQ(r.status, 0);
    // Cutting out the entry of Print ties the pure virtual write to that class; the same text in
    // another class would not satisfy the check.
    const std::string print = entry_of(r.out, "tag: class Print {");
    EXPECT_TRUE(contains(print, "virtual ::size_t write(uint8_t)\t= 0;")) << print;
    const std::string serial = entry_of(r.out, "tag: class HardwareSerial : public Stream {");
    EXPECT_TRUE(contains(serial, "[inherited ")) << serial;
    EXPECT_TRUE(contains(serial, "Print::print")) << serial;
    EXPECT_TRUE(contains(r.out, "ordinary: const class IPAddress INADDR_NONE; [init (0, 0, 0, 0)]"));
}

} // namespace
