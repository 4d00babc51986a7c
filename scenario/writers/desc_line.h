// The line writer shared by the description files (correspondence file,
// trace description, test-plan description): one line is built in a buffer,
// then written with its line end; every write and the close are checked.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

struct model_entry;

// How a quoted text is written.
enum desc_quoting : int32_t {
    DESC_QUOTE_DOUBLE = 0,     // a '"' inside is doubled
    DESC_QUOTE_BACKSLASH = 1,  // a '"' or '\' inside gets a '\' before it
};

class desc_line_writer {
public:
    // Longest line of a limited file; a longer one is the fatal LINTOOLNG.
    static constexpr size_t LINE_LIMIT = 4095;

    // limited: lines are held to LINE_LIMIT; utf8: texts of the model are
    // converted from the local 8-bit encoding to UTF-8.
    desc_line_writer(desc_quoting quoting, bool limited, bool utf8);
    ~desc_line_writer();
    desc_line_writer(const desc_line_writer &) = delete;
    desc_line_writer &operator=(const desc_line_writer &) = delete;

    // Creates (truncates) the file; failure is the fatal FICERROPN.
    void open(const char *path);
    // Another file that goes with this one: removed with it when a line is
    // too long (the probe header of the correspondence file).
    void set_companion(FILE *stream, const char *path);
    bool is_open() const { return stream_ != nullptr; }
    const std::string &path() const { return path_; }

    // The entry whose records are being written: the place a too-long line
    // is reported at.
    void set_entry(const model_entry *entry);

    void append(const char *text);                   // as it is
    void append(const std::string &text) { append(text.c_str()); }
    void append_number(int64_t value);               // decimal
    void append_char(char c);
    // Between double quotes, quotes escaped, a line end written as a blank;
    // none is a bare '?'.
    void append_quoted(const char *text);
    void append_quoted(const std::string &text) { append_quoted(text.c_str()); }
    // Same for a text that is already UTF-8 (a translation).
    void append_quoted_utf8(const std::string &text);
    void append_quoted_number(int64_t value);

    // Writes the line and its line end, empties the buffer.
    void flush_line();
    // Checked close.
    void close();

    // Length of the line being built.
    size_t length() const { return line_.size(); }

private:
    void grow(size_t added);
    void put_quoted(std::string_view text);
    [[noreturn]] void overflow();

    desc_quoting quoting_;
    bool limited_;
    bool utf8_;
    FILE *stream_ = nullptr;
    std::string path_;
    std::string line_;
    FILE *companion_ = nullptr;
    std::string companion_path_;
    const char *entry_file_ = nullptr;
    uint32_t entry_line_ = 0;
};

// The local 8-bit text as UTF-8.
std::string desc_to_utf8(const char *text);

// The working directory, held whole; a failure is the internal ERRINTFCT.
std::string desc_working_directory();
