// Script input: frames of open script files, the include and source inputs.
#include "script_input.h"

#include "checked_files.h"
#include "messages.h"
#include "output.h"
#include "trace_records.h"
#include "ut_library.h"

#include <sys/stat.h>

namespace {

ut_input_state &input()
{
    return ut_lib().input;
}

// The returned pointer may point into spare, which receives the number of a kind outside the
// table, so spare has to live as long as the word is used.
const char *kind_word(int32_t kind, std::string &spare)
{
    static const char *const words[] = {"F_INC", "F_SOURCE", "F_PTU"};
    if (kind >= 0 && kind <= 2)
        return words[kind];
    spare = std::to_string(kind);
    return spare.c_str();
}

const char *action_word(int32_t action, std::string &spare)
{
    static const char *const words[] = {"A_OUVRIR", "A_OUVRIR_ECR", "A_FERMER_SAUV", "A_FERMER_DEL", "A_RESETER"};
    if (action >= 0 && action <= 4)
        return words[action];
    spare = std::to_string(action);
    return spare.c_str();
}

// Being noreturn, it lets a branch that ends in it go without a return or break: in MAJ_FIC no
// case runs on into the next one through a misuse.
[[noreturn]] void misuse(const std::string &text)
{
    emit_internal_cleanup("ERRINTFCT", text.c_str());
}

void message_position(const std::string &path, int32_t line)
{
    set_current_file(path.c_str());
    set_current_line(line);
}

// Whether a file is one of the open scripts: the same path, or the same
// file (device and inode) under another path.
bool already_open(const char *path)
{
    struct stat status;
    // When stat fails, known is false and only the path text is compared.
    const bool known = stat(path, &status) == 0;
    for (const open_script_name &n : input().open_names) {
        // A closed script keeps its entry with open cleared, so the same file can be opened again
        // later.
        if (!n.open)
            continue;
        if (n.path == path)
            return true;
        if (known && n.device == status.st_dev && n.inode == status.st_ino)
            return true;
    }
    return false;
}

} // namespace

int32_t input_push_file(const char *path)
{
    ut_input_state &in = input();
    const std::string name = path ? path : "";
    // The test comes before any change to the input state, so a refused file leaves the current
    // script, its frame and its position as they were.
    if (already_open(name.c_str())) {
        emit_error_c("LIGNTRAIT", name.c_str());
        return 0;
    }
    // Taken before the new frame is linked in: with a frame already present the file is an
    // included one, which gets a file number.
    const bool included = in.frame != nullptr;
    in.path = name;
    in.stream = nullptr;
    in.open = file_open_read(name.c_str(), &in.stream);

    open_script_name entry;
    entry.path = name;
    entry.open = true;
    struct stat status;
    if (fstat(fileno(in.stream), &status) == 0) {
        entry.device = status.st_dev;
        entry.inode = status.st_ino;
    }
    in.open_names.push_back(entry);

    auto *frame = new input_file_frame;
    frame->path = name;
    frame->stream = in.stream;
    frame->line = 0;
    frame->previous = in.frame;
    if (included)
        frame->file_number = tdc_write_included_file(name.c_str());
    if (!in.frame)
        out_temp_names_make();
    else
        in.frame->line = get_current_line();
    in.frame = frame;
    message_position(name, 0);
    return 1;
}

// Brings back only the including frame. The current path and stream still have to be set from it
// by input_pop_file before reading goes on.
void input_close_current()
{
    ut_input_state &in = input();
    if (!in.open)
        return;
    // Searched from the newest entry back, and only an entry still open matches, so an older
    // closed entry is passed over.
    for (auto it = in.open_names.rbegin(); it != in.open_names.rend(); ++it)
        if (it->open && it->path == in.path) {
            it->open = false;
            it->path.clear();
            break;
        }
    // The local copy is needed after in.stream is cleared, both for the close and to recognise the
    // frame that belongs to this stream.
    FILE *stream = in.stream;
    in.stream = nullptr;
    in.open = 0;
    file_close(in.path.c_str(), stream, 0);
    // The frame of the closed file gives way to the including file's.
    if (in.frame && in.frame->stream == stream) {
        input_file_frame *closed = in.frame;
        in.frame = closed->previous;
        delete closed;
    }
}

// Removes no frame, despite the name: it loads the frame on top, which input_close_current has
// left there. Without a frame the current input stays as it is.
void input_pop_file()
{
    ut_input_state &in = input();
    if (!in.frame)
        return;
    in.path = in.frame->path;
    in.stream = in.frame->stream;
    in.open = in.stream ? 1 : 0;
    message_position(in.frame->path, in.frame->line);
}

