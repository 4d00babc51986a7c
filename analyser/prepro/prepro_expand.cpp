// The preprocessor's scanning engine: the rescan that copies input levels
// to an output buffer, and macro expansion (special names, arguments,
// stringizing and pasting).
#include "prepro_internal.h"
#include "prepro_state.h"

#include "messages.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

// Copies the text of the top input level to an output buffer, replacing macros on the way. In
// rescan's loop a macro name leads to expand_macro, which collects raw arguments, builds the
// replacement and pushes it as a new level; the same loop then reads that level, so results are
// themselves scanned for macros. The functions share the levels stack and level_top, and a scan
// pops only levels above the one it started on. In levels without a name, newline opens a
// two-character marker: followed by white space it stands for that character, followed by '-' it
// keeps the name before it from being expanded.
static bool time_read = false;
// Holds meaningful values only after month_day_time has set time_read.
static struct tm run_time;

// ---------------------------------------------------------------------------
// Expansion

static void month_day_time()
{
    // The clock is read on first use and the result kept, so the date and time texts agree with
    // each other however far apart in the run they are written.
    if (time_read)
        return;
    const time_t now = time(nullptr);
    localtime_r(&now, &run_time);
    time_read = true;
}

// Markers are skipped in pairs, so a no-expand mark counts as blank although its '-' is not white
// space. Empty text is blank too, which lets expand_macro treat f() and f( ) alike.
static bool is_blank_text(const std::string &text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && i + 1 < text.size() && is_marker_second(text[i + 1])) {
            ++i;
            continue;
        }
        if (!is_space(text[i]))
            return false;
    }
    return true;
}

// Marker-aware trimming of white space (and no-expand marks where asked).
static void trim_front(std::string &text, bool drop_mark_after_name)
{
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\n' && i + 1 < text.size() && is_space(text[i + 1]))
            i += 2;
        else if (is_space(text[i]))
            ++i;
        else
            break;
    }
    text.erase(0, i);
    // A name about to be pasted loses the no-expand mark behind it: the mark barred the old name,
    // and left in place it would also bar the longer name that pasting produces.
    if (drop_mark_after_name && !text.empty() && is_start(text[0])) {
        size_t n = 0;
        while (n < text.size() && is_id(text[n]))
            ++n;
        if (text.compare(n, 2, "\n-") == 0)
            text.erase(n, 2);
    }
}

static void trim_back(std::string &text, bool drop_marks)
{
    for (;;) {
        const size_t n = text.size();
        // A marker has to go as a pair; removing just its second character would leave a lone
        // newline that could pair up with whatever text is appended next. With drop_marks false a
        // trailing no-expand mark stops the trimming.
        if (n >= 2 && text[n - 2] == '\n' && (is_space(text[n - 1]) || (drop_marks && text[n - 1] == '-')))
            text.resize(n - 2);
        else if (n && is_space(text[n - 1]) && !(n >= 2 && text[n - 2] == '\n'))
            text.resize(n - 1);
        else
            break;
    }
}

// Works on the raw argument, not the expanded one. Outside quotes a run of white space becomes one
// blank, inside quotes it is kept. The argument "a\n" (quotes included) comes out as "\"a\\n\""
// when quote is a double quote. In traditional mode the surrounding quotes are not added.
static std::string stringify(const std::string &raw_in, char quote)
{
    std::string raw = raw_in;
    trim_front(raw, false);
    trim_back(raw, false);
    std::string out;
    if (!traditional)
        out += quote;
    bool in_quotes = false, escaped = false, pending_space = false;
    char current = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        // No-expand marks are internal to the scanner and must not show up in the string.
        if (c == '\n' && i + 1 < raw.size() && raw[i + 1] == '-') {
            ++i;
            continue;
        }
        if (!in_quotes && is_space(c)) {
            if (c == '\n' && i + 1 < raw.size() && is_space(raw[i + 1]))
                ++i;
            // The blank is held back until another character follows, so white space at the end
            // adds nothing.
            pending_space = true;
            continue;
        }
        if (pending_space) {
            out += ' ';
            pending_space = false;
        }
        // An escaped quote must not close the literal being tracked; the character is still
        // written with its own escape below.
        if (escaped) {
            escaped = false;
        } else if (c == '"' || c == '\'') {
            if (!in_quotes) {
                in_quotes = true;
                current = c;
            } else if (c == current) {
                in_quotes = false;
            }
        } else if (c == '\\' && in_quotes) {
            escaped = true;
        }
        if (c == '"') {
            out += "\\\"";
        } else if (c == '\\' && in_quotes) {
            out += "\\\\";
        } else if (!isprint(static_cast<unsigned char>(c)) && c != ' ') {
            // Three octal digits are forced so that a digit following in the text cannot be read
            // as part of the escape. The longest result, \377, takes five bytes with its NUL.
            char code[8];
            snprintf(code, sizeof code, "\\%03o", static_cast<unsigned char>(c));
            out += code;
        } else {
            out += c;
        }
    }
    if (!traditional)
        out += quote;
    return out;
}

