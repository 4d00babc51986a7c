// The C++ test driver: the generator's entry, the layout of the driver file,
// the declarations before the member functions (message, channel and
// connection types, the driver class ORLIM, its constructor and state reset)
// and the order in which the member writers run.
#include "decl_ops.h"
#include "gen_internal.h"
#include "messages.h"
#include "sem.h"
#include "srcwriter.h"
#include "sysio.h"

#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdarg>
#include <cstring>
#include <set>

// Turns the model into the C++ driver file, with gen holding the options and state that the
// writers share. gen_begin resets that state, then gen_write_driver writes the sections in the
// order a C++ compiler needs them: native declarations, types, the driver class, its members, the
// entry routine. Text passes through one line buffer, which the append functions fill and a flush
// hands to the source writer. The small helpers for names, casts, resets and structures keep no
// state of their own, so the writers can call them wherever their output belongs.
gen_state gen;

namespace {

// The unfinished output line, shared by the append and line functions. Text left here by
// gen_append comes out in front of whatever the next gen_line writes, so a line built in pieces
// must end with a flush.
std::string line_buffer;
// Set by gen_begin and handed out by gen_root. The model belongs to the caller and must outlive
// the generation.
model_scope *root_scope = nullptr;

// Appends a format's text to the line as vsnprintf would write it. The
// driver's formats hold only plain conversions (%s, %c, %d, %u and their
// long forms, %%): they are written here without the C library's format
// machinery, which costs most of the driver's writing on long calls. A
// format with anything else (a flag, a width, a precision, another
// conversion) goes to vsnprintf whole.
bool append_plain(const char *format, va_list args, std::string &out)
{
    // Marks where this format's text begins. The buffer may already hold earlier pieces of the
    // line, which the fallback must not remove.
    const size_t start = out.size();
    const char *p = format;
    for (;;) {
        const char *percent = std::strchr(p, '%');
        if (!percent) {
            out.append(p);
            return true;
        }
        out.append(p, size_t(percent - p));
        p = percent + 1;
        int longs = 0;
        bool size_word = false;
        if (*p == 'z') {
            size_word = true;
            ++p;
        } else {
            // At most two length letters are taken. A third one stays in place as the conversion
            // character and sends the format to vsnprintf.
            while (*p == 'l' && longs < 2) {
                ++longs;
                ++p;
            }
        }
        // The longest 64-bit value takes 20 characters with its sign, so 24 leave room and the
        // result of to_chars needs no error check.
        char digits[24];
        const char conversion = *p++;
        // Inside this switch, continue means the conversion was written and the scan goes on,
        // while break means it is not handled and leads to the rollback below. A format that ends
        // in a lone percent sign takes the default case.
        switch (conversion) {
        case '%':
            if (longs || size_word)
                break;
            out += '%';
            continue;
        case 's': {
            if (longs || size_word)
                break;
            const char *text = va_arg(args, const char *);
            // A null text must not reach append, which would read through it; it is written as
            // "(null)".
            out.append(text ? text : "(null)");
            continue;
        }
        case 'c':
            if (longs || size_word)
                break;
            out += char(va_arg(args, int));
            continue;
        // The type read must match the length letters exactly, because va_arg with another type is
        // undefined: %zd reads a ptrdiff_t, %lld a long long, %ld a long and %d an int.
        case 'd': {
            long long value;
            if (size_word)
                value = (long long)va_arg(args, ptrdiff_t);
            else if (longs == 2)
                value = va_arg(args, long long);
            else if (longs == 1)
                value = va_arg(args, long);
            else
                value = va_arg(args, int);
            out.append(digits, size_t(std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
            continue;
        }
        case 'u': {
            unsigned long long value;
            if (size_word)
                value = va_arg(args, size_t);
            else if (longs == 2)
                value = va_arg(args, unsigned long long);
            else if (longs == 1)
                value = va_arg(args, unsigned long);
            else
                value = va_arg(args, unsigned);
            out.append(digits, size_t(std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
            continue;
        }
        default:
            break;
        }
        out.resize(start);
        return false;
    }
}

// Tries the quick writer first and falls back to vsnprintf. A va_list cannot be read twice, so the
// first two passes work on copies and the last one uses args itself.
void append_v(const char *format, va_list args)
{
    {
        va_list copy;
        va_copy(copy, args);
        const bool done = append_plain(format, copy, line_buffer);
        va_end(copy);
        if (done)
            return;
    }
    va_list copy;
    va_copy(copy, args);
    char small[512];
    // vsnprintf returns the full length even when the text is cut. A result of 511 fits the buffer
    // with its final zero; 512 or more goes to the second pass with a string of the exact size.
    const int n = vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        gen_internal("ERRINTFCT", -1);
    if (size_t(n) < sizeof small) {
        line_buffer.append(small, size_t(n));
        return;
    }
    std::string big(size_t(n) + 1, '\0');
    vsnprintf(big.data(), big.size(), format, args);
    line_buffer.append(big.data(), size_t(n));
}

} // namespace

void gen_append(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    append_v(format, args);
    va_end(args);
}

// Adds the text as it is, without reading percent signs as conversions, so it suits text that
// comes from the script.
void gen_append_text(const std::string &text)
{
    line_buffer += text;
}

// The pointer must not be null: unlike a %s in gen_append, this form has no replacement text for
// it.
void gen_append_text(const char *text)
{
    line_buffer += text;
}

void gen_append_number(uint32_t value)
{
    char digits[16];
    line_buffer.append(digits, size_t(std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
}

// Writes the pending text, even when it is empty, and clears the buffer for the next line.
// gen_empty_line relies on this: it gives a blank line only if nothing is pending.
void gen_flush_line()
{
    src_line(line_buffer.c_str());
    line_buffer.clear();
}

void gen_line(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    append_v(format, args);
    va_end(args);
    gen_flush_line();
}

void gen_text_line(const std::string &text)
{
    line_buffer += text;
    gen_flush_line();
}

void gen_empty_line()
{
    gen_flush_line();
}

void gen_open()
{
    src_open_brace();
}

void gen_close()
{
    src_close_brace();
}

// Appends the cast for a type class, or nothing for a class outside the range.
void gen_append_cast(int32_t type_class)
{
    // The table is indexed by the class value itself, so its order must follow the CLASS_
    // constants. A new class up to CLASS_POINTER needs its entry here at the same position.
    static const char *const casts[] = {"(XVL_T_ENUM) ",   "(XVL_T_CAR) ",  "(XVL_T_INT) ",
                                        "(XVL_T_LONG) ",   "(XVL_T_REAL) ", "(XVL_T_DOUBLE) ",
                                        "(XVL_PT_CAR) ",   "(XVL_PT_CAR) ", "(XVL_PT_VOID) ",
                                        "(XVL_PT_VOID) "};
    if (type_class >= CLASS_ENUM && type_class <= CLASS_POINTER)
        line_buffer += casts[type_class];
}

// As gen_append_cast, but a wide unsigned value gets an unsigned type: int and enum classes become
// XVL_T_UINT, the long class becomes XVL_T_ULONG. Other classes keep their usual cast.
void gen_append_check_cast(int32_t type_class, bool wide_unsigned)
{
    if (wide_unsigned && (type_class == CLASS_INT || type_class == CLASS_ENUM))
        line_buffer += "(XVL_T_UINT) ";
    else if (wide_unsigned && type_class == CLASS_LONG)
        line_buffer += "(XVL_T_ULONG) ";
    else
        gen_append_cast(type_class);
}

// Changes the ending of a check word to its unsigned form, when the value is unsigned and the
// dialect has such words: x_int_c becomes x_uint_c and long_c becomes ulong_c.
std::string gen_unsigned_check_word(const std::string &word, bool wide_unsigned, const gen_dialect &d)
{
    if (!wide_unsigned || !d.unsigned_words)
        return word;
    for (const char *signed_word : {"int_c", "long_c"}) {
        // For a word shorter than the ending this subtraction wraps round, so the length test in
        // the condition must come before at is used.
        const size_t at = word.size() - std::strlen(signed_word);
        // The ending must be the whole word or follow an underscore. In "print_c" the letter
        // before "int_c" is r, so the word stays as it is.
        if (word.size() >= std::strlen(signed_word) && word.compare(at, std::string::npos, signed_word) == 0 &&
            (at == 0 || word[at - 1] == '_'))
            return word.substr(0, at) + "u" + signed_word;
    }
    return word;
}

// A prefix (a cast, an address-of) binds tighter than a binary, conditional
// or comma operator: such a text is written inside parentheses, any other
// (a name, a literal, a postfix or prefix expression) as it stands.
std::string gen_operand(const std::string &text)
{
    const size_t n = text.size();
    int depth = 0;
    // This flag tells a binary operator from a prefix one. In "a - b" the sign follows an operand
    // and the text gets parentheses; in "-b" nothing precedes it and the text stays bare.
    bool operand = false; // the text so far ends with an operand
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        const char next = i + 1 < n ? text[i + 1] : '\0';
        if (c == '"' || c == '\'') {
            // Skips to the closing quote, stepping over escaped characters, so that operators and
            // brackets inside a literal are not counted.
            for (++i; i < n && text[i] != c; ++i)
                if (text[i] == '\\')
                    ++i;
            operand = true;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            --depth;
            // A closed bracket counts as an operand, as in "f(x)" or "a[1]", so an operator after
            // it is a binary one.
            operand = true;
        } else if (depth > 0 || c == ' ' || c == '\t') {
            // Operators inside brackets are already grouped, so "f(a, b)" needs no parentheses. A
            // blank leaves the flag alone, which lets "a + b" be recognized.
            continue;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$') {
            operand = true;
        } else if (c == '.' && std::isdigit(static_cast<unsigned char>(next))) {
            // A point before a digit starts a number such as .5. This test must precede the one
            // for a member access, where the point leaves the operand open.
            operand = true;
        } else if ((c == '-' && next == '>') || (c == ':' && next == ':')) {
            // The arrow and the scope mark are taken as pairs before the operator test, which
            // would otherwise see the minus or colon after a name and wrap "a->b".
            ++i;
            operand = false;
        } else if ((c == '+' || c == '-') && next == c) {
            ++i; // increment or decrement: the operand, if any, stays one
        } else if (c == '.') {
            operand = false;
        } else if (std::strchr("+-*/%<>=&|^?:,!~", c)) {
            if (operand)
                return "(" + text + ")";
        } else {
            operand = false;
        }
    }
    return text;
}

void gen_return(const char *text)
{
    gen_line("return ( %s );", text);
}

// Writes the reaction to a failed step. With XVL_TARNEL_DEBUG the generated member notes the
// failure and goes on; without it the member returns 1 at once. The debug form needs the variable
// written by gen_debug_declaration in the same member.
void gen_debug_stop()
{
    src_ifdef("XVL_TARNEL_DEBUG");
    gen_line("%sdebug_state = %s;", "xvl_", "1");
    src_else();
    gen_return("1");
    src_endif();
}

void gen_debug_declaration()
{
    src_ifdef("XVL_TARNEL_DEBUG");
    gen_line("XVL_T_INT xvl_debug_state = 0;");
    src_endif();
}

// Ends a member that may contain debug stops: the debug form returns the noted state, the other
// form 0, since a failure would already have returned.
void gen_debug_return()
{
    src_ifdef("XVL_TARNEL_DEBUG");
    gen_return("xvl_debug_state");
    src_else();
    gen_return("0");
    src_endif();
}

// Native text goes out through gen_text_line and not as a format, so a percent sign in the user's
// code is kept.
void gen_native_line(const model_entry *entry)
{
    gen_text_line(gen_name(entry));
}

void gen_timer_index(const model_entry *entry)
{
    gen_line("int %s=%u;", gen_name(entry), gen_desc<desc_timer>(entry).number);
}

// The subscript is written as the entry's name, not as a number, so the int of that name from
// gen_timer_index must already be declared in the driver.
void gen_timer_reset(const model_entry *entry)
{
    gen_line("xvl_get_date(&(xvl_timer[%s].timer));", gen_name(entry));
}

// The single test for whether the driver has a trace buffer. Its declaration, set-up, flush and
// release all depend on it, so the answer must not change while a driver is being written.
bool gen_trace_buffer()
{
    return gen.trace > 0 && gen.buffer_size > 0;
}

// A circular trace is left out: for it, gen_driver_entry writes one flush at the end of the run.
bool gen_trace_flush()
{
    return gen.trace >= 1 && gen.buffer_size > 0 && gen.trace != GEN_TRACE_CIRCULAR;
}

void gen_internal(const char *code, long value)
{
    emit_internal(code, QString::number(value));
}

void gen_internal_text(const char *code, const char *text)
{
    emit_internal(code, QString::fromLocal8Bit(text));
}

// Gives an empty text, not null, for a missing entry or name, so the result can go straight into a
// format. The pointer refers to the entry's own string and is valid only as long as that string is
// unchanged.
const char *gen_name(const model_entry *entry)
{
    return entry && entry->name ? entry->name->c_str() : "";
}

model_scope *gen_scope(const model_entry *entry)
{
    return entry && entry->descriptor ? entry->descriptor->scope : nullptr;
}

model_scope *gen_root()
{
    return root_scope;
}

// Reads the used flag of the three kinds tested here. Any other kind gives false, message types
// included, so a caller that wants those must test the kind itself.
bool gen_entry_used(const model_entry *entry)
{
    switch (entry->kind) {
    case ENTRY_MESSAGE_VARIABLE:
        return gen_desc<desc_message_variable>(entry).used != 0;
    case ENTRY_CHANNEL:
        return gen_desc<desc_channel>(entry).used != 0;
    case ENTRY_COMM_TYPE:
        return gen_desc<desc_comm_type>(entry).used != 0;
    default:
        return false;
    }
}

// Writes the structure that holds a message type's reference, minimum and maximum values with
// their states, then an array type with one element per variable. Type foo with three variables
// gives XVL_K_MSG_foo as 3 and XVL_T_MSG_foo as an array of that size.
void gen_message_type_struct(const model_entry *message_type)
{
    const char *m = gen_name(message_type);
    const desc_message_type &type = gen_desc<desc_message_type>(message_type);
    const std::string define = std::string("XVL_K_MSG_") + m;
    src_define(define.c_str(), std::to_string(type.variable_count).c_str());
    gen_line("typedef struct xvl_s_T_MSG_%s", m);
    gen_open();
    gen_line("XVL_T_INT xvl_defNumber;");
    gen_line("%s xvl_MsgRef;", m);
    gen_line("%s xvl_MsgMin;", m);
    gen_line("%s xvl_MsgMax;", m);
    gen_line("XVL_T_INT xvl_state;");
    gen_line("XVL_T_INT xvl_stateok;");
    gen_line("XVL_T_INT xvl_stateko;");
    // Both dimensions are macros that gen_write_driver defines before it writes any type.
    gen_line("XVL_T_INT xvl_state_channel[XVL_K_MAX_COMT][XVL_K_MAX_CHAN];");
    gen_close();
    // This line completes the typedef opened before the brace; without it the structure would have
    // no type name.
    gen_line("XVL_T_%s, *XVL_PT_%s;", m, m);
    gen_line("typedef XVL_T_%s XVL_T_MSG_%s[XVL_K_MSG_%s];", m, m, m);
}

void gen_comm_type_struct(const model_entry *comm_type, const char *id_declarator)
{
    const char *c = gen_name(comm_type);
    const desc_comm_type &comm = gen_desc<desc_comm_type>(comm_type);
    const std::string define = std::string("XVL_K_CHAN_") + c;
    src_define(define.c_str(), std::to_string(comm.channel_count).c_str());
    gen_line("typedef struct xvl_s_T_CHAN_%s", c);
    gen_open();
    // The declarator is the text between type and name. With " *" and no type given, the line
    // becomes "int *xvl_connexionId[XVL_K_ID_SIZE];", an array of pointers.
    gen_line("%s%sxvl_connexionId[XVL_K_ID_SIZE];", comm.id_type ? comm.id_type->c_str() : "int", id_declarator);
    gen_line("XVL_T_INT xvl_numberofId;");
    gen_line("XVL_T_INT xvl_msg[XVL_K_MAX_MSGT];");
    gen_close();
    gen_line("XVL_T_CHAN_%s, *XVL_PT_CHAN_%s;", c, c);
    gen_line("typedef XVL_T_CHAN_%s XVL_T_COMM_%s[XVL_K_CHAN_%s];", c, c, c);
}

// The loop written here uses xvl_i without declaring it, so the surrounding function must do so,
// as the constructor does.
void gen_message_type_reset(const model_entry *message_type)
{
    const char *m = gen_name(message_type);
    gen_line("for (xvl_i=0;xvl_i<XVL_K_MSG_%s;xvl_i++)", m);
    gen_open();
    gen_line("xvl_msg_%s[xvl_i].xvl_defNumber=0;", m);
    gen_close();
}

void gen_comm_type_reset(const model_entry *comm_type)
{
    const char *c = gen_name(comm_type);
    gen_line("for (xvl_i=0;xvl_i<XVL_K_CHAN_%s;xvl_i++)", c);
    gen_open();
    gen_line("xvl_channel_%s[xvl_i].xvl_numberofId = 0;", c);
    gen_close();
}

// Collects the variables declared in the script files, each marked as shared when the model has a
// SHARE entry of the same name. The constructor and the class both walk this list, so they treat
// the same variables in the same order.
std::vector<gen_file_variable> gen_file_variables(model_scope *root, script_file *files)
{
    std::vector<gen_file_variable> out;
    std::set<std::string> shares;
    for (model_entry *e = root->first; e; e = e->next)
        if (e->kind == ENTRY_SHARE && e->name)
            shares.insert(*e->name);
    // The file table lists the file read last first: walk it in reading order.
    std::vector<script_file *> order;
    for (script_file *f = files; f; f = f->next)
        order.push_back(f);
    std::set<uint32_t> seen;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        // A file number that appears twice is read once, at its first place in reading order;
        // otherwise its variables would be declared twice in the class.
        if (!seen.insert((*it)->number).second)
            continue;
        std::vector<decl_item> items;
        decl_ops().collect_declarations((*it)->name, items);
        for (const decl_item &item : items)
            out.push_back({item.name, item.storage, shares.count(item.name) != 0});
    }
    return out;
}

// Returns true when a probe header was produced. The driver file is closed by then, so the caller
// must write nothing more. The name_text function lets each dialect decide how a file name is
// spelled in an include line.
bool gen_interface_includes_and_probe(const driver_request &request, model_scope *root,
                                      std::string (*name_text)(const char *name), void (*probe)(model_scope *root))
{
    for (opt_name_list *file = request.interface_files; file; file = file->next) {
        gen_line("#include \"%s\"", name_text(file->name).c_str());
        gen_empty_line();
    }
    if (gen.probe == GEN_PROBE_ABSENT)
        return false;
    gen_line("#include \"%s\"", name_text(request.probe_header_name).c_str());
    // Mode "a" keeps what the header already holds and adds to it.
    if (!sys_fopen(request.probe_header_name, "a", &gen.probe_header) || gen.probe_header == nullptr)
        msg_fatal_c("FICERROPN", "", request.probe_header_name);
    probe(root);
    // Ends a conditional that must still be open in the probe header at this point.
    checked_fprintf(gen.probe_header, "%s", "\n#endif\n");
    checked_fclose(gen.probe_header);
    // The handle is valid only during the probe call; clearing it keeps a closed file from being
    // used later.
    gen.probe_header = nullptr;
    src_close();
    return true;
}

namespace {

// Interface file names stand in the include lines as they were given.
std::string name_as_given(const char *name) { return name; }

const char *message_type_name_of_variable(const model_entry *variable)
{
    return gen_name(gen_desc<desc_message_variable>(variable).message_type);
}

// Step 3.1: a virtual script-level callback or procsend.
bool any_virtual_callback(model_scope *root)
{
    for (model_entry *e = root->first; e; e = e->next)
        if ((e->kind == ENTRY_CALLBACK || e->kind == ENTRY_PROCSEND) && gen_desc<desc_callback>(e).is_virtual)
            return true;
    return false;
}

// Follows the order of the model, so a type comes out where the script introduced it. The
// structures are written for unused communication types as well, unlike the indexing classes and
// the members.
void type_declarations(model_scope *root)
{
    for (model_entry *e = root->first; e; e = e->next) {
        if (e->kind == ENTRY_TIMER_INDEX) {
            gen_timer_index(e);
        } else if (e->kind == ENTRY_MESSAGE_TYPE) {
            gen_message_type_struct(e);
        } else if (e->kind == ENTRY_COMM_TYPE) {
            gen_comm_type_struct(e, " *");
        }
    }
}

// Writes, per used communication type, a small class whose operator[] follows the stored pointer,
// so generated code can treat xvl_tabid_X as an array of identifiers. It depends on the " *"
// declarator given to gen_comm_type_struct.
void indexing_classes(model_scope *root)
{
    for (model_entry *e = root->first; e; e = e->next) {
        if (e->kind != ENTRY_COMM_TYPE || !gen_entry_used(e))
            continue;
        const char *c = gen_name(e);
        const desc_comm_type &comm = gen_desc<desc_comm_type>(e);
        const char *id_type = comm.id_type ? comm.id_type->c_str() : "int";
        gen_line("class xvl_tabid_%s", c);
        gen_open();
        gen_line("XVL_PT_CHAN_%s xvl_pchannel;", c);
        gen_line("public:");
        gen_line("xvl_tabid_%s(XVL_PT_CHAN_%s c) { xvl_pchannel = c; };", c, c);
        gen_line("%s &operator[] (int i) { return(*(xvl_pchannel->xvl_connexionId[i])); };", id_type);
        gen_close();
        // gen_close writes only the brace, and a class definition needs its semicolon.
        gen_line(";");
    }
}

// The procedure's named parameters as "type, type" or "type name, type name".
std::string procedure_parameters(const model_entry *procedure, bool with_names)
{
    std::string text;
    const desc_procedure &proc = gen_desc<desc_procedure>(procedure);
    if (proc.parameters == nullptr)
        return text;
    for (model_entry *p = proc.parameters->first; p; p = p->next) {
        if (!p->name)
            continue;
        if (!text.empty())
            text += ", ";
        const desc_proc_parameter &param = gen_desc<desc_proc_parameter>(p);
        text += param.type_text ? *param.type_text : std::string();
        if (with_names)
            text += " " + *p->name;
    }
    return text;
}

bool comm_multiplexing(const model_entry *comm)
{
    return comm && comm->descriptor && gen_desc<desc_comm_type>(comm).multiplexing != 0;
}

// Record number of the scenario or procedure that owns a block entry.
uint32_t block_owner_record(const model_entry *block)
{
    const model_scope *scope = block->scope;
    if (scope && scope->owner && scope->owner->entry)
        return scope->owner->entry->record_number;
    return 0;
}

// A callback on a multiplexing communication type takes no index parameter. The definition written
// by gen_callback must have the same signature, or the driver does not compile.
void declare_callback(const model_entry *e)
{
    if (comm_multiplexing(gen_desc<desc_callback>(e).comm_type))
        gen_line("XVL_T_INT xvl_%s (XVL_T_INT xvl_RegId);", gen_name(e));
    else
        gen_line("XVL_T_INT xvl_%s (XVL_T_INT xvl_RegId, XVL_T_INT xvl_index);", gen_name(e));
}

void chain_declarations(model_scope *root)
{
    // The implicit callbacks of the TRIGGER types stay outside the chain;
    // they are members all the same.
    for (const model_entry *e = root->first; e; e = e->next)
        if (e->kind == ENTRY_CALLBACK && !e->in_chain)
            declare_callback(e);
    // The chain is a second linking of the entries, apart from the first/next list. Callbacks that
    // are in it are declared here, and the loop above takes only the others, so none is declared
    // twice.
    for (model_entry *e = root->chain_head; e; e = e->chain_link) {
        switch (e->kind) {
        case ENTRY_SCENARIO:
            // A scenario that is not selected, like a procedure that is not called, gets no
            // declaration.
            if (gen_desc<desc_scenario>(e).selected)
                gen_line("XVL_T_INT xvl_S%u ();", e->record_number);
            break;
        case ENTRY_PROCEDURE:
            if (gen_desc<desc_procedure>(e).called)
                gen_line("XVL_T_INT xvl_P%u (%s);", e->record_number, procedure_parameters(e, false).c_str());
            break;
        case ENTRY_INITIALIZATION:
        case ENTRY_TERMINATION:
        case ENTRY_EXCEPTION:
            // A block that names a procedure has no member of its own. Otherwise the name joins a
            // letter with the owner's record: the initialization of record 12 becomes xvl_i12.
            if (gen_desc<desc_block>(e).procedure == nullptr) {
                const char letter = e->kind == ENTRY_INITIALIZATION ? 'i' : e->kind == ENTRY_TERMINATION ? 't' : 'e';
                gen_line("XVL_T_INT xvl_%c%u ();", letter, block_owner_record(e));
            }
            break;
        case ENTRY_CALLBACK:
            declare_callback(e);
            break;
        case ENTRY_WAITTIL_ITEM:
            gen_line("XVL_T_INT xvl_WAIT_%u (XVL_T_INT *xvl_exprOK,XVL_T_INT *xvl_expr_KO,XVL_T_UTIME xvl_wtime_0 );",
                     gen_desc<desc_waittil>(e).number);
            break;
        case ENTRY_PROCSEND:
            gen_line("XVL_T_INT xvl_%s (XVL_T_INT xvl_RegId, XVL_T_INT xvl_index);", gen_name(e));
            break;
        default:
            break;
        }
    }
}

// Declares 21 indexes, 0 to 20, the last one outside the loop to end the list with a semicolon.
// The constructor initializes the same range, so both must change together.
void loop_indexes(char letter)
{
    gen_append("XVL_T_INT ");
    for (int k = 0; k < 20; ++k)
        gen_append("%c%d,", letter, k);
    gen_append("%c%d;", letter, 20);
    gen_flush_line();
}

// Declares the data members that come from the root scope, along with the three functions of each
// message type.
void root_members(model_scope *root)
{
    for (model_entry *e = root->first; e; e = e->next) {
        switch (e->kind) {
        case ENTRY_MESSAGE_VARIABLE:
            if (gen_entry_used(e)) {
                const char *m = message_type_name_of_variable(e);
                const char *v = gen_name(e);
                // These members are references into the message arrays, so the constructor must
                // bind each of them; a used variable missing there would not compile.
                gen_line("%s &%s;", m, v);
                gen_line("%s &xvl_Min_%s;", m, v);
                gen_line("%s &xvl_Max_%s;", m, v);
            }
            break;
        case ENTRY_MESSAGE_TYPE: {
            const char *m = gen_name(e);
            gen_line("void xvl_%s_ref_msg (XVL_PT_%s xvl_msg_ref);", m, m);
            gen_line("XVL_T_INT xvl_%s_cmp_msg (XVL_PT_%s xvl__msg_ref,%s &xvl_msg_rcv);", m, m, m);
            gen_line("void xvl_%s_dump_msg (%s &xvl_msgrcv);", m, m);
            gen_line("XVL_T_MSG_%s xvl_msg_%s;", m, m);
            gen_line("%s xvl_%s_rcv;", m, m);
            gen_line("%s *xvl_%s_send;", m, m);
            const desc_message_type &type = gen_desc<desc_message_type>(e);
            if (type.declaration)
                gen_text_line(*type.declaration);
            break;
        }
        // A channel has no member. The comment line records which cell of xvl_state_channel
        // belongs to it, with 0 as first index when it has no communication type.
        case ENTRY_CHANNEL:
            if (gen_entry_used(e)) {
                const desc_channel &channel = gen_desc<desc_channel>(e);
                const uint32_t comm_number =
                    channel.comm_type ? gen_desc<desc_comm_type>(channel.comm_type).number : 0;
                gen_line("// %s => xvl_state_channel[%u][%u]", gen_line_comment_text(gen_name(e)).c_str(), comm_number,
                         channel.number);
            }
            break;
        case ENTRY_COMM_TYPE:
            if (gen_entry_used(e))
                gen_line("XVL_T_COMM_%s xvl_channel_%s;", gen_name(e), gen_name(e));
            break;
        case ENTRY_VIRTUAL_CLASS:
            gen_line("%s xvl_%s_rcv;", gen_name(e), gen_name(e));
            gen_line("%s xvl_%s_send;", gen_name(e), gen_name(e));
            break;
        default:
            break;
        }
    }
}

void driver_class(model_scope *root, const std::vector<gen_file_variable> &not_shared)
{
    gen_line("class ORLIM");
    gen_open();
    gen_line("public:");
    gen_line("ORLIM ();");
    if (gen.timer_count > 0)
        gen_line("XVL_T_UTIME TIME (XVL_T_INT x);");
    gen_line("void xvl_initstates ();");
    chain_declarations(root);
    gen_line("XVL_T_INT xvl_flagrt;");
    gen_line("XVL_T_UTIME WTIME;");
    loop_indexes('I');
    loop_indexes('J');
    gen_line("XVL_C_RUNTIME %s;", "xvl_runtime");
    root_members(root);
    if (gen.timer_count > 0)
        gen_line("XVL_T_TIMER xvl_timer[%d];", gen.timer_count);
    for (const gen_file_variable &v : not_shared) {
        // Only unshared static variables get a copy per driver object; the others stay the single
        // global of the script.
        if (v.storage != GEN_STORAGE_STATIC || v.shared)
            continue;
        std::string text;
        decl_ops().declaration_text(v.name.c_str(), 1, text);
        gen_text_line(text);
    }
    gen_close();
    gen_line(";");
}

void constructor(model_scope *root, const std::vector<gen_file_variable> &not_shared)
{
    // The list is built as one pending line until the flush below, so no writer that flushes may
    // be called in between. WTIME comes first unconditionally, which lets each later item begin
    // with a comma.
    gen_append("ORLIM :: ORLIM () : WTIME(0)");
    // The loop variables start at 0 whatever the allocation (a scalar's
    // check reports I0; a script may read any of them): a stack or heap
    // object would leave them indeterminate.
    for (char letter : {'I', 'J'})
        for (int k = 0; k <= 20; ++k)
            gen_append(",%c%d(0)", letter, k);
    for (model_entry *e = root->first; e; e = e->next) {
        if (e->kind != ENTRY_MESSAGE_VARIABLE || !gen_entry_used(e))
            continue;
        const char *m = message_type_name_of_variable(e);
        const char *v = gen_name(e);
        const uint32_t i = gen_desc<desc_message_variable>(e).index;
        // The index selects the variable's element in its type's array: a variable v of type foo
        // with index 2 is bound to xvl_msg_foo[2]. The index must be below the type's variable
        // count, which is the size of that array.
        gen_append(",%s(xvl_msg_%s[%u].xvl_MsgRef)", v, m, i);
        gen_append(",xvl_Min_%s(xvl_msg_%s[%u].xvl_MsgMin)", v, m, i);
        gen_append(",xvl_Max_%s(xvl_msg_%s[%u].xvl_MsgMax)", v, m, i);
    }
    gen_flush_line();
    gen_open();
    bool loops = false;
    // The condition must cover the same entries as the loops written below: message types always,
    // communication types when used. Timers need no index, so they do not count.
    for (model_entry *e = root->first; e && !loops; e = e->next)
        loops = e->kind == ENTRY_MESSAGE_TYPE || (e->kind == ENTRY_COMM_TYPE && gen_entry_used(e));
    // The index is only declared when a loop uses it: an unused variable
    // would draw a warning from the compiler of the driver.
    if (loops)
        gen_line("XVL_T_INT xvl_i;");
    for (model_entry *e = root->first; e; e = e->next) {
        if (e->kind == ENTRY_TIMER) {
            gen_timer_reset(e);
        } else if (e->kind == ENTRY_MESSAGE_TYPE) {
            gen_message_type_reset(e);
        } else if (e->kind == ENTRY_COMM_TYPE && gen_entry_used(e)) {
            gen_comm_type_reset(e);
        }
    }
    // Each driver object's copy of a static variable of the script starts
    // with the value the script declared it with, whatever the allocation.
    for (const gen_file_variable &v : not_shared)
        if (v.storage == GEN_STORAGE_STATIC && !v.shared)
            gen_line("xvl_memcpy(&(this->%s),&(::%s),sizeof (this->%s));", v.name.c_str(), v.name.c_str(),
                     v.name.c_str());
    gen_close();
}

// Turns the size from units of 1024 bytes into bytes: 4 gives 4096. The largest accepted value is
// 2097151, or 2147482624 bytes, and one more would pass INT32_MAX. Zero is accepted and means no
// buffer.
void check_option_copies(const driver_request &request)
{
    // The buffer size is computed in 64 bits: a size beyond what the driver's
    // arrays and counters can hold is a fatal message, not a wrapped number.
    const int64_t bytes = int64_t(request.bufsize) * 1024;
    if (request.bufsize < 0 || bytes > int64_t(INT32_MAX))
        msg_fatal_c("BADBSZVAL", "", "");
    gen.buffer_size = bytes;
}

} // namespace

// The resets of every message variable's states, with the loop variables
// they need: the body of the driver's xvl_initstates.
void gen_message_state_resets(model_scope *root)
{
    bool any = false;
    for (model_entry *e = root->first; e && !any; e = e->next)
        any = e->kind == ENTRY_MESSAGE_TYPE;
    // One declaration serves the loops of all message types, so it is written once before them,
    // and left out when there is no loop to use it.
    if (any)
        gen_line("XVL_T_INT xvl_i,xvl_j,xvl_k;");
    for (model_entry *e = root->first; e; e = e->next) {
        if (e->kind != ENTRY_MESSAGE_TYPE)
            continue;
        const char *m = gen_name(e);
        gen_line("for (xvl_i=0; xvl_i<XVL_K_MSG_%s; xvl_i++)", m);
        gen_open();
        gen_line("xvl_msg_%s[xvl_i].xvl_state=XVL_NOEVT;", m);
        gen_line("xvl_msg_%s[xvl_i].xvl_stateok=0;", m);
        gen_line("xvl_msg_%s[xvl_i].xvl_stateko=0;", m);
        gen_line("for (xvl_j=0; xvl_j<XVL_K_MAX_COMT; xvl_j++)");
        gen_open();
        gen_line("for (xvl_k=0; xvl_k<XVL_K_MAX_CHAN; xvl_k++)");
        gen_open();
        // The two inner loops run over the same macros that size the array in
        // gen_message_type_struct, so each cell is reset, including those of channels the model
        // does not use.
        gen_line("xvl_msg_%s[xvl_i].xvl_state_channel[xvl_j][xvl_k]=XVL_NOEVT;", m);
        gen_close();
        gen_close();
        gen_close();
    }
}

void gen_initstates(model_scope *root)
{
    gen_line("void ORLIM::xvl_initstates ()");
    gen_open();
    gen_message_state_resets(root);
    gen_close();
}

// Makes two passes over the root scope: first the message functions, then the members written for
// scenarios, procedures, callbacks and the like. A handler is recorded when the second pass
// reaches it, so its place among the entries matters.
void gen_member_functions(model_scope *root)
{
    for (model_entry *e = root->first; e; e = e->next) {
        if (e->kind != ENTRY_MESSAGE_TYPE)
            continue;
        // Every message type gets its three functions, so that each member
        // the driver declares and calls is defined and the driver links.
        gen_ref_msg_function(e);
        gen_cmp_msg_function(e);
        gen_dump_msg_function(e);
    }
    for (model_entry *e = root->first; e; e = e->next) {
        switch (e->kind) {
        case ENTRY_SCENARIO:
            gen_scenario(e);
            // The handlers are cleared after each of these members, before the next one is
            // written.
            gen_clear_handlers();
            break;
        case ENTRY_PROCEDURE:
            gen_procedure(e);
            gen_clear_handlers();
            break;
        case ENTRY_CALLBACK:
            gen_callback(e);
            gen_clear_handlers();
            break;
        case ENTRY_PROCSEND:
            gen_procsend(e);
            gen_clear_handlers();
            break;
        case ENTRY_WAITTIL_ITEM:
            gen_wait_member(e);
            break;
        case ENTRY_HANDLER:
            gen_record_handler(e, gen.script_handlers);
            break;
        case ENTRY_INSTANCE_DECL_BEGIN:
            // An instance declaration in the script is accepted only in the two modes that choose
            // the instance at run time. It writes nothing itself.
            if (gen.instance_mode != GEN_INSTANCES_ALL && gen.instance_mode != GEN_INSTANCE_UNDECLARED)
                gen_internal("BADPARAMS", gen.instance_mode);
            break;
        default:
            break;
        }
    }
}

// Prepares a generation and returns the root scope. It must run before any other writer, since
// they read gen and the root it sets.
model_scope *gen_begin(const driver_request &request)
{
    // Starts from a fresh state, so nothing from an earlier generation in the same process carries
    // over, neither handlers nor a half-built line.
    gen = gen_state{};
    line_buffer.clear();
    // The copy still holds the caller's pointers, such as the thread routine's name and the model,
    // so they must stay valid until the driver is written.
    gen.request = request;
    gen.instance = request.instance;
    gen.instance_mode = request.instance_mode;
    gen.timer_count = request.timer_count;
    gen.trace = request.trace;
    gen.probe = request.probe;
    // Must follow the reset above, which would otherwise wipe the buffer size this call stores.
    check_option_copies(request);
    model_scope *root = request.model;
    root_scope = root;
    if (root == nullptr)
        gen_internal("SCPBADPTR", 0);
    return root;
}

// Writes the complete driver file, or only its beginning when a probe is asked for. The order of
// the calls is the order of the file: a section may use only names that an earlier one has
// declared.
void gen_write_driver(const driver_request &request)
{
    model_scope *root = gen_begin(request);

    src_open(request.driver_name);
    gen_empty_line();
    gen_line("//");
    gen_line("// ORLIM Tarnel %s, preprocessor C++", "v2.6a");
    gen_line("// file name: %s", gen_line_comment_text(request.driver_name).c_str());
    gen_line("// date: %s", gen_line_comment_text(request.date ? request.date : "").c_str());
    gen_line("//");
    gen_empty_line();
    gen_empty_line();
    gen_empty_line();

    if (gen.probe == GEN_PROBE_ABSENT) {
        // The macro must precede the include of TP.h to have an effect on what that header
        // declares.
        if (any_virtual_callback(root))
            src_define("ZARN_RTTI_NEEDED", "1");
        // Removing an earlier definition first avoids a conflict when USE_XVS was already given
        // another value, for instance on the compiler's command line.
        src_ifdef("USE_XVS");
        src_undef("USE_XVS");
        src_endif();
        src_define("USE_XVS", "1");
        gen_line("#include \"TP.h\"");
    }
    const bool thread = strcmp(request.thread_routine, "<main>") != 0;
    if (thread) {
        const std::string value = std::string(request.thread_routine) + "_class";
        // The generated text says ORLIM throughout, and this macro renames it: routine T1 gets the
        // class T1_class. Drivers for several threads can then be linked into one program without
        // sharing a class name.
        src_define("ORLIM", value.c_str());
    }
    // A true result means the driver file has already been closed, so the return comes without a
    // src_close here.
    if (gen_interface_includes_and_probe(request, root, name_as_given, gen_probe))
        return;

    std::vector<gen_file_variable> not_shared;
    if (request.notshared)
        not_shared = gen_file_variables(root, request.files);

    // The script's own declarations come before the generated types, because those use the user's
    // type names, such as that of each message.
    for (model_entry *e = root->first; e; e = e->next)
        if (e->kind == ENTRY_NATIVE_DECLARATION || e->kind == ENTRY_NATIVE_STATEMENT)
            gen_native_line(e);

    src_define("XVL_K_MAX_COMT", "1");
    // The added one keeps the array dimension above zero in a model without implicit channels; a
    // count of 3 gives 4.
    src_define("XVL_K_MAX_CHAN", std::to_string(sem_implicit_channel_count() + 1).c_str());
    src_define("XVL_K_MAX_MSGT", std::to_string(sem_message_type_count()).c_str());

    type_declarations(root);
    indexing_classes(root);
    driver_class(root, not_shared);

    // These macros name xvl_runtime without an object, so they work inside the member functions,
    // where it is a member of the class.
    src_define("XVL_NUMINSTANCE", "xvl_runtime.xvl_ctxnuminstance");
    src_define("XVL_OCCID", "xvl_runtime.xvl_ctxoccid");
    src_define("XVL_TIMEOUT", "xvl_runtime.xvl_ctxtimeout");
    gen_empty_line();

    // Tests the same condition as the declaration in driver_class, so TIME is defined exactly when
    // it is declared.
    if (gen.timer_count > 0) {
        gen_line("XVL_T_UTIME ORLIM :: TIME (XVL_T_INT xvl_num)");
        gen_open();
        gen_line("return(xvl_runtime.xvl_time(&(xvl_timer[xvl_num].timer)));");
        gen_close();
        gen_line(";");
    }
    constructor(root, not_shared);
    gen_initstates(root);
    // The static object needs the complete class, and the entry routine refers to it by this name,
    // so it is written between the two.
    if (request.allocation == GEN_ALLOCATION_ABSENT) {
        gen_line("static ORLIM xvl_orlim_static;");
        if (gen_trace_buffer())
            gen_line("static XVL_T_CAR xvl_ctxbuffertrace_static[%lld];", static_cast<long long>(gen.buffer_size));
    }
    gen_member_functions(root);
    gen_driver_entry();
    src_close();
}
