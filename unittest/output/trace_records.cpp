// Trace description, program file line writer and correspondence records.
#include "trace_records.h"

#include "checked_files.h"
#include "generation.h"
#include "ut_library.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes three text outputs whose streams and counters sit in the library's shared trace state.
// The trace description opens with fixed records, takes groups of SI, IN, LK and MS lines for
// services, tests, links and stubs, and ends in tsf_close. The order of calls matters there: a
// test is filed under the service written last, stub numbers continue from the last link item, and
// closing walks the tests collected on the way. The correspondence file takes single records with
// running numbers, and the program file takes plain lines.
ut_trace_state &trace()
{
    return ut_lib().trace;
}

void tsf_line(const std::string &text)
{
    file_write_line(ut_lib().settings.trace_path.c_str(), trace().tsf_stream, text);
}

std::string number(int32_t value)
{
    return std::to_string(value);
}

// The absolute directory of an existing file followed by its name; "" when
// it does not exist.
std::string full_existing_path(const char *path)
{
    struct stat status;
    if (!path || !*path || stat(path, &status) != 0)
        return "";
    const std::string p(path);
    const size_t slash = p.rfind('/');
    std::string directory = slash == std::string::npos ? "" : p.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    // Only the directory is completed, nothing is normalised: in /work, "sub/a.c" gives
    // "/work/sub/a.c" and "../a.c" gives "/work/../a.c".
    if (directory.empty() || directory[0] != '/') {
        std::string cwd(256, '\0');
        // getcwd fails when the buffer is too small, so the buffer doubles from 256 bytes. The
        // size check also ends the loop when the call fails for another reason, such as a removed
        // directory.
        while (!getcwd(cwd.data(), cwd.size())) {
            if (cwd.size() > (1u << 20))
                return "";
            cwd.resize(cwd.size() * 2);
        }
        // Cuts the buffer at the terminator getcwd wrote; otherwise the leftover null bytes would
        // end up inside the path.
        cwd.resize(cwd.find('\0'));
        directory = cwd + "/" + directory;
    }
    return directory + name;
}

} // namespace

std::string record_quoted(const char *text)
{
    std::string out;
    for (const char *c = text ? text : ""; *c; ++c) {
        if (*c == '"' || *c == '\\')
            out += '\\';
        out += *c;
    }
    return out;
}

// ---- Trace description ----

int32_t tsf_open(const char *command, const char *date, const char *script_name)
{
    ut_trace_state &t = trace();
    const std::string &path = ut_lib().settings.trace_path;
    t.tsf_stream = nullptr;
    t.tsf_open = file_create_listed(path.c_str(), &t.tsf_stream);
    if (!t.tsf_open)
        return 0;
    header_box_write(path.c_str(), t.tsf_stream, "US ", "", command, date);
    tsf_line("DB \"Fennow-Tracer\"");
    tsf_line("SO \"" + record_quoted(script_name) + "\" 000 \"txt\"");
    tsf_line("IN \"File\" 9 \"" + record_quoted(ut_lib().settings.source_file_text.c_str()) + "\"");
    tsf_line("TX 4 \"Parameters OK\"");
    tsf_line("TX 5 \"Test Parameters Failed\"");
    return 1;
}

void tsf_write_text(const char *text)
{
    tsf_line(text ? text : "");
}

void tsf_item_service(const char *name, int32_t n, int32_t link)
{
    ut_trace_state &t = trace();
    if (!t.tsf_open)
        return;
    // Kept for tsf_item_test, which derives the parent number of its SI line from it.
    t.service_number = n;
    const std::string quoted = record_quoted(name);
    tsf_line("SI 9");
    // Each number n owns a block of four: service 2 gets 19 for its IN entry and 18 for its
    // message.
    tsf_line("IN \"XVUS\" " + number(4 * n + 11) + " \"" + quoted + "\"");
    tsf_line("LK " + number(link));
    tsf_line("MS " + number(4 * n + 10) + " \"" + quoted + "\"");
}

void tsf_item_test(const char *name, int32_t n, int32_t link)
{
    ut_trace_state &t = trace();
    if (!t.tsf_open)
        return;
    // Remembered because the result entries can only be written in tsf_close, which needs both the
    // number and the link.
    t.tests.push_back({n, link});
    const std::string quoted = record_quoted(name);
    // Selects the IN entry of the current service, by the same formula as in tsf_item_service: 19
    // for service 2.
    tsf_line("SI " + number(4 * t.service_number + 11));
    tsf_line("IN \"XVUT\" " + number(4 * n + 11) + " \"Test " + quoted + "\"");
    tsf_line("LK " + number(link));
    tsf_line("MS " + number(4 * n + 10) + " \"" + quoted + "\"");
}

