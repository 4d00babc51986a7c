// File-name services of the script compilers.
#include "filenames.h"

#include "messages.h"
#include "sysio.h"
#include "textutil.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// ---- checksum ----

uint16_t crc_table[256];
// Each byte with its bits in reverse order, for example 0x01 gives 0x80.
uint8_t reversed_byte[256];
bool tables_built = false;

// Fills both tables; checksum16_buffer calls it on first use, before any lookup.
void build_tables()
{
    // Entry n is the four-bit value n reversed: 1 (0001) gives 8 (1000).
    static const uint8_t reversed_nibble[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    for (int v = 0; v < 256; ++v) {
        // The byte enters at the top of the register and is shifted out in eight steps. For v = 1,
        // seven shifts take 0x0100 to 0x8000, and the eighth drops that bit and leaves 0x1021.
        uint16_t r = uint16_t(v << 8);
        for (int step = 0; step < 8; ++step)
            r = (r & 0x8000) ? uint16_t((r << 1) ^ 0x1021) : uint16_t(r << 1);
        crc_table[v] = r;
        // Reverses each half and swaps them: 0x12 has halves 1 and 2, which become 8 and 4, giving
        // 0x48.
        reversed_byte[v] = uint8_t((reversed_nibble[v & 15] << 4) | reversed_nibble[v >> 4]);
    }
    tables_built = true;
}

// Reverses all 16 bits by reversing each byte and swapping the two: 0x0001 becomes 0x8000. Needs
// the tables built.
uint16_t reflect16(uint16_t v)
{
    return uint16_t((reversed_byte[v & 0xFF] << 8) | reversed_byte[v >> 8]);
}

// ---- bounded copies ----

void copy_bounded(char *out, size_t size, const char *text)
{
    // With no room even for the terminator, nothing may be written.
    if (size == 0)
        return;
    // Keeps one byte for the terminator: size 4 cuts "abcdef" to "abc". The memmove below lets
    // text overlap out.
    size_t n = strnlen(text, size - 1);
    std::memmove(out, text, n);
    out[n] = 0;
}

void copy_bounded(char *out, size_t size, const std::string &text)
{
    copy_bounded(out, size, text.c_str());
}

void append_bounded(char *out, size_t size, const char *text)
{
    // A result equal to size means that out holds no terminator within its bounds; it is then left
    // alone. Otherwise the text gets the space that remains.
    size_t length = strnlen(out, size);
    if (length >= size)
        return;
    copy_bounded(out + length, size - length, text);
}

std::string local8(const QString &text)
{
    return text.toLocal8Bit().toStdString();
}

const QString qlocal(const char *text)
{
    return QString::fromLocal8Bit(text);
}

// The file-kind table of the unit-test script library.
struct kind_row {
    const char *variable;
    const char *extension;
};
// The file_kind value is the row index, so the order of rows matters: kind 0 is the "tdc" row and
// kind 15 the "i" row.
const kind_row kind_table[FILE_KIND_COUNT] = {
    {"ORLIMTDC", "tdc"}, {"ORLIMRO", "ro"},   {"ORLIMRIO", "rio"}, {"ORLIMRIO2", "ri2"},
    {"ORLIMPTU", "ptu"}, {"ORLIMSEG", "seg"}, {"ORLIMLIS", "lis"}, {"ORLIMSMB", "smb"},
    {"ORLIMDEF", "def"}, {"ORLIMEXC", "c"},   {"ORLIMEXH", "h"},   {"ORLIMCPP", "cc"},
    {"ORLIMROD", "rod"}, {"ORLIMDDT", "ddt"}, {"ORLIMMDT", "mdt"}, {"ORLIMEXI", "i"},
};

// An extension that would lead out of the folder of the name it is added to.
bool unsafe_extension(const char *value)
{
    // ".." counts anywhere in the value, so "a..b" is refused as well.
    return std::strchr(value, '/') != nullptr || std::strstr(value, "..") != nullptr;
}

void warn_refused_extension(const char *variable, const char *value)
{
    // Registers the message text only while none is known under this key, so later warnings reuse
    // it.
    if (msg_text(QStringLiteral("BADEXTENV")).isNull())
        msg_register(QStringLiteral("BADEXTENV"),
                     msg_translate("Warnings",
                                   "%1The value of %2 is refused as a file extension: it may not contain '/' or '..'",
                                   "Argument: the variable, '=' and its value; the default extension is used"));
    emit_warning("BADEXTENV", qlocal(variable) + QLatin1Char('=') + qlocal(value));
}

// Creates a unique private file from the template; out gets its name.
void create_unique(char *out, size_t size, const std::string &prefix, const char *suffix)
{
    // mkstemps replaces the six X's in place, which needs a writable buffer, and takes the suffix
    // length to find them before the suffix.
    std::string name = prefix + "XXXXXX" + suffix;
    std::string buffer = name;
    int fd = mkstemps(buffer.data(), int(std::strlen(suffix)));
    if (fd < 0) {
        cstsyst_fatal(QStringLiteral("mkstemp"));
        exit_flush(7);
    }
    // Only the descriptor is closed; the empty file stays and keeps the name reserved.
    close(fd);
    copy_bounded(out, size, buffer);
}

} // namespace

