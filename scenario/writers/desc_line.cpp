/*
 * Builds a text file one line at a time: appended pieces gather in a buffer, and flush_line sends
 * the buffer to the stream with its line end. Text counts only between open, which clears the
 * buffer, and close, which the owner has to call because the destructor leaves the stream alone.
 * Appends pass a length check before they touch the buffer. On a limited writer a line that would
 * grow too long removes the file and its companion and ends the run with a message.
 */
#include "desc_line.h"

#include "messages.h"
#include "model.h"
#include "sysio.h"

#include <QString>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

const message_entry desc_rows[] = {
    {"LINTOOLNG", "TDC edition", "%1Line of more than 4095 characters in file %2",
     "Error code is \"LINTOOLNG\""},
};

// Every writer constructed comes through here; the flag keeps the rows from being registered again
// for the second and later ones.
void register_rows()
{
    static bool done = false;
    if (!done) {
        msg_register_entries(desc_rows, std::size(desc_rows));
        done = true;
    }
}

} // namespace

std::string desc_to_utf8(const char *text)
{
    if (!text)
        return std::string();
    for (const char *p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return QString::fromLocal8Bit(text).toUtf8().toStdString();
    return text;
}

std::string desc_working_directory()
{
    std::vector<char> buffer(4096);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size()))
            return buffer.data();
        // Only a buffer that is too short is worth another try, so the size doubles from 4096.
        // Another errno, or a buffer already past 2^24 bytes, is reported instead.
        if (errno != ERANGE || buffer.size() > (size_t(1) << 24))
            emit_internal("ERRINTFCT", QStringLiteral("getcwd"));
        buffer.resize(buffer.size() * 2);
    }
}

desc_line_writer::desc_line_writer(desc_quoting quoting, bool limited, bool utf8)
    : quoting_(quoting), limited_(limited), utf8_(utf8)
{
    register_rows();
}

desc_line_writer::~desc_line_writer()
{
    // A writer left open is a run that ends through a message: the file is
    // left to the process exit.
}

void desc_line_writer::open(const char *path)
{
    path_ = path ? path : "";
    stream_ = fopen(path_.c_str(), "w");
    if (!stream_)
        msg_fatal("FICERROPN", QString::fromLocal8Bit(path_.c_str()), QString());
    line_.clear();
}

void desc_line_writer::set_companion(FILE *stream, const char *path)
{
    companion_ = stream;
    companion_path_ = path ? path : "";
}

void desc_line_writer::set_entry(const model_entry *entry)
{
    entry_file_ = entry ? entry->file_name : nullptr;
    entry_line_ = entry ? entry->line : 0;
}

void desc_line_writer::overflow()
{
    // The file would be cut short: it goes, with its companion, before the
    // message ends the run.
    if (stream_) {
        fclose(stream_);
        stream_ = nullptr;
        unlink(path_.c_str());
    }
    if (companion_) {
        fclose(companion_);
        companion_ = nullptr;
        unlink(companion_path_.c_str());
    }
    msg_fatal("LINTOOLNG", location_prefix(entry_file_, int32_t(entry_line_)),
              QString::fromLocal8Bit(path_.c_str()));
}

// Has to run before the bytes are added. A limited line may reach exactly 4095 bytes: at 4090,
// adding 5 passes and adding 6 overflows.
void desc_line_writer::grow(size_t added)
{
    if (limited_ && line_.size() + added > LINE_LIMIT)
        overflow();
}

namespace {

// True when the text has no byte of 0x80 or above, so that it reads the same in UTF-8 and needs no
// conversion. The length covers the whole text only in that case; otherwise it stops at the first
// such byte.
bool plain_ascii(const char *text, size_t &length)
{
    const char *p = text;
    while (*p && static_cast<unsigned char>(*p) < 0x80)
        ++p;
    length = size_t(p - text);
    return *p == '\0';
}

} // namespace

void desc_line_writer::append(const char *text)
{
    if (!text)
        return;
    size_t length = 0;
    if (!utf8_ || plain_ascii(text, length)) {
        // the text as it is, without a copy
        if (!utf8_)
            length = std::strlen(text);
        grow(length);
        line_.append(text, length);
        return;
    }
    const std::string converted = desc_to_utf8(text);
    grow(converted.size());
    line_ += converted;
}

void desc_line_writer::append_number(int64_t value)
{
    // The longest 64-bit value takes 20 characters with its sign, so the conversion can't run out
    // of room.
    char digits[24];
    const size_t length = size_t(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    grow(length);
    line_.append(digits, length);
}

void desc_line_writer::append_char(char c)
{
    grow(1);
    line_ += c;
}

void desc_line_writer::put_quoted(std::string_view text)
{
    // the quoted form's size first, so that a line past the limit is
    // refused before any of it is added
    size_t size = text.size() + 2;
    for (const char c : text)
        if (c == '"' || (c == '\\' && quoting_ == DESC_QUOTE_BACKSLASH))
            ++size;
    // For a"b this is 3 + 2 + 1 = 6 bytes with either quoting. A line end turns into one blank,
    // which leaves the size unchanged.
    grow(size);
    line_ += '"';
    for (const char c : text) {
        if (c == '\n' || c == '\r') {
            line_ += ' ';
            continue;
        }
        if (c == '"')
            line_ += quoting_ == DESC_QUOTE_DOUBLE ? '"' : '\\';
        else if (c == '\\' && quoting_ == DESC_QUOTE_BACKSLASH)
            line_ += '\\';
        line_ += c;
    }
    line_ += '"';
}

void desc_line_writer::append_quoted(const char *text)
{
    if (!text) {
        append_char('?');
        return;
    }
    size_t length = 0;
    if (!utf8_ || plain_ascii(text, length))
        put_quoted(std::string_view(text));
    else
        put_quoted(desc_to_utf8(text));
}

void desc_line_writer::append_quoted_utf8(const std::string &text) { put_quoted(text); }

void desc_line_writer::append_quoted_number(int64_t value)
{
    char digits[24];
    put_quoted(std::string_view(digits, size_t(std::to_chars(digits, digits + sizeof digits, value).ptr - digits)));
}

void desc_line_writer::flush_line()
{
    if (!stream_)
        return;
    // the line up to a zero byte, as a "%s" conversion writes it
    line_.resize(std::strlen(line_.c_str()));
    // Added past the length check, so the line end doesn't count towards the limit.
    line_ += '\n';
    checked_fwrite(stream_, line_.data(), line_.size());
    line_.clear();
}

void desc_line_writer::close()
{
    if (!stream_)
        return;
    // Text still in the buffer isn't written by the close; the last line needs its flush_line
    // first. The member is cleared beforehand, so the writer already counts as closed while the
    // stream is being closed.
    FILE *stream = stream_;
    stream_ = nullptr;
    checked_fclose(stream);
}
