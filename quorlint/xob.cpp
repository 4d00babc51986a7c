// The XML result file writer.
#include "xob.h"

#include "checker_messages.h"
#include "std_library.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Writes the XML result text to one open stream held in file-level state. xob_open stores the
// stream and options and writes the frame, source files and their records follow, and xob_close or
// xob_abort_close ends the frame. The element stack mirrors the open source-file and function
// elements and is kept up even while no stream is set, so that nesting stays right when the stream
// is set aside and put back. Free text passes through xob_write_escaped, and places go through
// xob_position.
FILE *result_stream = nullptr;
std::vector<char> element_stack;       // 'F' sourcefile, 'P' function
// Set when the outermost source file is left: its element stays open, so that records written
// afterwards still fall inside it. The next entered file or xob_close ends it.
bool pending_source_close = false;
// The sequence number xob_position falls back on for a position that has none; updated each time a
// source file is left.
uint32_t default_sequence = 1;
int last_user_file = 0;
// System files are numbered from 100001 and user files from 1, both by pre-increment.
int last_system_file = 100000;
const program_options *xob_options = nullptr;

void write_list(FILE *f, const char *switch_text, const option_name_node *list)
{
    if (!list)
        return;
    std::fputs(switch_text, f);
    for (const option_name_node *n = list; n; n = n->next) {
        xob_write_escaped(f, n->text());
        if (n->next)
            std::fputc(',', f);
    }
}

} // namespace

FILE *xob_stream() { return result_stream; }
void xob_set_stream(FILE *stream) { result_stream = stream; }

void xob_write_escaped(FILE *stream, const char *text)
{
    // A null text writes nothing, so optional values can be passed without a test.
    if (!stream || !text)
        return;
    const char *utf8 = local8bit_to_utf8_ring(text);
    // The raw bytes are written when the conversion gives none. For example a<b&c comes out as
    // a&lt;b&amp;c.
    for (const char *p = utf8 ? utf8 : text; *p; ++p) {
        switch (*p) {
        case '"': std::fputs("&quot;", stream); break;
        case '&': std::fputs("&amp;", stream); break;
        case '\'': std::fputs("&apos;", stream); break;
        case '<': std::fputs("&lt;", stream); break;
        case '>': std::fputs("&gt;", stream); break;
        default: std::fputc(*p, stream); break;
        }
    }
}

std::string xob_file_name(const char *argument)
{
    std::string name = argument ? argument : "";
    // The scan runs backwards and stops at a path separator, so a dot in a directory name is not
    // taken for an extension: src/a.b.c gives src/a.b.xob, but dir.d/prog gives dir.d/prog.xob.
    for (size_t i = name.size(); i > 0; --i) {
        char c = name[i - 1];
        if (c == '/' || c == '\\')
            break;
        if (c == '.')
            return name.substr(0, i) + "xob";
    }
    return name + ".xob";
}

int xob_open(const char *argument, const program_options *options)
{
    std::string name = xob_file_name(argument);
    FILE *f = std::fopen(name.c_str(), "w");
    // display_fatal is relied on not to return, since the stream is written to below.
    if (!f)
        display_fatal("Fatal Error", "Cannot open xob file %1", "", name.c_str());
    result_stream = f;
    element_stack.clear();
    pending_source_close = false;
    xob_options = options;
    std::fputs("<?xml version=\"1.0\" encoding=\"utf-8\"?> \n", f);
    std::fputs("<XOBJ  filename=\"", f);
    xob_write_escaped(f, argument);
    std::fprintf(f, "\" date=\"%ld\" ", (long)std::time(nullptr));
    std::fputs(" command=\"quorlint ", f);
    const char *parts[4] = {options ? options->src : nullptr, argument, options ? options->def : nullptr,
                            options ? options->opp : nullptr};
    for (const char *part : parts) {
        if (part)
            xob_write_escaped(f, part);
        std::fputc(' ', f);
    }
    if (options) {
        if (options->rule) {
            std::fputs(" -rule=", f);
            xob_write_escaped(f, options->rule);
        }
        if (system_header_switch)
            std::fputs(" -checksysinclude", f);
        write_list(f, " -incl=", options->incl);
        write_list(f, " -define=", options->define);
        write_list(f, " -undef=", options->undef);
        write_list(f, " -std_incl=", options->std_incl);
    }
    std::fprintf(f, "\"  liblevel=\"%s\">\n", std_library_level_name());
    return 1;
}

void xob_end_source_file_element()
{
    // The stack is popped before the stream is tested, so the nesting stays right while no stream
    // is set.
    if (!element_stack.empty())
        element_stack.pop_back();
    if (result_stream)
        std::fputs("</sourcefile>\n", result_stream);
    pending_source_close = false;
}

void xob_close()
{
    if (!result_stream)
        return;
    if (pending_source_close)
        xob_end_source_file_element();
    std::fputs("</XOBJ>\n", result_stream);
    std::fclose(result_stream);
    result_stream = nullptr;
}