uint32_t checksum16_buffer(uint32_t previous, const void *data, uint64_t length, int16_t initial,
                           int32_t reflect)
{
    if (!tables_built)
        build_tables();
    uint16_t reg;
    if (initial >= 0) {
        // The low byte is used twice: 0xFF starts the register at 0xFFFF, 0x12 at 0x1212. previous
        // is ignored in this case.
        uint8_t low = uint8_t(initial & 0xFF);
        reg = uint16_t((low << 8) | low);
    } else {
        reg = uint16_t(previous);
        // A reflected result was reversed on return, so it is turned back before going on. Data
        // passed in pieces thus gives the same checksum as in one call.
        if (reflect < 0)
            reg = reflect16(reg);
    }
    const uint8_t *bytes = static_cast<const uint8_t *>(data);
    // Null data processes no byte, whatever the length.
    for (uint64_t i = 0; i < length && bytes; ++i) {
        uint8_t b = bytes[i];
        if (reflect < 0)
            b = reversed_byte[b];
        // Takes one byte per step: the register's top byte mixed with b picks the table entry.
        // From register 0, byte 0x01 gives 0x1021.
        reg = uint16_t((reg << 8) ^ crc_table[(reg >> 8) ^ b]);
    }
    if (reflect < 0)
        reg = reflect16(reg);
    return reg;
}

// An absolute name replaces the directory, and an empty name gives the directory with no '/'
// added. A null argument leaves out untouched.
void path_join(const char *directory, const char *name, char *out, size_t size)
{
    if (directory == nullptr || name == nullptr)
        return;
    if (name[0] == '/')
        copy_bounded(out, size, name);
    else if (name[0] == 0)
        copy_bounded(out, size, directory);
    else
        checked_snprintf(out, size, "%s%c%s", directory, '/', name);
}

char *path_join_alloc(const char *first, const char *second)
{
    // The 2 covers the '/' and the terminator.
    size_t total = std::strlen(first) + std::strlen(second) + 2;
    char *block = static_cast<char *>(mem_malloc(total));
    checked_snprintf(block, total, "%s%s%s", first, "/", second);
    return block;
}

// Cuts path in place: "src/main.c" becomes "src/main" and out gets "c". Scanning from the end, a
// '/' met before a '.' means no extension, so path stays whole and out is empty.
void split_extension(char *path, char *out, size_t size)
{
    if (size)
        out[0] = 0;
    if (path == nullptr || path[0] == 0)
        return;
    for (size_t i = std::strlen(path); i-- > 0;) {
        if (path[i] == '/')
            return;
        if (path[i] == '.') {
            copy_bounded(out, size, path + i + 1);
            path[i] = 0;
            return;
        }
    }
}

void split_base_extension(const char *name, char *extension, char *base, size_t size)
{
    // Working on a copy lets name be the same buffer as base or extension. The last dot decides:
    // "a.tar.gz" splits into "a.tar" and "gz".
    std::string copy(name, strnlen(name, PATH_BUFFER_SIZE - 1));
    size_t dot = copy.rfind('.');
    if (dot == std::string::npos) {
        copy_bounded(base, size, copy);
        copy_bounded(extension, size, "");
        return;
    }
    copy_bounded(base, size, copy.substr(0, dot));
    copy_bounded(extension, size, copy.substr(dot + 1));
}

