// The output-file manager: targets, writers, folding, the temporary section
// files and their merges, the separate and with modes, the side files.
#include "output.h"

#include "build_variant.h"
#include "checked_files.h"
#include "generation.h"
#include "messages.h"
#include "quoting.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Routes generated lines to section streams, temporary files or side files according to switches
// kept in this one shared state. Writers first test the generation flags, then pick a target from
// file_scope, kind0, kind1, alternate and current_section. Temporary files are opened by
// out_open_sections, out_hold_begin, out_separate_open or out_with_open, filled by the writers,
// and drained by copy_back, which sends their lines to whatever target the switches select at that
// moment. Callers therefore clear the switch that points at a file before copying that file back.
ut_output_state &out_state()
{
    return ut_lib().output;
}

section_file_slot &slot(int32_t file)
{
    // The index is not checked here: callers pass a TMP_ constant or a number already tested
    // against TMP_COUNT.
    return section_file_slots[file];
}

// Where a line goes: a temporary section file, by number, or a stream.
struct out_target {
    int32_t temp;   // -1 for the stream
    // Null for a temporary file: its stream is looked up in the slot at each write, because a
    // spill can give it one between two lines.
    FILE *stream;
};

out_target temp_target(int32_t file) { return {file, nullptr}; }
out_target stream_target(FILE *stream) { return {-1, stream}; }

// The files that collect the code of a test, an element, the program's end
// and the alternate redirection (a.tmp to h.tmp) are copied back whole, most
// of them small: they hold their lines in memory and are written to disk
// only past OUT_TEMP_HELD_LIMIT bytes. Those of the separate and with modes
// (i.tmp to k.tmp) serve as section streams and are on disk from the start.
bool held_in_memory(int32_t file) { return file <= TMP_H; }

[[noreturn]] void no_stream(const char *name)
{
    const std::string argument = std::string("file_write_line ") + (name ? name : "");
    emit_internal_cleanup("ERRINTFCT", argument.c_str());
}