// Expands an argument on its own, before it is put into the macro body. OUT_ARGUMENT makes rescan
// keep the markers, which the later scan of the finished expansion still needs. The scratch buffer
// belongs to this function, so it is copied and then freed.
static std::string expanded_text(const std::string &raw)
{
    prepro_output scratch;
    expand_to_buffer(&scratch, raw.data(), raw.data() + raw.size(), OUT_ARGUMENT);
    std::string result(scratch.buffer, size_t(scratch.used));
    mem_free(scratch.buffer);
    return result;
}

// Writes the value of a built-in name straight to the output, without pushing a level. For
// KIND_DEFINED it also consumes the operand, with or without parentheses, from the top level's
// position, so the caller must already have moved that position past the operator's own name.
static void write_special(macro_node *node, prepro_output *out)
{
    if (node->kind == KIND_DEFINED) {
        prepro_level *level = &levels[level_top];
        char *p = level->position;
        // Blank markers advance by two and plain blanks by one. A no-expand mark is not passed
        // over here, as it can belong only after a name.
        while (is_hspace(*p) || (*p == '\n' && is_marker_second(p[1]) && p[1] != '-'))
            p += *p == '\n' ? 2 : 1;
        bool paren = false;
        if (*p == '(') {
            paren = true;
            ++p;
            while (is_hspace(*p) || (*p == '\n' && is_marker_second(p[1]) && p[1] != '-'))
                p += *p == '\n' ? 2 : 1;
        }
        const char *name = p;
        while (is_id(*p))
            ++p;
        const int32_t length = int32_t(p - name);
        // The operand may carry a no-expand mark from an earlier argument expansion; it has no
        // bearing on whether the name is defined.
        if (p[0] == '\n' && p[1] == '-')
            p += 2;
        bool ok = length > 0;
        if (ok && paren) {
            while (is_hspace(*p) || (*p == '\n' && is_marker_second(p[1])))
                p += *p == '\n' ? 2 : 1;
            if (*p == ')')
                ++p;
            else
                ok = false;
        }
        if (!ok) {
            prepro_report(MSG_WARNING, 0, "ERDEFINED", "");
            out_str(out, " 0 ");
            // The position moves on even after an error, so the scan resumes behind what was read
            // and does not meet it again as ordinary text.
            level->position = p;
            return;
        }
        level->position = p;
        // The blanks around the digit keep it from joining the text on either side. No hash has
        // been computed for the operand, hence -1 where rescan passes one.
        out_text(out, macro_lookup(name, length, -1) ? " 1 " : " 0 ", 3);
        return;
    }
    // Line and file come from the nearest level with a name, because a macro expansion has
    // neither. Inside an expansion, the line is thus the one its file has reached.
    const prepro_level *named = innermost_named();
    if (!named) {
        prepro_report(MSG_WARNING, 0, "FICINCONN", "");
        return;
    }
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    switch (node->kind) {
    case KIND_LINE:
        out_str(out, std::to_string(named->line));
        break;
    case KIND_DATE:
        month_day_time();
        // A day below 10 is padded with a blank, not a zero, so the text keeps the same width.
        snprintf(text, sizeof text, "\"%s %2d %4d\"", months[run_time.tm_mon % 12], run_time.tm_mday,
                 run_time.tm_year + 1900);
        out_str(out, text);
        break;
    case KIND_TIME:
        month_day_time();
        snprintf(text, sizeof text, "\"%02d:%02d:%02d\"", run_time.tm_hour, run_time.tm_min, run_time.tm_sec);
        out_str(out, text);
        break;
    case KIND_FILE:
        out_str(out, std::string("\"") + named->name + "\"");
        break;
    case KIND_BASE_FILE:
        out_str(out, std::string("\"") + (levels[0].name ? levels[0].name : "") + "\"");
        break;
    case KIND_INCLUDE_LEVEL: {
        // Only named levels count, and the outermost is not an inclusion: a main file, one
        // included file and a macro expansion on top give a count of 2 and the result 1.
        int32_t count = 0;
        for (int32_t i = 0; i <= level_top; ++i)
            if (levels[i].name)
                ++count;
        out_str(out, std::to_string(count - 1));
        break;
    }
    case KIND_CONSTANT:
        out_str(out, std::to_string(node->value));
        break;
    default:
        break;
    }
}