void tsf_item_link(const char *name, int32_t n, int32_t link)
{
    ut_trace_state &t = trace();
    if (!t.tsf_open)
        return;
    // Restarts the numbering for the stubs that follow: with n = 2 the message gets 18 and the
    // next stub 19.
    t.item_counter = 4 * n + 10;
    tsf_line("LK " + number(link));
    tsf_line("MS " + number(t.item_counter) + " \"" + record_quoted(name) + "\"");
}

void tsf_item_stub(const char *name, int32_t, int32_t link)
{
    ut_trace_state &t = trace();
    if (t.tsf_open) {
        // A zero mark means no stub has been noted yet, so the common "Stubs" heading, entry 3, is
        // written before the first one.
        if (t.stub_mark == 0) {
            tsf_line("SI 9");
            tsf_line("IN \"XVUB\" 3 \"Stubs\"");
        }
        ++t.item_counter;
        tsf_line("LK " + number(link));
        tsf_line("SI 3");
        tsf_line("IN \"XVUB\" " + number(t.item_counter) + " \"" + record_quoted(name) + "\"");
        tsf_line("SI " + number(t.item_counter));
    }
    // Updated even while the description is closed. A non-zero link here keeps the next stub from
    // writing the heading again.
    t.stub_mark = link;
}

void tsf_close(int32_t abort)
{
    ut_trace_state &t = trace();
    if (!t.tsf_open)
        return;
    const ut_settings &s = ut_lib().settings;
    if (!abort) {
        tsf_line("ID 1 0");
        tsf_line("ED");
        tsf_line("DB \"Fennow-Tracer\"");
        tsf_line("SO \"" + record_quoted(s.report_name.c_str()) + "\" 000 \"xrd\"");
        tsf_line("IN \"File\" 9 \"" + record_quoted(s.report_file_text.c_str()) + "\"");
        tsf_line("LK 1");
        tsf_line("TX 6 \"Errors detected\"");
        for (const ut_trace_state::test_item &test : t.tests) {
            tsf_line("LK \"Test" + number(test.link) + "\"");
            // The result text takes the next number after the test's own pair: test 2 used 18 and
            // 19, so its result is 20.
            tsf_line("TX " + number(4 * test.number + 12) + " \"Test result\"");
        }
        tsf_line("ID 2 0");
        tsf_line("ED");
    }
    FILE *stream = t.tsf_stream;
    // The state is marked closed before file_close runs, so item calls from here on write nothing.
    // The local copy keeps the stream for the close itself.
    t.tsf_stream = nullptr;
    t.tsf_open = 0;
    file_close(s.trace_path.c_str(), stream, abort ? 1 : 0);
}

// ---- Program file ----

void program_write_line(const char *text)
{
    file_write_line(ut_lib().settings.program_path.c_str(), trace().program_stream, text);
}

// ---- Correspondence file ----

int32_t tdc_open(const char *path, const char *command, const char *date)
{
    ut_trace_state &t = trace();
    t.tdc_path = path ? path : "";
    t.tdc_stream = nullptr;
    t.tdc_open = file_create_listed(t.tdc_path.c_str(), &t.tdc_stream);
    if (t.tdc_open)
        header_box_write(t.tdc_path.c_str(), t.tdc_stream, "", "", command, date);
    return t.tdc_open;
}

void tdc_write_record(const std::string &text)
{
    if (tdc_enabled())
        file_write_line(trace().tdc_path.c_str(), trace().tdc_stream, text);
}

void tdc_write_record(const char *text)
{
    tdc_write_record(std::string(text ? text : ""));
}

void tdc_write_numbered(char letter, const std::string &text)
{
    ut_trace_state &t = trace();
    std::string record(1, letter);
    record += number(t.record_counter);
    record += ' ';
    record += text;
    // Advances even when tdc_write_record then drops the line, so numbers do not depend on whether
    // records are enabled.
    ++t.record_counter;
    tdc_write_record(record);
}

int32_t tdc_record_number()
{
    return trace().record_counter;
}

int32_t tdc_write_included_file(const char *path)
{
    ut_trace_state &t = trace();
    const int32_t given = t.file_counter;
    // Has its own counter and leaves the running record number alone. A path that does not exist
    // still uses up a number; its record ends after the blank.
    tdc_write_record("E11 " + number(given) + " " + full_existing_path(path));
    ++t.file_counter;
    return given;
}