// Creates (first time) or truncates a temporary file on disk in the private
// directory, readable and writable by its owner only.
void temp_disk_create(int32_t file)
{
    section_file_slot &s = slot(file);
    // O_EXCL makes the first open succeed only for a new file. A file opened again, or spilled
    // again, fails with EEXIST and takes the second open, which empties it. O_NOFOLLOW refuses a
    // symbolic link under that name in both cases.
    int fd = open(s.name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST)
        fd = open(s.name, O_RDWR | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    // Opened for reading as well, since copy_back rewinds this same stream and reads the lines
    // back. A failed open skips fdopen and joins its failure path.
    FILE *stream = fd >= 0 ? fdopen(fd, "w+") : nullptr;
    if (!stream) {
        // When fdopen fails, the descriptor still belongs to this function and has to be closed
        // here.
        if (fd >= 0)
            close(fd);
        emit_fatal_cleanup("IMPOUVFIC", s.name);
    }
    s.stream = stream;
    generated_file_list_add(s.name);
}

// Opens a temporary file empty. A file opened again before its merge
// discards what it held.
void temp_create(int32_t file)
{
    // The names come first: out_temp_names_make also resets every slot, which would undo the
    // opening done below.
    if (!section_file_directory[0])
        out_temp_names_make();
    section_file_slot &s = slot(file);
    s.held.clear();
    s.open = true;
    // Files past TMP_H need a stream at once, because out_separate_open and out_with_open store it
    // as a section stream right after this call.
    if (!held_in_memory(file)) {
        if (s.stream)
            (void)fclose(s.stream);
        s.stream = nullptr;
        temp_disk_create(file);
        return;
    }
    // A stream on one of these files means that it spilled and was not merged since. Removing the
    // file lets the next spill create it anew.
    if (s.stream) {
        // Past the bound before: back in memory, with no file on disk.
        (void)fclose(s.stream);
        s.stream = nullptr;
        (void)unlink(s.name);
    }
}

// Writes what a file held in memory to its new file on disk, which takes
// every later line; a failure names the file the writer reports.
void temp_spill(int32_t file, const char *report_name)
{
    section_file_slot &s = slot(file);
    // Sets the slot's stream, which is what makes put_bytes and put_line write to disk from then
    // on. The held text must reach the file before any later line, hence the write that follows
    // directly.
    temp_disk_create(file);
    fwrite(s.held.data(), 1, s.held.size(), s.stream);
    if (ferror(s.stream))
        emit_fatal_cleanup("IMPECRFIC", report_name ? report_name : "");
    // Swapping with an empty string gives the memory back; clear() may keep the capacity.
    std::string().swap(s.held);
}

// Writes bytes to a target; failures name report_name, as file_write_line's.
void put_bytes(out_target target, const char *report_name, const char *data, size_t size)
{
    // The bytes go out as they are, with no line feed added, because copy_back hands over text
    // that already contains its line ends.
    FILE *stream = target.stream;
    if (target.temp >= 0) {
        section_file_slot &s = slot(target.temp);
        if (!s.open)
            no_stream(report_name);
        if (!s.stream) {
            s.held.append(data, size);
            // Tested after the append: a file of exactly OUT_TEMP_HELD_LIMIT bytes stays in
            // memory, and one byte more moves all of it to disk, the piece just added included.
            if (s.held.size() > OUT_TEMP_HELD_LIMIT)
                temp_spill(target.temp, report_name);
            return;
        }
        stream = s.stream;
    }
    if (!stream)
        no_stream(report_name);
    fwrite(data, 1, size, stream);
    if (ferror(stream))
        emit_fatal_cleanup("IMPECRFIC", report_name ? report_name : "");
}

// Writes the text and a line feed to a target, as file_write_line does.
void put_line(out_target target, const char *report_name, const std::string &text)
{
    FILE *stream = target.stream;
    if (target.temp >= 0) {
        section_file_slot &s = slot(target.temp);
        // Only an open file without a stream is held in memory. A spilled file goes on to
        // file_write_line with its stream, and a closed one with a null stream.
        if (s.open && !s.stream) {
            s.held.append(text);
            s.held += '\n';
            if (s.held.size() > OUT_TEMP_HELD_LIMIT)
                temp_spill(target.temp, report_name);
            return;
        }
        stream = s.stream;
    }
    file_write_line(report_name, stream, text);
}

// Closes a temporary file and deletes it.
void temp_close_delete(int32_t file)
{
    // The slot is emptied before file_close, so it no longer points at the stream while that one
    // is being closed. clear() keeps the capacity for the next use of the file, within the bound
    // tested below.
    section_file_slot &s = slot(file);
    FILE *stream = s.stream;
    s.stream = nullptr;
    s.open = false;
    s.held.clear();
    // A file that once held one very long line gives its room back.
    if (s.held.capacity() > 2 * OUT_TEMP_HELD_LIMIT)
        std::string().swap(s.held);
    file_close(s.name, stream, 1);
}

const char *section_name()
{
    // The pointer belongs to section_path and is good only until that path is assigned again.
    return out_state().section_path[out_state().current_section].c_str();
}

// The target that out_write_line writes to.
out_target line_target()
{
    // The order of the tests is the priority of the redirections: file scope beats everything,
    // then the open test files, then h.tmp, then the current section. With kind0 and alternate
    // both set, a line goes to a.tmp or c.tmp, not to h.tmp. kind1 alone changes nothing, as it is
    // looked at only under kind0.
    const ut_output_state &o = out_state();
    if (o.file_scope)
        return stream_target(o.section_stream[o.current_section]);
    if (o.kind0)
        return temp_target(o.kind1 ? TMP_C : TMP_A);
    if (o.alternate)
        return temp_target(TMP_H);
    return stream_target(o.section_stream[o.current_section]);
}

// Writes text as lines of at most 80 columns: cut after the last blank,
// comma, semicolon or parenthesis that fits, outside quoted strings of the
// language. With the Ada continuation, the rest of a piece that holds a
// "--" comment goes on as a comment.
template <class Write> void write_folded(const std::string &text, int32_t language, bool fold, bool ada, Write write)
{
    if (!fold || text.size() <= 80) {
        write(text);
        return;
    }
    std::string separators = " ,;()";
    std::string head, rest;
    // With no place to cut, the line is written whole, even beyond 80 columns.
    if (!ut_cut_line(text, separators.c_str(), separators.c_str(), 80, language, head, rest)) {
        write(text);
        return;
    }
    // Each turn writes one piece and cuts the next from what remains. If 200 characters are cut
    // into heads of 75 and then 70, 125 and then 55 remain, and the 55 are written after the loop.
    for (;;) {
        write(head);
        // Without the prefix the rest of a comment would become Ada code. The prefixed rest starts
        // with "--" itself, so the pieces after it are prefixed in turn. Inside a comment no token
        // can be broken, so operators and points become cutting places too.
        if (ada && language == 0 && str_find_unquoted(head.c_str(), "--", 0) >= 0) {
            rest = "--" + rest;
            separators = " +/*.,;()";
        }
        // Measured after the prefix is added: a rest of 79 characters becomes 81 and is cut once
        // more.
        if (rest.size() <= 80)
            break;
        std::string next;
        if (!ut_cut_line(rest, separators.c_str(), separators.c_str(), 80, language, head, next))
            break;
        rest = next;
    }
    write(rest);
}

void write_to(FILE *stream, const char *name, const std::string &text)
{
    file_write_line(name, stream, text);
}

// Copies every line of a temporary file, from its start, as out_write_line
// writes it, then deletes it. While generation is suppressed the lines go
// nowhere (unless always is set), and so do those of a file that is its own
// target.
void copy_back(int32_t file, bool always = false)
{
    section_file_slot &s = slot(file);
    // Lets the merges call this for both files of a pair when only one of them is open.
    if (!s.open)
        return;
    if (s.stream)
        file_rewind(s.name, s.stream);
    // Chosen once, from the switches as they stand now; the caller must already have turned off
    // the redirection to this file.
    const out_target target = line_target();
    // A file can be its own target in two ways: as the selected temporary file, or as the current
    // section stream, like j.tmp in separate mode. Copying would then append to the very text
    // being read.
    const bool itself = target.temp == file || (target.temp < 0 && s.stream && target.stream == s.stream);
    if ((always || generation_enabled()) && !itself) {
        // Goes through put_bytes, so a copy into another temporary file can make that one spill in
        // its turn. Failures name the current section even then.
        const line_sink sink = [&](const char *data, size_t size) {
            put_bytes(target, section_name(), data, size);
        };
        if (s.stream)
            file_copy_lines(s.name, s.stream, sink);
        else
            text_copy_lines(s.held, sink);
    }
    // Reached when the copy was skipped as well: suppressed lines are dropped with their file and
    // do not reappear in a later merge.
    temp_close_delete(file);
}

void side_open(ut_side_file &side, const char *path, int32_t language, const char *command, const char *date)
{
    side.path = path ? path : "";
    side.stream = nullptr;
    side.open = file_create_listed(side.path.c_str(), &side.stream);
    // The header box is the first thing written, and only to a file that was opened; side.open
    // keeps the result for the callers to return.
    if (side.open) {
        const char *open_mark, *close_mark;
        comment_marks(language, &open_mark, &close_mark);
        header_box_write(side.path.c_str(), side.stream, open_mark, close_mark, command, date);
    }
}

void side_close(ut_side_file &side, int32_t delete_flag)
{
    if (!side.open)
        return;
    // Cleared before the close, so a second side_close finds the file closed and does nothing.
    FILE *stream = side.stream;
    side.stream = nullptr;
    side.open = 0;
    file_close(side.path.c_str(), stream, delete_flag);
}

} // namespace

