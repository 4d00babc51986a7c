// The trace description: for each script file its section with the file's
// identity and the traceable events written in it, numbered from 3; the
// event numbers are stored in the model for the driver's trace calls.
#include "desc_line.h"
#include "messages.h"
#include "model.h"
#include "sysio.h"
#include "writers.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

const char *const TSF_CONTEXT = "TsfGen context";

// The result is UTF-8, as toStdString gives it, and must go out through append_quoted_utf8, not
// through append_quoted like the texts from the script.
std::string translated(const char *source) { return msg_translate(TSF_CONTEXT, source, nullptr).toStdString(); }

// Writes one section per script file. The whole model is walked again for each section, and an
// entry adds lines only if it was written in that file. An event consists of an ST and an LK line
// followed by a TX or MS line with its number; the number comes from counter_, which the caller
// must advance.
class tsf_writer {
public:
    tsf_writer() : out_(DESC_QUOTE_DOUBLE, true, true) {}

    desc_line_writer out_;

    void line(const char *text)
    {
        out_.append(text);
        out_.flush_line();
    }
    void tagged_number(const char *tag, int64_t value)
    {
        out_.append(tag);
        out_.append_number(value);
        out_.flush_line();
    }
    // "TX n "text"" or "MS n "text"".
    void numbered_text(const char *tag, int64_t number, const char *text)
    {
        out_.append(tag);
        out_.append_number(number);
        out_.append_char(' ');
        out_.append_quoted(text);
        out_.flush_line();
    }
    void numbered_translation(const char *tag, int64_t number, const std::string &utf8)
    {
        out_.append(tag);
        out_.append_number(number);
        out_.append_char(' ');
        out_.append_quoted_utf8(utf8);
        out_.flush_line();
    }
    // Writes only the kind and the line. The caller has to add the numbered text line directly
    // afterwards to complete the event.
    void event(int32_t kind, uint32_t line_number)
    {
        tagged_number("ST ", kind);
        tagged_number("LK ", line_number);
    }

    void system_section()
    {
        line("DB \"Tarnel-Tracer\"");
        line("ID 1 1");
        out_.append("IN \"Sut\" 1 ");
        out_.append_quoted_utf8(translated("System under test"));
        out_.flush_line();
        line("ED");
    }

    void file_header(const script_file *file, const char *date)
    {
        line("DB \"Tarnel-Tracer\"");
        int64_t stamp = sys_getpid();
        // Folds the date into the stamp as the sum of each character's code minus 32. With process
        // number 1000, the date text 12 adds 17 and 18, and a checksum of 5 makes 1040. The cast
        // to signed char gives the same sum whether plain char is signed or not.
        for (const char *c = date ? date : ""; *c; ++c)
            stamp += int32_t(static_cast<signed char>(*c)) - 32;
        stamp += file->checksum16;
        out_.append("ID ");
        out_.append_number(file->identity);
        out_.append_char(' ');
        out_.append_number(stamp);
        out_.flush_line();
        const std::string path = std::string(file->absolute_directory ? file->absolute_directory : "") + "/" +
                                 (file->base_name ? file->base_name : "");
        out_.append("SO ");
        out_.append_quoted(path);
        out_.append(" 0000 \"txt\"");
        out_.flush_line();
        out_.append("IN \"File\" 1 ");
        out_.append_quoted(file->base_name ? file->base_name : "");
        out_.flush_line();
        line("SI 1");
        // The instances in the head take numbers 1 and 2, which is why counter_ starts at 3.
        out_.append("IN \"Brenwick\" 2 ");
        out_.append_quoted_utf8(translated("default tester"));
        out_.flush_line();
    }

