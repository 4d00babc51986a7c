// File names, file kinds, temporary names, file tests and the checksum.
#include "filenames.h"
#include "run_program.h"
#include "sysio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Sets (or with none, removes) an environment variable for one test.
class scoped_env {
public:
    // Keeps a copy of the old value before changing anything: the pointer from getenv may no
    // longer hold once setenv or unsetenv has run.
    scoped_env(const char *name, const char *value) : name_(name)
    {
        if (const char *old = getenv(name)) {
            had_ = true;
            old_ = old;
        }
        // A null value removes the variable, while an empty text sets it to nothing; the tests
        // below tell the two cases apart.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Puts back what the constructor found. Locals are destroyed in reverse order, so several
    // objects on one variable undo each other step by step back to the first state.
    ~scoped_env()
    {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
private:
    std::string name_, old_;
    // Tells a variable that was not set from one set to an empty text, since old_ is empty in both
    // cases.
    bool had_ = false;
};

// Runs in a directory for one test.
class scoped_cwd {
public:
    // The old directory is read before the change; if getcwd fails, the destructor goes to "/"
    // instead.
    explicit scoped_cwd(const std::string &dir)
    {
        char buf[4096];
        old_ = getcwd(buf, sizeof buf) ? buf : "/";
        EXPECT_EQ(chdir(dir.c_str()), 0);
    }
    // The negation uses the result of chdir, because a cast to void alone does not quiet GCC's
    // unused-result warning. In the tests this object is declared after the temp_dir, so the
    // process has left the directory before the temp_dir is destroyed.
    ~scoped_cwd() { (void)!chdir(old_.c_str()); }
private:
    std::string old_;
};

// Turns the allocated result into a string that a table row can hold; a null result becomes
// "(none)", which keeps it apart from the empty path that two equal directories give.
std::string relative(const char *from, const char *to)
{
    char *r = relative_path(from, to);
    if (!r)
        return "(none)";
    std::string s = r;
    mem_free(r);
    return s;
}

} // namespace

TEST(Checksum, Variants)
{
    // The usual check input for CRCs: each row's check value is the checksum of these nine digits.
    const char *digits = "123456789";
    struct row { const char *name; int16_t initial; int32_t reflect; uint32_t check; };
    // A reflect of -1 selects the bit-reversed form and 0 the plain one. An initial of 255 starts
    // from 0xFFFF, as the last expectation of this test shows with no data at all.
    const row rows[] = {
        {"KERMIT", 0, -1, 0x2189},
        {"XMODEM", 0, 0, 0x31C3},
        {"CCITT-FALSE", 255, 0, 0x29B1},
    };
    for (const row &r : rows) {
        EXPECT_EQ(checksum16_buffer(0, digits, 9, r.initial, r.reflect) & 0xFFFF, r.check) << r.name;
        // The same value fed in two pieces, the second going on from the first.
        for (int cut = 0; cut <= 9; ++cut) {
            // With cut 0 this piece is empty and the result is just the start value; with cut 9
            // the second piece is the empty one.
            uint32_t first = checksum16_buffer(0, digits, cut, r.initial, r.reflect);
            // An initial of -1 keeps the running value passed as the first argument instead of
            // starting anew. For cut 4, "1234" goes in first and "56789" goes on from its result.
            uint32_t both = checksum16_buffer(first, digits + cut, 9 - cut, -1, r.reflect);
            EXPECT_EQ(both & 0xFFFF, r.check) << r.name << " cut at " << cut;
        }
    }
    EXPECT_EQ(checksum16_buffer(0, nullptr, 0, 0, -1), 0u);
    EXPECT_EQ(checksum16_buffer(0, "", 0, 0, 0), 0u);
    EXPECT_EQ(checksum16_buffer(0, nullptr, 0, 255, 0), 0xFFFFu);
}

TEST(FileNames, RelativePath)
{
    struct row { const char *from, *to, *expected; };
    // Shared leading directories drop out, each one left in from gives "../", and the rest of to
    // follows with a closing slash. From /a/b/c to /a/d/e only /a is shared, so b and c give
    // "../../" and then comes "d/e/". Whole components are compared: /a/bc and /a/b share /a and
    // not "b". Unless both paths are absolute there is no result.
    const row rows[] = {
        {"/a/b/c", "/a/d/e", "../../d/e/"},
        {"/a/b", "/a/b/c", "c/"},
        {"/a/b/c", "/a", "../../"},
        {"/a/b", "/a/b", ""},
        {"/a/b/", "/a/b", ""},
        {"/", "/x/y", "x/y/"},
        {"/x/y", "/", "../../"},
        {"/a/bc", "/a/b", "../b/"},
        {"a/b", "/a", "(none)"},
        {"/a", "b", "(none)"},
        {nullptr, "/a", "(none)"},
    };
    for (const row &r : rows)
        EXPECT_EQ(relative(r.from, r.to), r.expected) << (r.from ? r.from : "(none)") << " -> " << r.to;
}

TEST(FileNames, SplitExtension)
{
    struct row { const char *path, *left, *extension; };
    // The cut is at the last dot of the file name; a dot in a directory, as in "dir.d/file", does
    // not count. A leading dot does count, so ".profile" is all extension.
    const row rows[] = {
        {"dir.d/file", "dir.d/file", ""},
        {"a.b.c", "a.b", "c"},
        {"name.", "name", ""},
        {".profile", "", "profile"},
        {"dir/x.pts", "dir/x", "pts"},
        {"", "", ""},
    };
    for (const row &r : rows) {
        // The path is cut in place and so needs a writable copy. The junk in ext shows that a
        // missing extension is written as empty text and not just left alone.
        char path[64], ext[64] = "junk";
        strcpy(path, r.path);
        split_extension(path, ext);
        EXPECT_STREQ(path, r.left) << r.path;
        EXPECT_STREQ(ext, r.extension) << r.path;
    }
    struct base_row { const char *name, *base, *extension; };
    // Unlike split_extension, this one takes no notice of slashes: "dir.d/file" is cut at its last
    // dot, inside the directory part.
    const base_row bases[] = {
        {"dir.d/file", "dir", "d/file"},
        {"a.b.c", "a.b", "c"},
        {"plain", "plain", ""},
        {".rc", "", "rc"},
    };
    for (const base_row &r : bases) {
        char base[64], ext[64];
        split_base_extension(r.name, ext, base);
        EXPECT_STREQ(base, r.base) << r.name;
        EXPECT_STREQ(ext, r.extension) << r.name;
    }
}

TEST(FileNames, JoinAndParts)
{
    struct row { const char *dir, *name, *expected; };
    // An absolute name replaces the directory, and an empty name gives the directory without a
    // slash after it.
    const row rows[] = {{"d", "/abs", "/abs"}, {"d", "", "d"}, {"d/e", "f.c", "d/e/f.c"}};
    for (const row &r : rows) {
        char out[64];
        path_join(r.dir, r.name, out);
        EXPECT_STREQ(out, r.expected);
    }
    // With no directory the output is left as it was, so a caller must not count on it being
    // written.
    char out[64] = "kept";
    path_join(nullptr, "x", out);
    EXPECT_STREQ(out, "kept");

    // Long inputs are cut at the buffer, never written past it.
    std::string longdir(30000, 'd');
    // The 16 spare bytes filled with '#' stand guard behind the limit. The cut text takes
    // FILE_NAME_SIZE - 1 characters and its end mark, so the byte at index FILE_NAME_SIZE must
    // still be '#'.
    static char big[FILE_NAME_SIZE + 16];
    memset(big, '#', sizeof big);
    path_join(longdir.c_str(), "name", big);
    EXPECT_EQ(strlen(big), FILE_NAME_SIZE - 1);
    EXPECT_EQ(big[FILE_NAME_SIZE], '#');

    char *joined = path_join_alloc("a/b", "c");
    EXPECT_STREQ(joined, "a/b/c");
    mem_free(joined);

    struct split_row { const char *path, *dir, *name, *dirpart; };
    // path_split keeps the slash on the directory, so that dir and name put together give a usable
    // path; dir_name_part drops it. Without a slash in the path the directory is "./" and "."
    // respectively.
    const split_row splits[] = {
        {"a/b/c.txt", "a/b/", "c.txt", "a/b"},
        {"c.txt", "./", "c.txt", "."},
        {"/x/y", "/x/", "y", "/x"},
    };
    for (const split_row &r : splits) {
        char dir[64], name[64], part[64];
        path_split(r.path, dir, name);
        EXPECT_STREQ(dir, r.dir) << r.path;
        EXPECT_STREQ(name, r.name) << r.path;
        dir_name_part(r.path, part);
        EXPECT_STREQ(part, r.dirpart) << r.path;
        file_name_part(r.path, part);
        EXPECT_STREQ(part, r.name) << r.path;
    }
    // The two differ on missing input: file_name_part leaves the buffer alone for an empty path,
    // while dir_name_part writes an empty text for a null one.
    char part[16] = "kept";
    file_name_part("", part);
    EXPECT_STREQ(part, "kept");
    dir_name_part(nullptr, part);
    EXPECT_STREQ(part, "");
}

TEST(FileNames, AbsolutePaths)
{
    temp_dir dir;
    scoped_cwd cwd(dir.path());
    char here[4096];
    // Asks the system for the directory instead of using dir.path(), since getcwd gives the path
    // with symbolic links resolved and the two may differ.
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    std::string h = here;
    struct row { const char *path; std::string expected; };
    const row rows[] = {
        {"/abs/x", "/abs/x"},
        {"sub/f.c", h + "/sub/f.c"},
        {"sub/", h + "/sub/"},
    };
    for (const row &r : rows) {
        char out[4096];
        path_absolute(out, r.path);
        EXPECT_EQ(std::string(out), r.expected) << r.path;
    }
    dir.write("f.pts", "x");
    char out[4096];
    // Needs the file to exist, unlike path_absolute, which above completes names of files that
    // were not created; a missing file gives an empty text.
    path_full_existing("f.pts", out);
    EXPECT_EQ(std::string(out), h + "/f.pts");
    path_full_existing("missing.pts", out);
    EXPECT_STREQ(out, "");
}

TEST(FileNames, ExtensionOverrides)
{
    struct row { const char *value; const char *expected; bool refused; };
    // An unset or empty variable quietly gives the default. A value with a slash or with ".." is
    // refused with a message, and the default is used; a single dot inside, as in "l.s", is
    // allowed.
    const row rows[] = {
        {nullptr, "s.lis", false},
        {"", "s.lis", false},
        {"txt", "s.txt", false},
        {"l.s", "s.l.s", false},
        {"../../etc/x", "s.lis", true},
        {"a/b", "s.lis", true},
        {"x..y", "s.lis", true},
    };
    for (const row &r : rows) {
        scoped_env env("XVS_LIS", r.value);
        char name[64] = "s";
        testing::internal::CaptureStderr();
        append_extension_env(name, "lis", "XVS_LIS");
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_STREQ(name, r.expected) << (r.value ? r.value : "(unset)");
        EXPECT_EQ(err.find("BADEXTENV") != std::string::npos, r.refused) << err;
        // A refused row has a value, so r.value is not null here; adding a null pointer to a
        // string would be undefined.
        if (r.refused) {
            EXPECT_NE(err.find(std::string("XVS_LIS=") + r.value), std::string::npos) << err;
        }
    }
    char name[64] = "a";
    append_extension(name, "c");
    EXPECT_STREQ(name, "a.c");

    // Each variable of the main flow replaces its own default only.
    struct var_row { const char *variable, *default_extension; };
    const var_row vars[] = {{"XVS_PTS", "pts"}, {"XVS_LIS", "lis"}, {"XVS_DEF", "def"}, {"XVS_TDC", "tdc"},
                            {"XVS_H", "h"},     {"XVS_TSF", "tsf"}, {"XVS_RIO", "rio"}, {"XVS_SRC", "cc"}};
    // Three objects change the same variable in turn: unset, "alt", "../up". Leaving the loop body
    // undoes them from last to first, so the next round and later tests see the original state.
    for (const var_row &v : vars) {
        scoped_env unset(v.variable, nullptr);
        char plain[64] = "root";
        append_extension_env(plain, v.default_extension, v.variable);
        EXPECT_EQ(std::string(plain), std::string("root.") + v.default_extension);
        scoped_env set(v.variable, "alt");
        char changed[64] = "root";
        append_extension_env(changed, v.default_extension, v.variable);
        EXPECT_STREQ(changed, "root.alt") << v.variable;
        scoped_env unsafe(v.variable, "../up");
        char refused[64] = "root";
        testing::internal::CaptureStderr();
        append_extension_env(refused, v.default_extension, v.variable);
        // The text is dropped, but the call is needed to end the capture that was started above.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::string(refused), std::string("root.") + v.default_extension) << v.variable;
    }
}

TEST(FileNames, FileKindExtensions)
{
    scoped_env unset_lis("ORLIMLIS", nullptr);
    const char *defaults[FILE_KIND_COUNT] = {"tdc", "ro", "rio", "ri2", "ptu", "seg", "lis", "smb",
                                             "def", "c", "h", "cc", "rod", "ddt", "mdt", "i"};
    // Runs parallel to defaults: the position in both arrays is the file kind, so a new kind needs
    // its entry at the same place in each.
    const char *variables[FILE_KIND_COUNT] = {"ORLIMTDC", "ORLIMRO", "ORLIMRIO", "ORLIMRIO2", "ORLIMPTU",
                                              "ORLIMSEG", "ORLIMLIS", "ORLIMSMB", "ORLIMDEF", "ORLIMEXC",
                                              "ORLIMEXH", "ORLIMCPP", "ORLIMROD", "ORLIMDDT", "ORLIMMDT",
                                              "ORLIMEXI"};
    for (file_kind k = 0; k < FILE_KIND_COUNT; ++k) {
        scoped_env env(variables[k], nullptr);
        EXPECT_STREQ(file_kind_extension(k), defaults[k]) << k;
        // The variable changes between two calls for the same kind, so a value remembered from the
        // first call would fail here.
        scoped_env set(variables[k], "zz");
        EXPECT_STREQ(file_kind_extension(k), "zz") << k;
    }
    {
        // Kind 6 is "lis". An empty variable gives an empty extension here, whereas
        // append_extension_env falls back to its default.
        scoped_env empty("ORLIMLIS", "");
        EXPECT_STREQ(file_kind_extension(6), "");
    }
    EXPECT_EQ(file_kind_extension(-1), nullptr);
    EXPECT_EQ(file_kind_extension(16), nullptr);
}

TEST(FileNames, TemporaryFilesArePrivateAndUnique)
{
    temp_dir dir;
    // The names made below are relative, so the files land in the temporary directory and go with
    // it.
    scoped_cwd cwd(dir.path());
    char a[PATH_BUFFER_SIZE], b[PATH_BUFFER_SIZE];
    temp_name(a, ".tmp");
    temp_name(b, ".tmp");
    for (const char *name : {a, b}) {
        std::string n = name;
        // "file", six varying characters and ".tmp" make 14. This must stop the test on failure,
        // because substr(10) below throws on a text shorter than 10.
        ASSERT_EQ(n.size(), strlen("file") + 6 + strlen(".tmp")) << n;
        EXPECT_EQ(n.substr(0, 4), "file");
        EXPECT_EQ(n.substr(10), ".tmp");
        struct stat st;
        // The file must already exist when the name is handed out, which keeps the name taken.
        // lstat does not follow a symbolic link, so a link would show as one and fail the
        // regular-file test.
        ASSERT_EQ(lstat(name, &st), 0) << n;
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_STRNE(a, b);

    // Two letters, six more characters and the end mark fill the nine bytes exactly.
    char x[9];
    temp_mktemp(x);
    EXPECT_EQ(std::string(x).substr(0, 2), "xv");
    EXPECT_EQ(strlen(x), 8u);
    struct stat st;
    EXPECT_EQ(lstat(x, &st), 0);
}

TEST(FileNames, FileTests)
{
    temp_dir dir;
    dir.write("plain", "x");
    std::string sock = dir.file("sock");
    // Binding a local socket creates an entry in the file system that is neither a directory nor a
    // regular file.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path is a short fixed array; the strict comparison leaves room for the end mark that
    // strcpy writes.
    ASSERT_LT(sock.size(), sizeof addr.sun_path);
    strcpy(addr.sun_path, sock.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);

    struct row { std::string path; int expected; };
    // 0 means a directory. Everything else gives 1 together with an INCLTYPER message, a missing
    // path as much as a file, socket or device.
    const row rows[] = {
        {dir.path(), 0}, {dir.file("plain"), 1}, {sock, 1}, {"/dev/null", 1}, {dir.file("missing"), 1},
    };
    for (const row &r : rows) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(check_directory(r.path.c_str()), r.expected) << r.path;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("INCLTYPER") != std::string::npos, r.expected == 1) << r.path << ": " << err;
    }
    close(fd);