void out_temp_names_make()
{
    // A name in section_file_directory marks the work as done, so that later calls keep the same
    // directory and do not reset files in use.
    if (section_file_directory[0])
        return;
    // mkdtemp replaces the six X in place and creates the directory, open to its owner only. The
    // path is relative, so the temporary files depend on the current directory staying the same.
    char directory[] = "xvXXXXXX";
    if (!mkdtemp(directory))
        emit_fatal_cleanup("IMPOUVFIC", "xvXXXXXX");
    snprintf(section_file_directory, sizeof section_file_directory, "%s", directory);
    for (int32_t k = 0; k < TMP_COUNT; ++k) {
        // The letter follows the number: 0 gives a.tmp and 2 gives c.tmp. The TMP_ constants must
        // keep this order for the names to match.
        snprintf(slot(k).name, sizeof slot(k).name, "%s/%c.tmp", directory, char('a' + k));
        slot(k).stream = nullptr;
        slot(k).open = false;
        slot(k).held.clear();
    }
}

const char *out_temp_name(int32_t file)
{
    return file >= 0 && file < TMP_COUNT ? slot(file).name : "";
}

FILE *out_temp_stream(int32_t file)
{
    // Null also for an open file whose lines are still in memory, so a null result does not mean
    // that the file is closed.
    return file >= 0 && file < TMP_COUNT ? slot(file).stream : nullptr;
}