// Makes replacement text the next input. When to_free is set, ownership of the buffer passes to
// the level, or it is freed here if no level could be pushed; it is null when the text belongs to
// the definition itself.
static void push_expansion(macro_node *node, char *buffer, int64_t length, char *to_free)
{
    prepro_level *level = push_level(nullptr, 0, buffer, length, LEVEL_MACRO);
    if (!level) {
        mem_free(to_free);
        return;
    }
    level->macro = node;
    level->def = node->def;
    level->free_buffer = to_free;
    level->bol = false;
    ++node->busy;
    // While its expansion is being read the macro is disabled, so rescan copies its name as text
    // and a self-referring macro ends. Traditional mode leaves it enabled, and there the depth
    // check in expand_macro is what stops endless recursion.
    if (!traditional)
        node->kind = KIND_DISABLED;
}

// Collects the arguments of a call whose opening character has been read;
// base is the depth of the level whose scan is running.
static bool collect_arguments(const macro_definition *def, char opener, int32_t base, std::vector<std::string> &args)
{
    const char open_c = def->bracket ? '[' : '(';
    const char close_c = def->bracket ? ']' : ')';
    const char closer = opener == '(' ? ')' : ']';
    int32_t depth = 0;
    // There is at least one argument from the start, so f() yields a single empty string;
    // expand_macro turns that into a count of zero.
    args.assign(1, std::string());
    for (;;) {
        prepro_level *level = &levels[level_top];
        char *p = level->position;
        const char c = *p;
        if (!c) {
            // A call may begin in an expansion and close in the text after it, so used-up macro
            // levels are popped on the way. The base level is not popped, as it belongs to the
            // running scan; if it ends first, the call is unterminated.
            if (level->kind == LEVEL_MACRO && level_top > base) {
                pop_level();
                continue;
            }
            prepro_report(MSG_WARNING, 0, "ERRINLINE", "unterminated macro call");
            return false;
        }
        // Fetched again in each round, since emplace_back can move the strings and leave an older
        // reference dangling.
        std::string &arg = args.back();
        const bool named = level->name != nullptr;
        // Literals are taken whole, so a comma or parenthesis inside one neither splits nor ends
        // the arguments.
        if (c == '"' || c == '\'') {
            const char quote = c;
            arg += c;
            ++p;
            while (*p && *p != quote) {
                if (named && is_continuation(p)) {
                    ++level->line;
                    p += continuation_length(p);
                    continue;
                }
                // The backslash is copied here and the character after it below, so an escaped
                // quote does not end the literal.
                if (*p == '\\' && p[1]) {
                    arg += *p++;
                } else if (*p == '\n') {
                    if (named)
                        ++level->line;
                    if (quote == '\'')
                        break;
                }
                arg += *p++;
            }
            if (*p == quote)
                arg += *p++;
            level->position = p;
            continue;
        }
        // The argument will be read back from a level without a name, where newline starts a
        // marker. A real newline is therefore stored doubled, and an existing marker is copied as
        // a pair.
        if (c == '\n') {
            if (named) {
                arg += "\n\n";
                ++level->line;
                level->position = p + 1;
            } else if (is_marker_second(p[1])) {
                arg += c;
                arg += p[1];
                level->position = p + 2;
            } else {
                arg += "\n\n";
                level->position = p + 1;
            }
            continue;
        }
        if (level->kind != LEVEL_MACRO) {
            if (is_continuation(p)) {
                if (named)
                    ++level->line;
                level->position = p + continuation_length(p);
                continue;
            }
            if (c == '/' && p[1] == '*') {
                uint32_t lines = 0;
                level->position = skip_block_comment(p, &lines, nullptr, nullptr);
                if (named)
                    level->line += lines;
                // The lines of a comment are kept as newline markers, and the blank after them
                // still separates the text on either side.
                for (uint32_t i = 0; i < lines; ++i)
                    arg += "\n\n";
                arg += ' ';
                continue;
            }
            if (c == '/' && p[1] == '/') {
                uint32_t lines = 0;
                level->position = skip_line_comment(p, &lines);
                if (named)
                    level->line += lines;
                arg += ' ';
                continue;
            }
        }
        level->position = p + 1;
        // Commas split only at depth 0: f(g(1,2),3) gives the arguments g(1,2) and 3. The closer
        // is likewise tested before depth is lowered, so an inner parenthesis cannot end the call.
        if (depth == 0 && c == ',') {
            args.emplace_back();
            continue;
        }
        if (depth == 0 && c == closer)
            return true;
        if (c == open_c)
            ++depth;
        else if (c == close_c && depth > 0)
            --depth;
        arg += c;
    }
}