int32_t script_read_line(std::string &line)
{
    ut_input_state &in = input();
    // The end of an included file restores the position only. The file stays open and its frame
    // stays on top until input_close_current.
    if (!file_read_line(in.path.c_str(), in.stream, line)) {
        // Back to the line of the include statement in the including file.
        if (in.frame && in.frame->previous)
            message_position(in.frame->previous->path, in.frame->previous->line);
        return 0;
    }
    set_current_line(get_current_line() + 1);
    return 1;
}

int32_t script_read_marked_line(std::string &text)
{
    std::string line;
    // Skipped lines still go through script_read_line, so the line number counts them too. "#abc"
    // on the third line gives "abc" with the position at 3.
    while (script_read_line(line)) {
        if (!line.empty() && (line[0] == '#' || line[0] == '@')) {
            text = line.substr(1);
            return 1;
        }
    }
    text.clear();
    return 0;
}

int32_t input_read_line(int32_t kind, std::string &line)
{
    ut_input_state &in = input();
    switch (kind) {
    case F_INC:
    case F_SOURCE: {
        const bool inc = kind == F_INC;
        if (!file_read_line((inc ? in.inc_path : in.source_path).c_str(), inc ? in.inc_stream : in.source_stream,
                            line))
            return 0;
        // Both inputs advance the same message line counter as the script. Unlike the script, they
        // do not move the position back at their end.
        set_current_line(get_current_line() + 1);
        return 1;
    }
    case F_PTU:
        return script_read_marked_line(line);
    default: {
        std::string spare;
        misuse(std::string("MAJ_FIC / ") + kind_word(kind, spare) + " : type enum fic inconnu");
    }
    }
}

int32_t MAJ_FIC(int32_t action, int32_t kind, const char *path)
{
    ut_input_state &in = input();
    const std::string name = path ? path : "";
    std::string spare;
    const std::string unknown_kind =
        std::string("MAJ_FIC / ") + kind_word(kind, spare) + " : type enum fic inconnu, ou operation interdite ";
    switch (action) {
    case A_OUVRIR: {
        int32_t result;
        // An input opened again is closed first.
        if (kind == F_INC && in.inc_open)
            MAJ_FIC(A_FERMER_SAUV, F_INC, in.inc_path.c_str());
        if (kind == F_SOURCE && in.source_open)
            MAJ_FIC(A_FERMER_SAUV, F_SOURCE, in.source_path.c_str());
        if (kind == F_INC) {
            in.inc_path = name;
            result = file_open_read_silent(name.c_str(), &in.inc_stream);
            in.inc_open = result;
        } else if (kind == F_SOURCE) {
            in.source_path = name;
            result = file_open_read(name.c_str(), &in.source_stream);
            in.source_open = result;
        } else {
            misuse(unknown_kind);
        }
        message_position(name, 0);
        return result;
    }
    case A_OUVRIR_ECR:
        if (kind == F_INC)
            misuse("MAJ_FIC / ouvert. en ecr. interdite sur inc");
        if (kind == F_SOURCE)
            misuse("MAJ_FIC / ouvert. en ecr. interdite sur source");
        misuse(unknown_kind);
    case A_FERMER_SAUV:
        if (kind == F_INC || kind == F_SOURCE) {
            const bool inc = kind == F_INC;
            FILE *&stream = inc ? in.inc_stream : in.source_stream;
            int32_t &open = inc ? in.inc_open : in.source_open;
            // The references select one input's fields, which are cleared before file_close is
            // called. An input that is not open hands over a null stream, and the answer is still
            // 1.
            FILE *closing = open ? stream : nullptr;
            stream = nullptr;
            open = 0;
            file_close((inc ? in.inc_path : in.source_path).c_str(), closing, 0);
            return 1;
        }
        misuse(unknown_kind);
    case A_FERMER_DEL:
        if (kind == F_INC)
            misuse("MAJ_FIC / fermeture + delete interdite sur inc");
        if (kind == F_SOURCE)
            misuse("MAJ_FIC / fermeture + delete interdite sur source");
        misuse(unknown_kind);
    case A_RESETER: {
        FILE *stream = nullptr;
        if (kind == F_INC)
            stream = in.inc_stream;
        else if (kind == F_SOURCE)
            stream = in.source_stream;
        else if (kind == F_PTU)
            stream = in.stream;
        else
            misuse(unknown_kind);
        const int32_t result = file_rewind(name.c_str(), stream);
        message_position(name, 0);
        return result;
    }
    default: {
        std::string action_spare;
        misuse(std::string("MAJ_FIC / ") + action_word(action, action_spare) + " : action demandee inconnue");
    }
    }
}
