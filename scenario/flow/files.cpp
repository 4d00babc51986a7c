// Script files: opening the script and its includes, the include stack, the
// characters handed to the scanner, and the file table with each file's
// identity (checksum, identity sum, number).
#include "reader.h"

#include "filenames.h"
#include "messages.h"
#include "run_files.h"
#include "sysio.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

bool scr_no_continuation = false;

namespace {

// One file being read: its whole text, the read position, the character
// looked at after a line end and given back, and its identity on disk.
struct source_file {
    std::string data;
    size_t position = 0;
    int given_back = -1;
    dev_t device = 0;
    ino_t inode = 0;
    int32_t line = 1;            // line to resume at, while it is below the top
    script_file *record = nullptr;
};

struct identity_entry {
    uint32_t number;
    uint32_t identity;
    uint32_t checksum16;
};

std::unique_ptr<source_file> current;
std::vector<std::unique_ptr<source_file>> include_stack;
std::vector<identity_entry> identity_table;
opt_name_list *include_dirs = nullptr;
int32_t keep_comments = 1;
script_file *file_table = nullptr;

// Opens a regular file and reads all of it. Directories, FIFOs and devices
// are refused without reading or waiting on them.
bool load_file(const std::string &path, source_file &out)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    std::string data;
    char block[65536];
    for (;;) {
        const ssize_t n = read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            close(fd);
            return false;
        }
        if (n == 0)
            break;
        data.append(block, size_t(n));
    }
    close(fd);
    run_input_opened(path.c_str(), st);
    out.data = std::move(data);
    out.device = st.st_dev;
    out.inode = st.st_ino;
    return true;
}