// Drops the leading components both paths share, writes one "../" for each one left in from, then
// adds the rest of to. From "/a/b" to "/a/c/d" only "a" is shared, giving "../c/d/"; equal paths
// give an empty string.
char *relative_path(const char *from, const char *to)
{
    if (from == nullptr || to == nullptr || from[0] != '/' || to[0] != '/')
        return nullptr;
    std::string f(from), t(to);
    // With a closing '/' on both, each find below hits the end of a component, the last one
    // included.
    if (f.back() != '/')
        f += '/';
    if (t.back() != '/')
        t += '/';
    size_t fi = 1, ti = 1;
    int from_components = 0, common = 0;
    bool differing = false;
    std::string rest;
    while (fi < f.size()) {
        size_t fend = f.find('/', fi);
        // Counting goes on after the first difference, as the total decides the number of "../"
        // steps.
        ++from_components;
        if (!differing) {
            if (ti >= t.size()) {
                differing = true;   // `to` ended, `from` goes on
            } else {
                size_t tend = t.find('/', ti);
                if (f.compare(fi, fend - fi, t, ti, tend - ti) == 0) {
                    ++common;
                    // ti stays at the first component of to that is not matched yet, which is
                    // where rest is cut.
                    ti = tend + 1;
                } else {
                    differing = true;
                }
            }
            if (differing)
                rest = t.substr(ti);
        }
        fi = fend + 1;
    }
    if (!differing && ti < t.size())
        rest = t.substr(ti);   // `from` ended, `to` goes on
    std::string result;
    for (int k = from_components - common; k > 0; --k) {
        char up[4];
        checked_snprintf(up, sizeof up, "..%c", '/');
        result += up;
    }
    result += rest;
    char *block = static_cast<char *>(checked_malloc(int32_t(result.size() + 1)));
    std::memcpy(block, result.c_str(), result.size() + 1);
    return block;
}

// Adds to name in place: "main" and "c" give "main.c". Whatever does not fit in size is cut.
void append_extension(char *name, const char *extension, size_t size)
{
    append_bounded(name, size, ".");
    append_bounded(name, size, extension);
}

void append_extension_env(char *name, const char *default_extension, const char *variable, size_t size)
{
    char value[FILE_NAME_SIZE];
    getenv_copy(variable, value, sizeof value);
    const char *extension = default_extension;
    if (value[0]) {
        if (unsafe_extension(value))
            warn_refused_extension(variable, value);
        else
            extension = value;
    }
    append_extension(name, extension, size);
}

const char *file_kind_extension(file_kind kind)
{
    // The kind is a plain integer, so both ends are checked before it indexes the table.
    if (kind < 0 || kind >= FILE_KIND_COUNT)
        return nullptr;
    // Only an unset variable falls back to the table; one set to an empty string returns that.
    // Either way the caller must not free the result.
    if (const char *value = getenv(kind_table[kind].variable))
        return value;
    return kind_table[kind].extension;
}

const char *install_directory()
{
    // Null when the variable is unset, so callers have to test for it.
    return getenv("XVUDIR");
}

char *temp_name(char *out, const char *suffix, size_t size)
{
    create_unique(out, size, "file", suffix ? suffix : "");
    return out;
}

void temp_mktemp(char *out)
{
    // Two letters, six unique characters and the terminator make exactly 9 bytes.
    create_unique(out, 9, "xv", "");
}

namespace {
std::vector<std::string> &removed_at_end()
{
    // Built on first use, so it is ready whenever the first name is added.
    static std::vector<std::string> files;
    return files;
}
} // namespace

void temp_remove_at_end(const char *path)
{
    // Null and empty names are skipped; others are copied, so the caller's buffer may be reused.
    if (path && *path)
        removed_at_end().emplace_back(path);
}

void temp_remove_now()
{
    // The unlink result is ignored, as a file may already be gone. Clearing the list afterwards
    // makes a second call harmless.
    for (const std::string &path : removed_at_end())
        (void)unlink(path.c_str());
    removed_at_end().clear();
}

int32_t file_unreadable(const char *path)
{
    return access(path, R_OK) != 0 ? 1 : 0;
}

int32_t file_executable(const char *path)
{
    // 0 means yes here and -1 no, whereas file_unreadable returns 1 for a failed test.
    return access(path, X_OK) == 0 ? 0 : -1;
}