// Expects the top level's position to be after the name and, for a macro with parameters, after
// the opener too. Arguments are expanded before push_expansion disables the macro, which is why
// f(f(1)) expands the inner call as well.
static void expand_macro(macro_node *node, prepro_output *out, char opener, int32_t base)
{
    if (level_top > PREPRO_MAX_LEVELS - 2 || stack_short()) {
        prepro_report(MSG_FATAL, 0, "NBRECURSI", "");
        return;
    }
    if (node->kind != KIND_MACRO) {
        write_special(node, out);
        return;
    }
    const macro_definition *def = node->def;
    // Negative nparams marks a macro without a parameter list, while 0 marks one called with empty
    // parentheses. Neither needs substitution, so the definition's own text is pushed without a
    // copy and with nothing to free.
    if (def->nparams < 0) {
        push_expansion(node, def->text, def->length, nullptr);
        return;
    }
    std::vector<std::string> args;
    collect_arguments(def, opener, base, args);
    int32_t nargs = int32_t(args.size());
    if (nargs == 1 && is_blank_text(args[0]))
        nargs = 0;
    const char *const name = node->name;  // (ends with a NUL; reported before any nested expansion)
    const int32_t nparams = def->nparams;
    if (nparams == 0) {
        if (nargs > 0)
            prepro_report(MSG_WARNING, 0, "ARGTOMACR", name);
        push_expansion(node, def->text, def->length, nullptr);
        return;
    }
    if (!def->variadic && nargs > nparams)
        prepro_report(MSG_WARNING, 0, "TOMANYARG", name);
    // Leaving out the variable part is accepted without a warning: with nparams 2, a call with one
    // argument satisfies 1 >= 2 - 1.
    const bool variable_part_only = def->variadic && nargs >= nparams - 1;
    if (nargs == 0 && !(nparams == 1 && traditional) && !variable_part_only)
        prepro_report(MSG_WARNING, 0, "NOARTOMAC", name);
    else if (nargs > 0 && nargs < nparams && !variable_part_only)
        prepro_report(MSG_WARNING, 0, "NBARGMACR", name);
    if (nargs == 0)
        args.clear();
    // Missing arguments become empty strings, so a parameter reference below nparams has an entry
    // to index.
    while (int32_t(args.size()) < nparams)
        args.emplace_back();

    // The variable arguments are joined again with their commas. For f(a,b,c), variadic 1 with
    // nparams 1 gives ",b,c", leading comma included, while variadic 2 with nparams 2 counts the
    // variable part as the last parameter and gives "b,c".
    std::string joined;
    if (def->variadic == 1) {
        for (size_t i = size_t(nparams); i < args.size(); ++i)
            joined += "," + args[i];
    } else if (def->variadic == 2) {
        for (size_t i = size_t(nparams - 1); i < args.size(); ++i) {
            if (i > size_t(nparams - 1))
                joined += ',';
            joined += args[i];
        }
    }
    if (joined.size() > (c_build ? 999u : 9999u))
        prepro_report(MSG_FATAL, 0, "TOMANYARG", name);

    // Expansion is put off until a reference needs it and then reused: a parameter that appears
    // twice is expanded once, and one that is only stringized or pasted not at all.
    std::vector<std::string> expanded(args.size());
    // whether each argument is expanded yet: in place for up to 16
    char done_in_place[16] = {};
    std::vector<char> done_more;
    char *expanded_done = done_in_place;
    if (args.size() > sizeof done_in_place) {
        done_more.assign(args.size(), 0);
        expanded_done = done_more.data();
    }
    std::string joined_expanded;
    bool joined_done = false;
    std::string exp;
    const char *t = def->text;
    // The definition's text holds just the literal pieces, with the parameters taken out. For a
    // body x + y the text is " + ": the reference to x has literal_length 0, the one to y has 3.
    // What is left after the last reference is appended as the tail.
    for (const macro_ref *r = def->refs; r; r = r->next) {
        exp.append(t, size_t(r->literal_length));
        t += r->literal_length;
        const std::string &raw = r->index < 0 ? joined : args[size_t(r->index)];
        if (r->quote) {
            exp += stringify(raw, char(r->quote));
        } else if (r->paste_before || r->paste_after) {
            // An operand of pasting goes in unexpanded, trimmed on the side where it is joined, so
            // that the two parts touch and form one name which the later scan can look up.
            std::string piece = raw;
            if (r->paste_before)
                trim_front(piece, true);
            if (r->paste_after)
                trim_back(piece, true);
            exp += piece;
        } else if (r->index < 0) {
            if (!joined_done) {
                joined_expanded = expanded_text(joined);
                joined_done = true;
            }
            exp += joined_expanded;
        } else {
            const size_t i = size_t(r->index);
            if (!expanded_done[i]) {
                expanded[i] = expanded_text(args[i]);
                expanded_done[i] = true;
            }
            exp += expanded[i];
        }
    }
    // These extra arguments go in after the last reference and before the tail: with one parameter
    // a and the body printf(a), the call f("x",1) becomes printf("x",1).
    if (def->variadic == 1 && !joined.empty())
        exp += expanded_text(joined);
    exp.append(t, size_t(def->length - (t - def->text)));
    char *buffer = static_cast<char *>(mem_malloc(exp.size() + 2));
    // The scan of a level ends at a NUL, so the text must be terminated; the length passed on
    // excludes both NULs.
    memcpy(buffer, exp.data(), exp.size());
    buffer[exp.size()] = '\0';
    buffer[exp.size() + 1] = '\0';
    push_expansion(node, buffer, int64_t(exp.size()), buffer);
}