void xob_function_close(const source_position *pos)
{
    if (!element_stack.empty())
        element_stack.pop_back();
    if (!result_stream)
        return;
    // The closing position belongs inside the function element, so it is written before the end
    // tag.
    xob_position(pos);
    std::fputs("</function>\n", result_stream);
}

void xob_abort_close()
{
    if (!result_stream)
        return;
    // Elements are closed from the innermost outwards; each branch pops one, which ends the loop.
    while (!element_stack.empty()) {
        char kind = element_stack.back();
        if (kind == 'F') {
            xob_end_source_file_element();
        } else {
            source_position here = fe_current_position();
            xob_function_close(&here);
        }
    }
    // Keeps xob_close from ending a source file a second time.
    pending_source_close = false;
    xob_close();
}

int xob_enter_source_file(const char *name, const char *path, int file_system_flag, int system_flag,
                          int number, int no_version)
{
    // Number 0 asks for a new number; any other is kept and returned as it is.
    if (number == 0)
        number = (file_system_flag || system_flag) ? ++last_system_file : ++last_user_file;
    // The file whose end was put off must be closed before the push, or the new file would nest
    // inside it and the pop would remove the wrong element.
    if (pending_source_close)
        xob_end_source_file_element();
    element_stack.push_back('F');
    if (!result_stream)
        return number;
    char resolved[PATH_MAX];
    const char *full = (path && realpath(path, resolved)) ? resolved : (path ? path : "");
    long date = 0;
    long long size = 0;
    struct stat sb;
    if (path && stat(full, &sb) == 0) {
        // The later of the modification and status-change times is taken. The size is written in
        // hexadecimal: 4096 bytes give cle 1000.
        date = (long)(sb.st_mtime > sb.st_ctime ? sb.st_mtime : sb.st_ctime);
        size = (long long)sb.st_size;
    }
    FILE *f = result_stream;
    std::fputs("<sourcefile filename = \"", f);
    xob_write_escaped(f, name ? name : "");
    std::fputs("\" fullname = \"", f);
    xob_write_escaped(f, full);
    std::fprintf(f, "\" date=\"%ld\" cle=\"%llx\"  ", date, size);
    if (system_flag || (file_system_flag && !system_header_switch))
        std::fputs(" sysinclude=\"1\" ", f);
    std::fprintf(f, " filenum=\"%d\" ", number);
    if (!no_version && xob_options && xob_options->file_version) {
        std::fputs(" version=\"", f);
        xob_write_escaped(f, xob_options->file_version);
        std::fputs("\" ", f);
    }
    std::fputs(" >\n", f);
    return number;
}

void xob_leave_source_file(uint32_t sequence)
{
    default_sequence = sequence;
    // Only an included file is ended at once; the outermost one stays on the stack with its end
    // pending.
    if (element_stack.size() > 1) {
        element_stack.pop_back();
        if (result_stream)
            std::fputs("</sourcefile>\n", result_stream);
    } else {
        pending_source_close = true;
    }
}

void xob_position(const source_position *pos)
{
    if (!result_stream)
        return;
    uint32_t seq = (pos && pos->sequence) ? pos->sequence : default_sequence;
    fe_line_info li;
    int filenum = 0;
    uint32_t line = 0;
    if (fe_map_sequence(seq, &li)) {
        filenum = li.file->result_number;
        line = li.line;
    }
    std::fprintf(result_stream, "<position filenum=\"%d\"  line=\"%u\"  row=\"%d\" />\n", filenum, line,
                 pos ? int(pos->column) : 0);
}

void xob_trap(const char *identifier, const source_position *pos, const char *names,
              const source_position *second)
{
    FILE *f = result_stream;
    if (!f)
        return;
    std::fputs("<trap name = \"", f);
    xob_write_escaped(f, identifier ? identifier : "");
    std::fputs("\" ", f);
    if (names) {
        std::fputs("param = \"", f);
        xob_write_escaped(f, names);
        std::fputs("\" ", f);
    }
    std::fputs(" >\n", f);
    xob_position(pos);
    if (second)
        xob_position(second);
    std::fputs("</trap>\n", f);
}

void xob_justify(const char *name, const source_position *pos, const char *nbline, int all,
                 const char *comment)
{
    FILE *f = result_stream;
    if (!f)
        return;
    std::fputs("<justify name = \"", f);
    xob_write_escaped(f, name ? name : "");
    std::fputs("\" nbline=\"", f);
    xob_write_escaped(f, nbline ? nbline : "");
    std::fputs("\" comment = \"", f);
    xob_write_escaped(f, comment ? comment : "");
    std::fputs("\" ", f);
    if (all)
        std::fputs("ALL = \"1\" ", f);
    std::fputs(" >\n", f);
    xob_position(pos);
    std::fputs("</justify>\n", f);
}
