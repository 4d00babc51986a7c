// Include directives and the walk of include trees.
#include "includes.h"

#include "analyser_setup.h"
#include "checked_files.h"
#include "decl_iface.h"
#include "dispatch.h"
#include "filenames.h"
#include "generation.h"
#include "messages.h"
#include "name_lists.h"
#include "output.h"
#include "script_input.h"
#include "statements.h"
#include "sysio.h"
#include "textutil.h"
#include "trace_records.h"
#include "ut_library.h"

#include <cstring>
#include <set>
#include <unordered_set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

std::string current_include_file;

bool readable_regular(const std::string &path)
{
    struct stat status;
    return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           access(path.c_str(), R_OK) == 0;
}

// A name that cannot stand between the double quotes of an include line.
bool unfit_name(const std::string &name) { return name.find_first_of("\"\n\r") != std::string::npos; }

std::string file_name_of(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The lines of a file to scan: all of them, or for a script only its
// native lines without their mark.
bool file_lines(const std::string &path, bool script, std::vector<std::string> &lines)
{
    if (!readable_regular(path))
        return false;
    FILE *stream = nullptr;
    if (!file_open_read_silent(path.c_str(), &stream))
        return false;
    std::string line;
    while (file_read_line(path.c_str(), stream, line)) {
        // A script's other lines stand as empty ones: each line keeps its
        // number for the messages.
        if (!script)
            lines.push_back(line);
        else if (!line.empty() && (line[0] == '#' || line[0] == '@'))
            lines.push_back(line.substr(1));
        else
            lines.emplace_back();
    }
    file_close(path.c_str(), stream, 0);
    return true;
}

} // namespace

std::string resolve_include_name(const char *name)
{
    const std::string n = name ? name : "";
    if (n.empty())
        return "";
    if (readable_regular(n))
        return n;
    if (n[0] == '/')
        return "";
    for (const name_node *d = ut_lib().settings.include_directories; d; d = d->next) {
        const std::string directory = ribbon_text_default(d->text);
        std::vector<char> absolute(FILE_NAME_SIZE);
        path_absolute(absolute.data(), directory.c_str(), absolute.size());
        const std::string base = absolute[0] ? std::string(absolute.data()) : directory;
        const std::string path = base + "/" + n;
        if (readable_regular(path))
            return path;
    }
    return "";
}

const char *current_include_file_name() { return current_include_file.c_str(); }

int32_t is_c_include_line(const char *line)
{
    const char *p = line ? line : "";
    if (*p != '#')
        return 0;
    ++p;
    while (*p == ' ' || *p == '\t')
        ++p;
    return strncmp(p, "include", 7) == 0 ? 1 : 0;
}

int32_t c_include_name(const char *line, std::string &name)
{
    name.clear();
    const std::string text = line ? line : "";
    const size_t at = text.find("include");
    const size_t open = at == std::string::npos ? at : text.find_first_of("\"<", at + 7);
    const size_t close = open == std::string::npos ? open : text.find_first_of("\">", open + 1);
    if (close != std::string::npos)
        name = str_trimmed(text.substr(open + 1, close - open - 1));
    if (name.empty()) {
        emit_warning_c("INC_NVIDE", current_include_file.c_str());
        return 0;
    }
    return 1;
}

int32_t is_include_line(const char *line)
{
    return is_c_include_line(line) || is_include_ptu_line(line) || is_include_code_line(line) ? 1 : 0;
}

int32_t include_line_name(const char *line, std::string &name)
{
    if (is_c_include_line(line) && c_include_name(line, name))
        return 1;
    return include_line_code_name(line, name) && !name.empty() ? 1 : 0;
}

void include_record_write(const char *name, const char *including_file)
{
    const std::string n = name ? name : "";
    std::string text = n;
    if (text.size() < 25)
        text.append(25 - text.size(), ' ');
    text += " / ";
    std::string path;
    if (readable_regular(n)) {
        std::vector<char> absolute(FILE_NAME_SIZE);
        path_absolute(absolute.data(), n.c_str(), absolute.size());
        path = absolute.data();
    }
    if (path.empty())
        path = resolve_include_name(n.c_str());
    text += path.empty() ? std::string(34, '-') : path;
    if (text.size() < 85)
        text.append(85 - text.size(), ' ');
    text += " / " + file_name_of(including_file ? including_file : "");
    tdc_write_numbered('I', text);
}