// ---- Plain writers ----

void out_write_line(const std::string &text)
{
    if (!generation_enabled())
        return;
    put_line(line_target(), section_name(), text);
}

void out_write_line(const char *text)
{
    out_write_line(std::string(text ? text : ""));
}

void out_write_kind0_second(const char *text)
{
    if (generation_enabled() && out_state().kind0)
        put_line(temp_target(TMP_B), slot(TMP_B).name, text ? text : "");
}

void out_write_kind3(const char *text)
{
    if (generation_enabled())
        put_line(temp_target(TMP_E), slot(TMP_E).name, text ? text : "");
}

void out_write_kind4(const char *text)
{
    if (generation_enabled())
        put_line(temp_target(TMP_F), slot(TMP_F).name, text ? text : "");
}

void out_write_section0(const char *text)
{
    // Writes to section 0 whatever section is current, and past every redirection that
    // out_write_line obeys.
    if (generation_enabled())
        file_write_line(out_state().section_path[0].c_str(), out_state().section_stream[0], text);
}

void out_write_section1(const char *text)
{
    if (generation_enabled())
        file_write_line(out_state().section_path[1].c_str(), out_state().section_stream[1], text);
}

void out_select_section(int32_t index)
{
    // Any non-zero value selects section 1, which keeps the index within the two section entries.
    out_state().current_section = index ? 1 : 0;
}

// Sets the switch only; h.tmp must have been opened with kind 6 or by out_hold_begin.
void out_alternate_on() { out_state().alternate = 1; }
void out_alternate_off() { out_state().alternate = 0; }
int32_t out_alternate_active() { return out_state().alternate; }

void out_hold_begin()
{
    ut_output_state &o = out_state();
    // A hold already running is written out first, since temp_create would discard its lines.
    out_hold_release();
    temp_create(TMP_H);
    o.alternate = 1;
    o.holding = 1;
}

void out_hold_release()
{
    ut_output_state &o = out_state();
    // Without a hold nothing is touched, so a redirection set by out_alternate_on stays in force.
    if (!o.holding)
        return;
    // The switches go off before the copy; otherwise h.tmp would be its own target and its lines
    // would be dropped. With kind0 on, the held lines go to a.tmp or c.tmp. They passed the
    // generation test when written, so they are copied even if generation is suppressed by now.
    o.holding = 0;
    o.alternate = 0;
    o.file_scope = 0;
    copy_back(TMP_H, true);
}

int32_t out_holding() { return out_state().holding; }

void out_file_scope_on()
{
    // Has an effect only during a hold. Lines written in file scope go straight to the section, so
    // they come before the held lines, which arrive there at the release or later.
    if (out_state().holding)
        out_state().file_scope = 1;
}

void out_file_scope_off() { out_state().file_scope = 0; }

void annex_file_write(const char *text)
{
    ut_side_file &annex = out_state().annex;
    // Depends on the file being open and not on the generation flags.
    if (annex.open)
        file_write_line(annex.path.c_str(), annex.stream, text);
}

void constants_file_write(const char *text)
{
    ut_output_state &o = out_state();
    if (o.constants_enabled && o.constants.open)
        file_write_line(o.constants.path.c_str(), o.constants.stream, text);
}

void constants_file_write_both(const char *text)
{
    ut_output_state &o = out_state();
    if (!o.constants_enabled || !o.constants.open)
        return;
    file_write_line(o.constants.path.c_str(), o.constants.stream, text);
    // The second copy goes straight to the current section stream, past file scope, kind0 and the
    // alternate target.
    file_write_line(section_name(), o.section_stream[o.current_section], text);
}

// ---- Folded writers ----

void out_write_folded(const char *text, int32_t language)
{
    if (!generation_enabled())
        return;
    ut_side_file &tables = out_state().tables;
    const bool fold = language != 3 && language != 4 && language != 6;
    write_folded(text ? text : "", language, fold, false,
                 [&](const std::string &line) { write_to(tables.stream, tables.path.c_str(), line); });
}