// Looks past blanks, newlines, comments and markers for the opening
// character of a call; when found, the input is left after it (exhausted
// expansion levels popped) and the newlines passed are written to out.
static bool find_call_opener(const macro_definition *def, prepro_output *out, int32_t base, char *opener)
{
    // The search moves through local k and p and leaves the levels alone until it succeeds. On
    // failure the input is therefore unchanged, and rescan can write the name as plain text and
    // read on from the same place.
    int32_t k = level_top;
    char *p = levels[k].position;
    uint32_t newlines = 0;
    for (;;) {
        const char c = *p;
        const prepro_level &level = levels[k];
        if (!c) {
            // The opener may lie beyond the end of the current expansion, so the search goes on in
            // the level below, but not below base.
            if (level.kind == LEVEL_MACRO && k > base) {
                --k;
                p = levels[k].position;
                newlines = 0;
                continue;
            }
            return false;
        }
        // Marker pairs are stepped over whole; otherwise the '-' of a no-expand mark would look
        // like the next character and end the search.
        if (c == '\n' && !level.name && is_marker_second(p[1])) {
            p += 2;
            continue;
        }
        if (is_hspace(c)) {
            ++p;
            continue;
        }
        if (c == '\n') {
            if (level.name)
                ++newlines;
            ++p;
            continue;
        }
        if (level.kind != LEVEL_MACRO) {
            if (is_continuation(p)) {
                if (level.name)
                    ++newlines;
                p += continuation_length(p);
                continue;
            }
            if (c == '/' && p[1] == '*') {
                bool open = false;
                uint32_t lines = 0;
                p = skip_block_comment(p, &lines, nullptr, &open);
                if (open)
                    return false;
                if (level.name)
                    newlines += lines;
                continue;
            }
            if (c == '/' && p[1] == '/') {
                p = skip_line_comment(p, level.name ? &newlines : nullptr);
                continue;
            }
        }
        if (c == '(' || (c == '[' && def->bracket)) {
            *opener = c;
            // Now that the call is certain, the levels searched through are dropped. With two
            // newlines between the name and its opener, both are written and both line counts rise
            // by 2, which keeps the output in step with the file.
            while (level_top > k)
                pop_level();
            levels[k].position = p + 1;
            if (levels[k].name) {
                levels[k].line += newlines;
                for (uint32_t i = 0; i < newlines; ++i)
                    out_char(out, '\n');
                out->line += newlines;
            }
            return true;
        }
        return false;
    }
}