std::string working_directory()
{
    // The buffer grows until the whole directory fits.
    std::vector<char> buffer(4096);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            msg_emit(MSG_INTERNAL, "SIZBUFOVL", QString(), scr_current_name(), scr_line);
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

char *owned(const std::string &text)
{
    char *copy = static_cast<char *>(mem_malloc(text.size() + 1));
    memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Size, checksum, absolute directory, base name, identity sum and number.
void file_identity(const source_file &source, script_file *record)
{
    const char *name = record->name;
    record->size = source.data.size();
    record->checksum = checksum16_buffer(0, source.data.data(), source.data.size(), 0, -1);
    record->checksum16 = record->checksum & 0xFFFFu;

    const char *slash = strrchr(name, '/');
    std::string directory;
    if (!slash) {
        directory = working_directory();
    } else {
        // Built by appending: the optimiser's overlap analysis of a joined
        // temporary gives a false -Wrestrict warning.
        if (slash == name) {
            directory = "/";
        } else if (name[0] == '/') {
            directory.assign(name, size_t(slash - name));
        } else {
            directory = working_directory();
            directory += '/';
            directory.append(name, size_t(slash - name));
        }
    }
    record->absolute_directory = owned(directory);
    record->base_name = owned(slash ? slash + 1 : name);

    uint32_t identity = 0;
    for (const char c : directory)
        identity += uint32_t(int32_t(static_cast<signed char>(c)) - 32);
    identity += uint32_t(record->size);
    record->identity = identity;

    for (size_t i = 0; i < identity_table.size(); ++i) {
        if (identity_table[i].identity == identity && identity_table[i].checksum16 == record->checksum16) {
            record->number = uint32_t(i + 1);
            return;
        }
    }
    if (identity_table.size() >= size_t(SCRIPT_MAX_FILES))
        scr_emit(MSG_FATAL, "INCLOVFLW", nullptr);
    identity_table.push_back({uint32_t(identity_table.size()), identity, record->checksum16});
    record->number = uint32_t(identity_table.size());
}

script_file *new_record(const std::string &name)
{
    auto *record = static_cast<script_file *>(mem_calloc(1, sizeof(script_file)));
    record->name = owned(name);
    return record;
}

int next_raw(source_file &source)
{
    if (source.given_back >= 0) {
        const int c = source.given_back;
        source.given_back = -1;
        return c;
    }
    if (source.position < source.data.size())
        return static_cast<unsigned char>(source.data[source.position++]);
    return -1;
}

// The character `ahead` places on (0: the next one), or -1.
int peek_raw(const source_file &source, size_t ahead)
{
    if (source.given_back >= 0) {
        if (ahead == 0)
            return source.given_back;
        --ahead;
    }
    const size_t at = source.position + ahead;
    return at < source.data.size() ? static_cast<unsigned char>(source.data[at]) : -1;
}

bool same_file(const source_file &a, const source_file &b)
{
    return a.device == b.device && a.inode == b.inode;
}

} // namespace

int scr_read_char()
{
    if (!current)
        return -1;
    const int c = next_raw(*current);
    if (c == '\n' && !scr_no_continuation) {
        // A line beginning with '&' continues the one before it; its line
        // end still counts.
        const int next = next_raw(*current);
        if (next == '&') {
            ++scr_line;
            return next_raw(*current);
        }
        current->given_back = next;
    }
    return c;
}

size_t scr_read_block(char *buffer, size_t size)
{
    size_t n = 0;
    while (current && n < size) {
        const int next = peek_raw(*current, 0);
        if (next < 0)
            break;
        if (next == '\n' && n > 0 && peek_raw(*current, 1) == '&')
            break;
        const int c = scr_read_char();
        if (c < 0)
            break;
        buffer[n++] = char(c);
    }
    return n;
}

const char *scr_current_name() { return current && current->record ? current->record->name : ""; }
uint32_t scr_current_number() { return current && current->record ? current->record->number : 0; }
int32_t scr_keep_comments_flag() { return keep_comments; }

void scr_push_include(script_node *string_node)
{
    // The string keeps its quotes.
    std::string name;
    if (string_node && string_node->text) {
        const size_t n = strlen(string_node->text);
        if (n >= 2)
            name.assign(string_node->text + 1, n - 2);
    }

    auto opened = std::make_unique<source_file>();
    std::string path = name;
    bool found = load_file(path, *opened);
    for (opt_name_list *dir = include_dirs; !found && dir; dir = dir->next) {
        if (!dir->name)
            continue;
        if (!name.empty() && name[0] == '/')
            path = name;
        else if (name.empty())
            path = dir->name;
        else
            path = std::string(dir->name) + "/" + name;
        found = load_file(path, *opened);
    }
    if (!found)
        scr_emit(MSG_FATAL, "CANNOTOPN", name.c_str());

    // A loop is the same file on disk, however its name is written.
    bool loop = same_file(*opened, *current);
    for (const auto &frame : include_stack)
        loop = loop || same_file(*opened, *frame);
    if (loop)
        scr_emit(MSG_FATAL, "INCLOOPDT", nullptr);

    script_file *record = new_record(path);
    file_identity(*opened, record);
    record->next = file_table;
    file_table = record;
    opened->record = record;

    current->line = scr_line;
    include_stack.push_back(std::move(current));
    current = std::move(opened);
    scr_line = 1;
    scr_scan_push_buffer();
}

int scr_pop_include()
{
    if (include_stack.empty())
        return 1;
    scr_scan_pop_buffer();
    current = std::move(include_stack.back());
    include_stack.pop_back();
    scr_line = current->line;
    return 0;
}

void scr_begin_reading(const char *script_name, opt_name_list *dirs, int32_t keep)
{
    keep_comments = keep;
    const std::string name = script_name ? script_name : "";
    auto script = std::make_unique<source_file>();
    if (!load_file(name, *script))
        msg_fatal("FICNOTOPN", QString::fromLocal8Bit(name.c_str()), QString());
    include_dirs = dirs;
    include_stack.clear();
    identity_table.clear();
    scr_no_continuation = false;

    script_file *record = new_record(name);
    current = std::move(script);
    current->record = record;
    file_table = record;
    file_identity(*current, record);

    scr_scan_start();
    scr_scan_push_buffer();
}

script_result scr_end_reading(script_node *root)
{
    scr_scan_finish();
    script_result result;
    result.style = scr_scan_style();
    result.root = root;
    if (root && root->child3) {
        // Everything outside a named scenario becomes the body of one
        // unnamed outermost scenario.
        script_node *items = root->child3;
        script_node *name_node = scr_new_node(NODE_IDENT, nullptr, nullptr, nullptr, "");
        script_node *empty = scr_new_node(NODE_EMPTY, nullptr, nullptr, nullptr, nullptr);
        script_node *rest = scr_new_node(NODE_SCENARIO_REST, nullptr, empty, items, nullptr);
        script_node *outer = scr_new_node(NODE_SCENARIO, name_node, rest, nullptr, nullptr);
        root->child3 = scr_new_node(NODE_SCENARIO_ITEMS, outer, nullptr, nullptr, nullptr);
    }
    // The parse may end inside an include (a syntax error at its end).
    include_stack.clear();
    current.reset();
    result.files = file_table;
    return result;
}

script_result scr_parse_script(const char *script_name, opt_name_list *dirs, int32_t keep)
{
    scr_begin_reading(script_name, dirs, keep);
    (void)scr_yacc_parse();
    return scr_end_reading(scr_root);
}

void scr_free_file_table(script_file *head)
{
    while (head) {
        script_file *next = head->next;
        mem_free(head->name);
        mem_free(head->absolute_directory);
        mem_free(head->base_name);
        mem_free(head);
        head = next;
    }
}