    // Zero is the good answer in both functions, but failure is 1 from file_unreadable and -1 from
    // file_executable.
    EXPECT_EQ(file_unreadable(dir.file("plain").c_str()), 0);
    EXPECT_EQ(file_unreadable(dir.file("missing").c_str()), 1);
    EXPECT_EQ(file_executable("/bin/sh"), 0);
    EXPECT_EQ(file_executable(dir.file("plain").c_str()), -1);
}

TEST(FileNames, LogicalNamesAndBackslashes)
{
    char out[64];
    {
        scoped_env env("SUPPORT_LIB_LOGICAL", "value");
        logical_name_value("SUPPORT_LIB_LOGICAL", "dflt", out);
        EXPECT_STREQ(out, "value");
    }
    {
        // Without the variable the default is still delivered, and a NOLOGIDEF message goes with
        // it.
        scoped_env env("SUPPORT_LIB_LOGICAL", nullptr);
        testing::internal::CaptureStderr();
        logical_name_value("SUPPORT_LIB_LOGICAL", "dflt", out);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_STREQ(out, "dflt");
        EXPECT_NE(err.find("NOLOGIDEF"), std::string::npos) << err;
    }
    {
        scoped_env env("XVUDIR", "/opt/x");
        EXPECT_STREQ(install_directory(), "/opt/x");
    }
    struct row { const char *path, *expected; };
    // Each backslash is doubled, except in a path that starts with a slash, which comes back
    // unchanged. The result is the caller's to free, even when nothing was doubled.
    const row rows[] = {{"a\\b\\c", "a\\\\b\\\\c"}, {"/a\\b", "/a\\b"}, {"", ""}, {"plain", "plain"}};
    for (const row &r : rows) {
        char *e = path_escape_backslashes(r.path);
        EXPECT_STREQ(e, r.expected) << r.path;
        mem_free(e);
    }
    EXPECT_EQ(path_escape_backslashes(nullptr), nullptr);
}
