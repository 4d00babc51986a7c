// Generated-source writer.
#include "srcwriter.h"

#include "messages.h"
#include "sysio.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FILE *output = nullptr;
int32_t level = 0;
// The file being written, until it is closed: a run that ends before (a
// fatal or internal error) removes it rather than leave half a source.
std::string open_path;

void remove_unfinished()
{
    if (open_path.empty())
        return;
    if (output)
        (void)fclose(output);
    output = nullptr;
    (void)unlink(open_path.c_str());
    open_path.clear();
}

// Only a regular file is removed (never a device the path may name).
void remember(const char *path)
{
    static const bool registered = std::atexit(remove_unfinished) == 0;
    (void)registered;
    struct stat status;
    if (output && fstat(fileno(output), &status) == 0 && S_ISREG(status.st_mode))
        open_path = path;
    else
        open_path.clear();
}

// Writing without an open file is a fault of the generator, not of the input.
FILE *stream(const char *who)
{
    if (output == nullptr)
        emit_internal("ERRINTFCT", QString::fromLatin1(who));
    return output;
}

} // namespace

void src_open(const char *path)
{
    level = 0;
    if (!sys_fopen(path, "w", &output)) {
        output = nullptr;
        msg_fatal_c("FICERROPN", path, "");
    }
    remember(path);
}

int32_t src_open_new(const char *path)
{
    level = 0;
    if (!sys_fopen(path, "wx", &output)) {
        output = nullptr;
        if (errno == EEXIST)
            return 0;
        msg_fatal_c("FICERROPN", path, "");
    }
    remember(path);
    return 1;
}

void src_close()
{
    if (output == nullptr)
        return;
    FILE *closing = output;
    output = nullptr;
    checked_fclose(closing);
    open_path.clear();
}

void src_line(const char *text)
{
    FILE *out = stream("src_line");
    // the indentation, the text and the line's end in one write
    thread_local std::string line;
    line.clear();
    if (text[0] != '#' && level > 0)
        line.append(size_t(level), ' ');
    line += text;
    line += '\n';
    checked_fwrite(out, line.data(), line.size());
}

void src_open_brace()
{
    ++level;
    src_line("{");
    ++level;
}

void src_close_brace()
{
    --level;
    src_line("}");
    --level;
}

void src_else()
{
    src_line("#else");
}

void src_endif()
{
    src_line("#endif");
}

void src_ifdef(const char *name)
{
    checked_fprintf(stream("src_ifdef"), "#ifdef %s\n", name);
}

void src_define(const char *name, const char *value)
{
    checked_fprintf(stream("src_define"), "#define %s %s\n", name, value);
}

void src_undef(const char *name)
{
    checked_fprintf(stream("src_undef"), "#undef %s\n", name);
}

int32_t src_level()
{
    return level;
}