namespace {

// The version found in source files, kept for the whole run.
struct version_state {
    bool found = false;
    std::string text;   // upper case
    std::string copy;   // named by NUVER_DBL
} version;

std::string upper_text(std::string text)
{
    str_upper(text.data());
    return text;
}

// The names of the included-file list, for lookups that do not walk it.
std::unordered_set<std::string> listed_names()
{
    std::unordered_set<std::string> names;
    include_list_rewind();
    for (const include_list_entry *e = include_list_next(); e; e = include_list_next())
        names.insert(e->name);
    return names;
}

// The directives of the lines of a file: each gets its I record; a name met
// before in the included-file list (whose names are `listed`) is reported,
// a new one is added to it (and to the names still to walk, when given). A
// source file's lines are also searched for the version pattern.
void scan_lines(const std::string &path, const std::vector<std::string> &lines, int32_t kind, const char *pattern,
                std::unordered_set<std::string> &listed, std::vector<std::string> *to_walk)
{
    current_include_file = path;
    const bool versions = kind == F_SOURCE && pattern && *pattern;
    // The messages of a directive stand at its own file and line.
    const message_position_kept position;
    set_current_file(path.c_str());
    int32_t number = 0;
    for (const std::string &line : lines) {
        set_current_line(++number);
        std::string included;
        if (is_include_line(line.c_str()) && include_line_name(line.c_str(), included)) {
            include_record_write(included.c_str(), path.c_str());
            if (!listed.insert(included).second) {
                emit_warning_c("FICDEJAPR", included.c_str());
            } else {
                include_list_add(included.c_str());
                if (to_walk)
                    to_walk->push_back(included);
            }
        }
        if (versions && line_has_pattern(line.c_str(), pattern)) {
            if (version.found)
                emit_warning_c("NUVER_DBL", version.copy.c_str());
            else
                version_extract(line.c_str(), pattern);
        }
    }
}

} // namespace

int32_t line_has_pattern(const char *line, const char *pattern)
{
    if (!pattern || !*pattern)
        return 1;
    return upper_text(line ? line : "").find(upper_text(pattern)) != std::string::npos ? 1 : 0;
}

void version_extract(const char *line, const char *pattern)
{
    const std::string text = upper_text(line ? line : "");
    const std::string wanted = upper_text(pattern ? pattern : "");
    const size_t at = text.find(wanted);
    if (at == std::string::npos)
        return;
    const size_t after = at + wanted.size();
    const size_t first = text.find_first_of("\"'", after);
    if (first == std::string::npos)
        return;
    const size_t second = text.find(text[first], first + 1);
    if (second == std::string::npos)
        return;
    version.text = text.substr(first + 1, second - first - 1);
    version.copy = version.text;
    version.found = true;
}

const std::string &version_text() { return version.text; }

void TRAITE_INCVERS(const char *name, int32_t kind, const char *pattern, std::string &version_out, int32_t language)
{
    const std::string own = name ? name : "";
    if (language_analysed(language)) {
        // Only a source file's version is sought; its directives join the
        // included-file list as it stands.
        std::vector<std::string> lines;
        if (kind == F_SOURCE && pattern && *pattern) {
            std::unordered_set<std::string> listed = listed_names();
            if (file_lines(own, false, lines))
                scan_lines(own, lines, F_SOURCE, pattern, listed, nullptr);
            current_include_file.clear();
            version_out = version.text;
        }
        return;
    }
    if (kind < 0 || kind > 2)
        emit_internal_cleanup("ERRINTFCT", "TRAITE_INCVERS / type enum fic inconnu");
    include_list_free();
    std::set<std::pair<dev_t, ino_t>> walked;
    std::vector<std::string> pending{own};   // the file itself first, with its kind
    std::unordered_set<std::string> listed{own};
    include_list_add(own.c_str());
    for (size_t next = 0; next < pending.size(); ++next) {
        const bool first = next == 0;
        const std::string path = first && kind != F_INC ? pending[next] : resolve_include_name(pending[next].c_str());
        struct stat status;
        if (path.empty() || stat(path.c_str(), &status) != 0)
            continue;
        // Each file is walked once, whatever the spelling of its name.
        if (!walked.insert({status.st_dev, status.st_ino}).second)
            continue;
        std::vector<std::string> lines;
        if (!file_lines(path, first && kind == F_PTU, lines))
            continue;
        scan_lines(path, lines, first ? kind : int32_t(F_INC), pattern, listed, &pending);
    }
    include_list_free();
    current_include_file.clear();
    version_out = version.text;
}

int32_t gene_inclure_code(const char *name, int32_t language)
{
    const std::string n = name ? name : "";
    const std::string path = unfit_name(n) ? std::string() : resolve_include_name(n.c_str());
    FILE *stream = nullptr;
    const bool opened = !path.empty() && file_open_read_silent(path.c_str(), &stream);
    if (!opened) {
        emit_error_c("FICINCINC", n.c_str());
    } else {
        // Lines are copied whole, however long.
        std::string line;
        while (file_read_line(path.c_str(), stream, line))
            out_write_line(line);
        file_close(path.c_str(), stream, 0);
    }
    // The directive joins the pending code, which the next statement runs
    // through the preprocessor once: its text preprocessed here would be
    // preprocessed again there, the macros it defines applied to itself.
    if (!path.empty() && language_analysed(language))
        pending_code_append(("#include \"" + path + "\"\n").c_str());
    return opened ? 1 : 0;
}

int32_t include_push_file(const char *name, int32_t)
{
    const std::string n = name ? name : "";
    const std::string path = unfit_name(n) ? std::string() : resolve_include_name(n.c_str());
    if (path.empty() || !input_push_file(path.c_str())) {
        emit_error_c("FICINCINC", path.empty() ? n.c_str() : path.c_str());
        return 0;
    }
    return 1;
}

void includes_reset()
{
    current_include_file.clear();
    version = version_state();
}