// ---------------------------------------------------------------------------
// The scanning engine

// The character after p's continuations: a comment starts when it is '*' or '/'.
static const char *after_continuations(const char *p, uint32_t *count)
{
    while (is_continuation(p)) {
        ++*count;
        p += continuation_length(p);
    }
    return p;
}

// Copies a literal unchanged apart from continuations, which are dropped. The position is stored
// once at the end, and an early stop leaves the newline or NUL unread for rescan to handle and
// count.
static void copy_literal(prepro_level *level, prepro_output *out)
{
    char *p = level->position;
    const char quote = *p;
    out_char(out, *p++);
    const bool named = level->name != nullptr;
    for (;;) {
        const char c = *p;
        if (!c) {
            prepro_report(MSG_WARNING, 0, "UNTERSTRI", "");
            break;
        }
        if (is_continuation(p)) {
            if (named)
                ++level->line;
            p += continuation_length(p);
            continue;
        }
        if (c == '\\') {
            out_char(out, c);
            ++p;
            // The escaped character is copied together with its backslash so that \" does not
            // close the literal. A newline or NUL is left to the checks at the top of the loop.
            if (*p && *p != '\n')
                out_char(out, *p++);
            continue;
        }
        if (c == '\n') {
            if (traditional)
                break;
            // A character literal, or any literal in pedantic mode, ends at the newline with a
            // warning; otherwise a string may run over several lines. Traditional mode ends it
            // without a warning.
            if (quote == '\'' || pedantic) {
                prepro_report(MSG_WARNING, 0, "UNTERSTRI", "");
                break;
            }
            out_char(out, c);
            ++p;
            if (named) {
                ++level->line;
                ++out->line;
            }
            continue;
        }
        out_char(out, c);
        ++p;
        if (c == quote)
            break;
    }
    level->position = p;
}