void out_write_folded_current(const char *text, int32_t language)
{
    ut_output_state &o = out_state();
    if (!generation_enabled() || !o.kind0)
        return;
    const bool alternate = o.alternate != 0;
    // Needs kind0 but passes by its files: the line reaches h.tmp or the section at once, ahead of
    // the lines that wait in a.tmp for their merge.
    const out_target target = alternate ? temp_target(TMP_H) : stream_target(o.section_stream[o.current_section]);
    const char *name = alternate ? slot(TMP_H).name : section_name();
    write_folded(text ? text : "", language, language != 4, false,
                 [&](const std::string &line) { put_line(target, name, line); });
}

void out_write_line_folded(const char *text)
{
    if (!generation_enabled())
        return;
    // Each piece goes through out_write_line, which tests the flags and picks the target again.
    write_folded(text ? text : "", ut_writers().quoting_language, true, false,
                 [](const std::string &line) { out_write_line(line); });
}

void out_write_text_folded(const char *text, int32_t language)
{
    ut_output_state &o = out_state();
    if (!generation_enabled())
        return;
    out_target target;
    const char *name;
    // Same priority as line_target except under kind0: the text goes to a.tmp even while kind1 is
    // on, where out_write_line would use c.tmp.
    if (o.file_scope) {
        target = stream_target(o.section_stream[o.current_section]);
        name = section_name();
    } else if (o.kind0) {
        target = temp_target(TMP_A);
        name = slot(TMP_A).name;
    } else if (o.alternate) {
        target = temp_target(TMP_H);
        name = slot(TMP_H).name;
    } else {
        target = stream_target(o.section_stream[o.current_section]);
        name = section_name();
    }
    write_folded(text ? text : "", language, true, true,
                 [&](const std::string &line) { put_line(target, name, line); });
}

void out_write_block_folded(const char *text, int32_t language)
{
    // Both tests are needed: generation_enabled ignores GEN_VARIABLE_CODE, which tdc_enabled looks
    // at. Kind 1 must be open for d.tmp to take the lines.
    if (!tdc_enabled() || !generation_enabled())
        return;
    write_folded(text ? text : "", language, language != 4, true,
                 [](const std::string &line) { put_line(temp_target(TMP_D), slot(TMP_D).name, line); });
}

void out_write_with_folded(const char *text)
{
    ut_output_state &o = out_state();
    if (!tdc_enabled() || !generation_enabled())
        return;
    // Writes to the section 1 file that out_with_open set aside, while section_stream[1] stands
    // for k.tmp.
    write_folded(text ? text : "", 0, true, true,
                 [&](const std::string &line) { write_to(o.with_saved, o.with_saved_path.c_str(), line); });
}

void out_write_section1_folded(const char *text, int32_t language)
{
    ut_output_state &o = out_state();
    if (!tdc_enabled() || !generation_enabled())
        return;
    write_folded(text ? text : "", language, language != 4, true,
                 [&](const std::string &line) { write_to(o.section_stream[1], o.section_path[1].c_str(), line); });
}

void out_write_separate_folded(const char *text, int32_t language)
{
    if (!tdc_enabled() || !generation_enabled())
        return;
    write_folded(text ? text : "", language, language != 4, true,
                 [](const std::string &line) { put_line(temp_target(TMP_I), slot(TMP_I).name, line); });
}

// ---- Temporary section files ----

int32_t out_open_sections(int32_t kind)
{
    ut_output_state &o = out_state();
    switch (kind) {
    case 0:
        temp_create(TMP_A);
        temp_create(TMP_B);
        // Set once both files are open, so that the empty line written at the end already goes to
        // a.tmp.
        o.kind0 = 1;
        break;
    case 1:
        temp_create(TMP_C);
        temp_create(TMP_D);
        o.kind1 = 1;
        break;
    case 3:
        temp_create(TMP_E);
        // Kinds 3, 4 and 6 return here without the empty first line. Kind 6 opens h.tmp but leaves
        // the redirection to out_alternate_on.
        return 1;
    case 4:
        temp_create(TMP_F);
        return 1;
    case 6:
        temp_create(TMP_H);
        return 1;
    default:
        return 0;
    }
    // Kinds 0 and 1 start with an empty line (the second file's empty text
    // writes nothing).
    out_write_line("");
    return 1;
}