    // The events of the model written in the file `current`.
    void entries(model_scope *root, const char *current)
    {
        const std::string end_waittil =
            fill_placeholders(msg_translate(TSF_CONTEXT, "END %1", nullptr), {QStringLiteral("WAITTIL")})
                .toStdString();
        // Holds the next entry to visit of each open list. Used up lists are removed at once, so
        // no element is null.
        std::vector<model_entry *> stack;
        if (root && root->first)
            stack.push_back(root->first);
        auto enter = [&stack](model_scope *scope) {
            if (scope && scope->first)
                stack.push_back(scope->first);
        };
        while (!stack.empty()) {
            model_entry *entry = stack.back();
            // The list is moved on before the entry is handled, because entering a scope pushes on
            // top of it. The inner scope is then finished before the next sibling.
            if (entry->next)
                stack.back() = entry->next;
            else
                stack.pop_back();
            out_.set_entry(entry);
            // Decides only whether lines are written. Inner scopes are entered regardless, since
            // their entries may come from a different file than the enclosing one.
            const bool here = entry->file_name && current && strcmp(entry->file_name, current) == 0;
            model_descriptor *desc = entry->descriptor;
            switch (entry->kind) {
            case ENTRY_SCENARIO: {
                auto &d = desc->as<desc_scenario>();
                // An unnamed scenario gets no events, but its body is still walked.
                if (here && entry->name && !entry->name->empty()) {
                    event(390, entry->line);
                    numbered_text("TX ", counter_, entry->name->c_str());
                    // The end event is written right after the begin event, before those of the
                    // body, since end_line is already known. From counter 3, begin is 3 and end is
                    // 4, the model stores 3, and the body starts at 5.
                    event(393, d.end_line);
                    numbered_text("TX ", counter_ + 1, entry->name->c_str());
                    d.event = counter_;
                    counter_ += 2;
                }
                enter(desc->scope);
                break;
            }
            case ENTRY_PROCEDURE:
                if (desc->as<desc_procedure>().called)
                    enter(desc->scope);
                break;
            case ENTRY_WAITTIL:
                if (here) {
                    event(433, entry->line);
                    numbered_text("TX ", counter_, "WAITTIL");
                    event(380, entry->line);
                    numbered_text("MS ", counter_ + 1, "...");
                    event(433, entry->line);
                    numbered_translation("TX ", counter_ + 2, end_waittil);
                    // Three numbers are used, and the middle one, of the MS line, is stored.
                    // Starting from 7 the events are 7, 8 and 9, the model gets 8, and the counter
                    // goes to 10.
                    desc->as<desc_waittil>().event = counter_ + 1;
                    counter_ += 3;
                }
                break;
            case ENTRY_WHILE:
            case ENTRY_CASE:
                enter(desc->scope);
                break;
            case ENTRY_IF:
                // Entered last, walked first: the THEN part before the ELSE part.
                enter(desc->as<desc_if>().else_scope);
                enter(desc->scope);
                break;
            case ENTRY_WHEN_BRANCH:
                enter(desc->as<desc_when_branch>().statements);
                break;
            case ENTRY_INITIALIZATION:
            case ENTRY_TERMINATION:
            case ENTRY_EXCEPTION: {
                const int32_t kind = entry->kind == ENTRY_INITIALIZATION ? 400 : entry->kind == ENTRY_TERMINATION ? 410 : 420;
                const char *word = entry->kind == ENTRY_INITIALIZATION ? "INITIALIZATION"
                                   : entry->kind == ENTRY_TERMINATION  ? "TERMINATION"
                                                                       : "EXCEPTION";
                auto &d = desc->as<desc_block>();
                if (here) {
                    event(kind, entry->line);
                    numbered_text("TX ", counter_, word);
                    // The pair shares kind and text and differs in number and line: the first uses
                    // the entry's line, this one the line kept in the descriptor. Only the first
                    // number is stored.
                    event(kind, d.line);
                    numbered_text("TX ", counter_ + 1, word);
                    d.event = counter_;
                    counter_ += 2;
                }
                enter(desc->scope);
                break;
            }
            case ENTRY_RENDEZVOUS:
                if (here) {
                    event(310, entry->line);
                    numbered_text("TX ", counter_, model_c_str(entry->name) ? model_c_str(entry->name) : "");
                    desc->as<desc_rendezvous>().event = counter_;
                    ++counter_;
                }
                break;
            case ENTRY_SEND:
                if (here) {
                    auto &d = desc->as<desc_send>();
                    const char *name = d.message_variable ? model_c_str(d.message_variable->name) : nullptr;
                    event(383, entry->line);
                    numbered_text("MS ", counter_, name ? name : "");
                    d.event = counter_;
                    ++counter_;
                }
                break;
            // Not tied to the current file, so every section lists the instances the walk meets.
            // Each takes a number from the same counter as the events and so shifts the ones after
            // it.
            case ENTRY_INSTANCE:
                line("SI 1");
                out_.append("IN \"Brenwick\" ");
                out_.append_number(counter_);
                out_.append_char(' ');
                out_.append_quoted(model_c_str(entry->name) ? model_c_str(entry->name) : "");
                out_.flush_line();
                ++counter_;
                break;
            case ENTRY_INTERSEND:
            case ENTRY_INTERRECV:
                if (here) {
                    event(383, entry->line);
                    numbered_text("MS ", counter_, "...");
                    // Both kinds write the same lines; only the descriptor type that receives the
                    // number differs, and asking for the wrong one would not match the entry.
                    if (entry->kind == ENTRY_INTERSEND)
                        desc->as<desc_intersend>().event = counter_;
                    else
                        desc->as<desc_interrecv>().event = counter_;
                    ++counter_;
                }
                break;
            default:
                break;
            }
        }
    }

    // Restarted at 3 for every section, so a number identifies an event only together with its
    // file.
    int32_t counter_ = 3;
};

} // namespace

void tsf_write(const char *trace_name, script_file *files, const char *, int32_t, model_scope *model,
               const char *date)
{
    tsf_writer w;
    w.out_.open(trace_name);
    w.system_section();
    // Sections follow the files' own numbers, not the list order, and the loop ends at the first
    // number no file has. The numbers must therefore run from 1 without a gap: with 1, 2 and 4
    // only two sections are written.
    for (uint32_t k = 1;; ++k) {
        const script_file *file = nullptr;
        for (const script_file *f = files; f && !file; f = f->next)
            if (f->number == k)
                file = f;
        if (!file)
            break;
        w.counter_ = 3;
        // The head lines do not stem from a model entry, so the one left over from the previous
        // section's walk is cleared; the same is done before the closing ED.
        w.out_.set_entry(nullptr);
        w.file_header(file, date);
        w.entries(model, file->name);
        w.out_.set_entry(nullptr);
        w.line("ED");
    }
    w.out_.close();
}