// Reads from the level on top at entry until that level's NUL, and leaves it in place for the
// caller. Levels pushed meanwhile are popped when used up. Nested scans for arguments each have
// their own base.
void rescan(prepro_output *out)
{
    const int32_t base = level_top;
    if (base < 0)
        return;
    const bool keep = out->purpose == OUT_ARGUMENT;
    std::string name;
    // The level is fetched anew in each round because expansions push and pop. The jumps between
    // the labels below skip this, so they may be taken only while the top level is unchanged, and
    // code behind a label must look at p, as c still holds an earlier character.
    for (;;) {
        prepro_level *level = &levels[level_top];
        if (__builtin_expect(scan_watch, false) && !analysis_on && !ignore_stop && level->kind != LEVEL_MACRO)
            skip_to_start(level);
        char *p = level->position;
        const char c = *p;
        if (!c) {
            if (level_top > base) {
                pop_level();
                continue;
            }
            return;
        }
        const bool in_macro = level->kind == LEVEL_MACRO;
        if (__builtin_expect(scan_watch, false) && defs_only && level->name && !(level->bol && c == '#')) {
            // only the directives of the file take effect
            skip_group(level, true);
            continue;
        }
        if (c == '\n') {
        newline_start:
            if (!level->name && is_marker_second(p[1])) {
                // Argument text keeps its markers for the scan to come. In other output a marker
                // is reduced to its second character, and a no-expand mark disappears because its
                // work is done.
                if (keep) {
                    out_char(out, '\n');
                    out_char(out, p[1]);
                } else if (p[1] != '-') {
                    out_char(out, p[1]);
                    if (p[1] == '\n')
                        ++out->line;
                }
                level->position = p + 2;
                // a name or blanks after the marker, at once
                if (scan_watch)
                    continue;
                p += 2;
                if (is_start(*p)) {
                    level->bol = false;
                    goto name_start;
                }
                if (is_hspace(*p))
                    goto blank_start;
                continue;
            }
            out_char(out, '\n');
            level->position = p + 1;
            level->bol = true;
            if (level->name) {
                ++level->line;
                ++out->line;
                // Dropped continuations advance the level's line but not the output's, so the two
                // can drift apart. The difference is noticed at the next real newline and put
                // right with a line marker.
                if (out->line != level->line)
                    line_marker(level, out, true);
            }
            // blanks or a name that begin the next line, at once
            if (scan_watch)
                continue;
            p = level->position;
            if (is_hspace(*p))
                goto blank_start;
            if (is_start(*p)) {
                level->bol = false;
                goto name_start;
            }
            continue;
        }
        // Blanks leave bol as it is, so a '#' behind indentation still starts a directive.
        if (is_hspace(c)) {
        blank_start:
            char *q = p + 1;
            while (is_hspace(*q))
                ++q;
            out_text(out, p, q - p);
            level->position = q;
            // a name or a run of other characters right after them is read
            // at once: none of the checks before their reading applies to
            // them (unless the scan is watched)
            if (scan_watch)
                continue;
            p = q;
            if (is_start(*q)) {
                level->bol = false;
                goto name_start;
            }
            if (is_plain(*q)) {
                level->bol = false;
                goto plain_start;
            }
            if (*q == '\n')
                goto newline_start;
            continue;
        }
        // Continuations, comments and directives are recognized only outside macro expansions;
        // inside one these characters are ordinary text.
        if (!in_macro) {
            if (is_continuation(p)) {
                if (level->name)
                    ++level->line;
                level->position = p + continuation_length(p);
                continue;
            }
            if (c == '/') {
                uint32_t moved = 0;
                const char *q = after_continuations(p + 1, &moved);
                if (*q == '*' || *q == '/') {
                    level->line += level->name ? moved : 0;
                    // the comment runs from the '/' with its continuations
                    // moved behind it: it is read from just before its second
                    // character (the text itself is never written to, so that
                    // a file's text can serve every level that reads it)
                    char *body = const_cast<char *>(q) - 1;
                    if (*q == '*') {
                        bool open = false;
                        uint32_t lines = 0;
                        if (!traditional)
                            out_char(out, ' ');
                        char *after = skip_block_comment(body, &lines, level->name ? out : nullptr, &open);
                        if (level->name)
                            level->line += lines;
                        if (open)
                            prepro_report(MSG_WARNING, 0, "UNTERCOMM", "");
                        level->position = after;
                    } else {
                        uint32_t lines = 0;
                        out_char(out, ' ');
                        level->position = skip_line_comment(const_cast<char *>(q), &lines);
                        if (level->name)
                            level->line += lines;
                    }
                    continue;
                }
            }
            if (c == '#' && level->bol) {
                handle_directive(level, out);
                continue;
            }
        }
        // From here on something other than blanks has been read on this line, so a later '#' is
        // plain text.
        level->bol = false;
        if (c == '"' || c == '\'') {
            copy_literal(level, out);
            continue;
        }
        if (c >= '0' && c <= '9') {
            char *q = p;
            // A number takes in letters and a sign after e or E, so 1e+5 goes out in one piece and
            // letters within it are not looked up as macros.
            while (is_id(*q) || *q == '.' ||
                   ((*q == '+' || *q == '-') && (q[-1] == 'e' || q[-1] == 'E'))) {
                // Two dots in a row end the number: in 1..10 the "1" goes out first, then the
                // dots, then "10".
                if (*q == '.' && q[1] == '.')
                    break;
                const bool sign = *q == '+' || *q == '-';
                ++q;
                // Traditional mode ends the number after the sign, so in 0xE+N the N is still read
                // as a name and can be expanded; otherwise it belongs to the number.
                if (sign && traditional)
                    break;
            }
            out_text(out, p, q - p);
            level->position = q;
            continue;
        }
        if (is_start(c)) {
        name_start:
            char *q = p;
            name.clear();
            bool spliced = false;
            // the name's hash is made as its characters are read
            uint32_t hash = HASH_SEED;
            for (;;) {
                while (is_id(*q)) {
                    hash = hash_step(hash, static_cast<unsigned char>(*q));
                    ++q;
                }
                // a continuation inside the name (a file's text only)
                if (in_macro || !is_continuation(q) || !is_id(q[continuation_length(q)]))
                    break;
                spliced = true;
                if (level->name)
                    ++level->line;
                q += continuation_length(q);
            }
            const char *id = p;
            int32_t length = int32_t(q - p);
            // The raw text still contains the continuations, so lookup and output need a joined
            // copy. Within this range a backslash can only begin a continuation.
            if (spliced) {
                for (char *r = p; r < q;) {
                    if (*r == '\\') {
                        r += continuation_length(r);
                        continue;
                    }
                    name += *r++;
                }
                id = name.data();
                length = int32_t(name.size());
            }
            // Must be set before any expansion, since find_call_opener, collect_arguments and
            // write_special read on from the level's position.
            level->position = q;
            // A marked name is written without a lookup. The mark stays in the input, and the
            // newline branch then keeps or drops it according to the output's purpose.
            if (q[0] == '\n' && q[1] == '-' && !level->name) {
                out_text(out, id, length);
                continue;
            }
            macro_node *node = macro_lookup(id, length, int64_t(hash));
            if (!node) {
                out_text(out, id, length);
                // blanks or other characters after it, at once
                if (scan_watch)
                    continue;
                p = q;
                if (is_hspace(*q))
                    goto blank_start;
                if (is_plain(*q))
                    goto plain_start;
                if (*q == '\n')
                    goto newline_start;
                continue;
            }
            if (node->kind == KIND_DISABLED) {
                out_text(out, id, length);
                // Once the enclosing expansion is finished the macro can be enabled again, so the
                // refusal is recorded in the argument text; without the mark a later scan would
                // expand the name after all.
                if (keep)
                    out_text(out, "\n-", 2);
                continue;
            }
            if (node->kind == KIND_MACRO && node->def->nparams >= 0) {
                char opener = 0;
                // A macro with parameters whose name is not followed by an opener is no call, and
                // the name goes out as it is.
                if (!find_call_opener(node->def, out, base, &opener)) {
                    out_text(out, id, length);
                    continue;
                }
                expand_macro(node, out, opener, base);
                continue;
            }
            expand_macro(node, out, 0, base);
            continue;
        }
        // the characters that follow and are neither blanks, nor newlines,
        // nor the start of a name, number, literal, comment, continuation or
        // directive go out with this one
    plain_start:
        // The first character is taken without a test, so a lone '/' or a '#' in mid-line is
        // written too and the loop moves forward on any input.
        char *q = p + 1;
        while (is_plain(*q))
            ++q;
        out_text(out, p, q - p);
        level->position = q;
        if (scan_watch)
            continue;
        p = q;
        if (is_start(*q))
            goto name_start;
        if (is_hspace(*q))
            goto blank_start;
        if (*q == '\n')
            goto newline_start;
    }
}