void out_merge_sections(int32_t kind)
{
    ut_output_state &o = out_state();
    switch (kind) {
    case 0:
        if (!slot(TMP_A).open && !slot(TMP_B).open)
            return;
        // Off before the copy, or a.tmp would be its own target. Its lines, then those of b.tmp,
        // go to h.tmp when the redirection is on, otherwise to the current section.
        o.kind0 = 0;
        copy_back(TMP_A);
        copy_back(TMP_B);
        break;
    case 1:
        if (!slot(TMP_C).open && !slot(TMP_D).open)
            return;
        // With kind0 still on, clearing kind1 moves the target from c.tmp to a.tmp, so kind 1
        // merged before kind 0 lands inside the test's code. Merged after kind 0, it would go to
        // h.tmp or the section.
        o.kind1 = 0;
        copy_back(TMP_C);
        copy_back(TMP_D);
        break;
    case 3:
    case 4:
    case 6: {
        const int32_t file = kind == 3 ? TMP_E : kind == 4 ? TMP_F : TMP_H;
        if (!slot(file).open)
            return;
        // Under kind0 this makes a.tmp the target instead of c.tmp, for kinds 3, 4 and 6 as well.
        o.kind1 = 0;
        // h.tmp is the alternate target: copied back with the redirection on,
        // its lines would go into itself.
        if (kind == 6)
            o.alternate = 0;
        copy_back(file);
        break;
    }
    default:
        break;
    }
}

// ---- Section and side files ----

void comment_marks(int32_t language, const char **open_mark, const char **close_mark)
{
    static const char *const marks[8][2] = {{"--", ""}, {"(*", "*)"}, {"/*", "*/"}, {"/*", "*/"},
                                            {";", ""},  {"", ""},     {"//", ""},   {"(*", "*)"}};
    // Language 5 and numbers outside 0 to 7 give empty marks, so callers always receive valid
    // strings.
    const bool known = language >= 0 && language < 8;
    *open_mark = known ? marks[language][0] : "";
    *close_mark = known ? marks[language][1] : "";
}

void out_section0_attach(const char *path, FILE *stream)
{
    // Records a stream opened by the caller. out_section0_close closes it only in separate mode.
    out_state().section_path[0] = path ? path : "";
    out_state().section_stream[0] = stream;
}

int32_t out_section1_open(const char *path, int32_t language, int32_t, const char *command, const char *date)
{
    ut_output_state &o = out_state();
    // A local record is enough, because section 1 keeps its path, stream and open flag in the
    // state's own fields.
    ut_side_file side;
    side_open(side, path, language, command, date);
    o.section_path[1] = side.path;
    o.section_stream[1] = side.stream;
    o.section1_open = side.open;
    return side.open;
}

int32_t tables_file_open(const char *path, int32_t language, int32_t, const char *command, const char *date)
{
    side_open(out_state().tables, path, language, command, date);
    return out_state().tables.open;
}

int32_t annex_file_open(const char *path, int32_t language, int32_t, const char *command, const char *date)
{
    side_open(out_state().annex, path, language, command, date);
    return out_state().annex.open;
}

int32_t constants_file_open(const char *path, int32_t language, int32_t enable, const char *command,
                            const char *date)
{
    ut_output_state &o = out_state();
    if (!enable) {
        o.constants_enabled = 0;
        // A file that is not wanted counts as success; the constants writers then skip their
        // lines.
        return 1;
    }
    side_open(o.constants, path, language, command, date);
    o.constants_enabled = 1;
    return o.constants.open;
}

int32_t out_separate_open()
{
    ut_output_state &o = out_state();
    if (slot(TMP_I).open)
        return 1;
    temp_create(TMP_I);
    // The text ends with a line feed and file_write_line adds another, so a blank line follows
    // each of these marks.
    file_write_line(slot(TMP_I).name, slot(TMP_I).stream, "-- debut separate1\n");
    temp_create(TMP_J);
    // From here section 0 is j.tmp, and i.tmp takes the text of out_write_separate_folded. Both
    // share their streams with the slots, so a close must clear both places.
    o.section_path[0] = slot(TMP_J).name;
    o.section_stream[0] = slot(TMP_J).stream;
    file_write_line(o.section_path[0].c_str(), o.section_stream[0], "-- debut separate2\n");
    // Section 1 has to be open already: it receives this mark now, and the contents of i.tmp and
    // j.tmp at the close.
    file_write_line(o.section_path[1].c_str(), o.section_stream[1], "-- debut separate3\n");
    o.current_section = 0;
    o.separate_mode = 1;
    return 1;
}