int32_t check_directory(const char *path)
{
    struct stat status;
    // stat follows symbolic links, so a link to a directory passes. Anything else, null included,
    // warns and returns 1.
    if (path && stat(path, &status) == 0 && S_ISDIR(status.st_mode))
        return 0;
    emit_warning("INCLTYPER", qlocal(path ? path : ""));
    return 1;
}

// The directory part ends in '/', so directory and name can be joined directly: "a/b.c" gives "a/"
// and "b.c", plain "b.c" gives "./" and "b.c". Both buffers must hold size bytes.
void path_split(const char *path, char *directory, char *name, size_t size)
{
    QFileInfo info(qlocal(path ? path : ""));
    std::string dir = local8(info.path());
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    copy_bounded(directory, size, dir);
    copy_bounded(name, size, local8(info.fileName()));
}

void file_name_part(const char *path, char *out, size_t size)
{
    // A null or empty path leaves out as it was, whereas dir_name_part empties it.
    if (path == nullptr || path[0] == 0)
        return;
    copy_bounded(out, size, local8(QFileInfo(qlocal(path)).fileName()));
}

void dir_name_part(const char *path, char *out, size_t size)
{
    if (path == nullptr || path[0] == 0) {
        copy_bounded(out, size, "");
        return;
    }
    // No '/' is added here, unlike in path_split: "a/b.c" gives "a", and a bare "b.c" gives ".".
    copy_bounded(out, size, local8(QFileInfo(qlocal(path)).path()));
}

void path_absolute(char *out, const char *path, size_t size)
{
    char cwd[PATH_BUFFER_SIZE];
    // cwd is only a test that the working directory can be read; Qt resolves the path itself. If
    // the test fails, the path is copied unchanged.
    if (path[0] != '/' && getcwd(cwd, sizeof cwd) != nullptr) {
        std::string absolute = local8(QFileInfo(qlocal(path)).absoluteFilePath());
        size_t length = std::strlen(path);
        // Puts back a closing '/' that Qt's result lacks; path_full_existing appends the name
        // right after it.
        if (length > 0 && path[length - 1] == '/' && (absolute.empty() || absolute.back() != '/'))
            absolute += '/';
        copy_bounded(out, size, absolute);
        return;
    }
    copy_bounded(out, size, path);
}

void path_full_existing(const char *path, char *out, size_t size)
{
    struct stat status;
    if (path == nullptr || stat(path, &status) != 0) {
        copy_bounded(out, size, "");
        return;
    }
    // Static because three buffers of this size would take 60000 bytes of stack; calls share them,
    // so they must not run at the same time.
    static char directory[FILE_NAME_SIZE], name[FILE_NAME_SIZE], absolute[FILE_NAME_SIZE];
    path_split(path, directory, name, sizeof directory);
    path_absolute(absolute, directory, sizeof absolute);
    std::string full = std::string(absolute) + name;
    copy_bounded(out, size, full);
}

void logical_name_value(const char *variable, const char *default_value, char *out, size_t size)
{
    // A variable set to an empty string counts as defined: it is copied without a warning.
    const char *value = getenv(variable);
    if (value == nullptr) {
        emit_warning("NOLOGIDEF", qlocal(variable));
        copy_bounded(out, size, default_value ? default_value : "");
        return;
    }
    copy_bounded(out, size, value);
}

char *path_escape_backslashes(const char *path)
{
    if (path == nullptr)
        return nullptr;
    size_t length = std::strlen(path);
    // Room for the worst case, every byte doubled, plus the terminator.
    char *block = static_cast<char *>(malloc(2 * length + 1));
    if (block == nullptr)
        emit_fatal("ALLOCFAILD", QString());
    size_t n = 0;
    // Absolute paths are copied unchanged; in a relative one each backslash is written twice, so a
    // three-byte name with one in the middle takes four bytes.
    bool relative = length > 0 && path[0] != '/';
    // Doubled byte by byte: the same as going through the local encoding for
    // valid text, and exact for bytes that the encoding cannot represent.
    for (size_t i = 0; i < length; ++i) {
        block[n++] = path[i];
        if (relative && path[i] == '\\')
            block[n++] = '\\';
    }
    block[n] = 0;
    return block;
}