int32_t out_with_open()
{
    ut_output_state &o = out_state();
    if (o.with_saved)
        return 1;
    // Written before the swap, so this mark goes to the real section 1 and the next one to k.tmp.
    file_write_line(o.section_path[1].c_str(), o.section_stream[1], "-- debut with0\n");
    o.with_saved = o.section_stream[1];
    o.with_saved_path = o.section_path[1];
    temp_create(TMP_K);
    o.section_stream[1] = slot(TMP_K).stream;
    o.section_path[1] = slot(TMP_K).name;
    file_write_line(o.section_path[1].c_str(), o.section_stream[1], "-- debut with1\n");
    return 1;
}

void out_separate_close()
{
    ut_output_state &o = out_state();
    if (o.with_saved) {
        // Section 1 gets its own file back before k.tmp is copied; with section_stream[1] still on
        // k.tmp, the file would be its own target. This also makes the real file the destination
        // of i.tmp and j.tmp below.
        o.section_stream[1] = o.with_saved;
        o.section_path[1] = o.with_saved_path;
        o.with_saved = nullptr;
        o.with_saved_path.clear();
        o.current_section = 1;
        copy_back(TMP_K);
    }
    if (o.separate_mode) {
        // The copies follow the current section, so section 1 is selected first; it stays selected
        // afterwards.
        o.current_section = 1;
        copy_back(TMP_I);
        // Section 0 is j.tmp: it is copied back and forgotten.
        o.section_stream[0] = nullptr;
        copy_back(TMP_J);
        o.section_path[0].clear();
        o.separate_mode = 0;
    }
}

int32_t out_separate_cancel()
{
    // Only drops the switch: the files and section 0 stay as they are, and out_separate_close then
    // passes over i.tmp and j.tmp.
    out_state().separate_mode = 0;
    return 0;
}

void out_section0_close(int32_t delete_flag)
{
    ut_output_state &o = out_state();
    if (!o.separate_mode || !o.section_stream[0])
        return;
    FILE *stream = o.section_stream[0];
    o.section_stream[0] = nullptr;
    // When section 0 is j.tmp, the slot holds the same stream and must forget it, or a later use
    // of the slot would close it twice.
    if (slot(TMP_J).stream == stream) {
        slot(TMP_J).stream = nullptr;
        slot(TMP_J).open = false;
    }
    file_close(o.section_path[0].c_str(), stream, delete_flag);
}

void out_section1_close(int32_t delete_flag)
{
    ut_output_state &o = out_state();
    if (!o.section1_open || !o.section_stream[1])
        return;
    FILE *stream = o.section_stream[1];
    // Stream and flag are cleared first, so a repeated call returns at the test above.
    o.section_stream[1] = nullptr;
    o.section1_open = 0;
    file_close(o.section_path[1].c_str(), stream, delete_flag);
}

void tables_file_close(int32_t, int32_t delete_flag) { side_close(out_state().tables, delete_flag); }
void annex_file_close(int32_t delete_flag) { side_close(out_state().annex, delete_flag); }

void constants_file_close(int32_t, int32_t delete_flag)
{
    if (out_state().constants_enabled)
        side_close(out_state().constants, delete_flag);
}

int32_t reread_file_open(const char *path)
{
    ut_output_state &o = out_state();
    // The former file is closed before reread_path changes, because the close uses that path.
    if (o.reread)
        reread_file_close();
    o.reread_path = path ? path : "";
    return file_open_read(o.reread_path.c_str(), &o.reread);
}

int32_t reread_file_line(std::string &line)
{
    ut_output_state &o = out_state();
    return file_read_line(o.reread_path.c_str(), o.reread, line);
}

void reread_file_close()
{
    ut_output_state &o = out_state();
    FILE *stream = o.reread;
    o.reread = nullptr;
    // The delete flag is 0: the file was only read and stays on disk.
    file_close(o.reread_path.c_str(), stream, 0);
}
