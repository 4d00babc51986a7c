/*
 * Expands a command line into an argument list, checks it word by word against a descriptor of
 * options and parameters, and serves the values found. expand_arguments replaces environment
 * references and puts the words of an option file where that file was named; analyse_command then
 * matches words to descriptor entries, hangs converted values on them and fills in defaults, and
 * the lookup functions read these back by position. The descriptor is shared by the module and
 * must be set before analysis or lookups; expansion alone works without one. Blocks from
 * cab_malloc and cab_realloc stay recorded in one list until cab_free_all. This state is global
 * and unlocked.
 */
#include "cab.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QString>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

// Indexed directly by the CAB_ error kinds, so the order here has to follow the order of those
// constants. The texts also serve as lookup keys for translation: rewording one detaches it from
// its translated form.
const char *const cab_error_texts[CAB_ERROR_KIND_COUNT] = {
    "Arg value too small,",
    "Arg value too large,",
    "Arg length too small,",
    "Arg length too large,",
    "Too many arguments invalid argument,",
    "List forbidden invalid argument,",
    "Unknown option,",
    "Invalid character following option,",
    "An option can't be used twice,",
    "Mandatory argument for this option,",
    "No argument for this option,",
    "List forbidden invalid option,",
    "Argument missing,",
    "Ambiguous option,",
    "Unknown value of option,",
    "Ambiguous value of option,",
    "Illegal combination of command elements,",
    "File not found",
    "Command analysis: No memory left",
    "Command analysis",
    "Internal error, bad option name",
};

namespace {

// One node per block handed out. The chain is what cab_free_all walks, and the newest block stands
// first.
struct tracked_block {
    void *block;
    tracked_block *next;
};

tracked_block *tracked = nullptr;
// The tracking node of each tracked block, so that a resize finds its node
// at once however many blocks are tracked.
std::unordered_map<void *, tracked_block *> tracked_index;
cab_descriptor *descriptor = nullptr;
const char *usage_text = nullptr;

// The argument list under construction by expand_arguments; its room grows
// by doubling.
char **building = nullptr;
// Counts the entries without the closing null pointer, which add_to_list keeps behind the last
// one.
int building_count = 0;
int building_capacity = 0;

// The last node of each value list appended to, with the first node it was
// seen with (a list emptied by its owner no longer matches).
struct value_list_end {
    cab_value *first;
    cab_value *last;
};
// Keyed by the address of the list's head pointer, not by the first node, so an entry exists even
// though the list may be emptied and refilled later.
std::unordered_map<cab_value **, value_list_end> value_list_ends;

// Qt returns the source text itself when no translation is installed, so messages work without any
// translator.
QString tr_cab(const char *text)
{
    return QCoreApplication::translate("CAB", text);
}

QString cab_message(int kind)
{
    // "%1 %2" filled by hand: the values are never scanned for placeholders.
    return tr_cab("Quenby Veldra") + QLatin1Char(' ') + tr_cab(cab_error_texts[kind]);
}

void write_stderr(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
}

// Copies n bytes that need no terminator of their own, which lets callers cut a name out of the
// middle of a string. The copy belongs to the tracked list and must not be freed by the caller.
char *tracked_copy(const char *text, std::size_t n)
{
    char *copy = static_cast<char *>(cab_malloc(n + 1));
    if (!copy)
        return nullptr;
    memcpy(copy, text, n);
    copy[n] = '\0';
    return copy;
}

bool add_to_list(char *text)
{
    // Two slots are needed: one for the new entry and one for the null behind it. With a capacity
    // of 16, the fifteenth entry still fits (14 + 2 = 16), and the sixteenth makes the room grow
    // to 32.
    if (building_count + 2 > building_capacity) {
        const int capacity = building_capacity < 16 ? 16 : building_capacity * 2;
        void *grown = cab_realloc(building, sizeof(char *) * static_cast<std::size_t>(capacity));
        if (!grown)
            return false;
        building = static_cast<char **>(grown);
        building_capacity = capacity;
    }
    building[building_count++] = text;
    building[building_count] = nullptr;
    return true;
}

// Opens an argument file when it is a regular file; a directory, a device
// or a pipe is never read (it is refused like a missing file). The open does
// not block, so that a pipe cannot hang it.
FILE *open_regular_file(const char *path)
{
    // The type is checked on the opened descriptor rather than on the path beforehand, so the file
    // examined is the very file that is read.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return nullptr;
    }
    // Non-blocking mode was wanted for the open only; it is taken off again before the stream
    // reads from the descriptor.
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE *file = fdopen(fd, "rb");
    // A successful fdopen hands the descriptor to the stream, whose fclose closes it. Only on
    // failure is it still ours to close.
    if (!file)
        close(fd);
    return file;
}

bool is_name_char(char c)
{
    // The cast matters: isalnum is undefined for negative values, which a plain char may hold for
    // bytes above 127.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Decimal conversion of the leading number, saturating instead of wrapping
// on values that do not fit.
long leading_number(const char *text)
{
    // Conversion stops at the first non-digit and reports no error: "12abc" gives 12, "-5" gives
    // -5, and a text without leading digits gives 0.
    const char *p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const int digit = *p - '0';
        // Tested before multiplying, since signed overflow is undefined. With a 64-bit long,
        // reading the final 8 of 9223372036854775808 compares 922337203685477580 with (LONG_MAX -
        // 8) / 10 = 922337203685477579, so the value saturates to LONG_MAX. A negative number
        // saturates to -LONG_MAX.
        if (value > (LONG_MAX - digit) / 10) {
            value = LONG_MAX;
            while (p[1] >= '0' && p[1] <= '9')
                ++p;
            break;
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// Returns a zeroed node already linked at the end of the list, for the caller to fill in, or null
// when memory runs out. Values therefore keep the order in which they were written.
cab_value *append_value(cab_value **first)
{
    auto *node = static_cast<cab_value *>(cab_malloc(sizeof(cab_value)));
    if (!node)
        return nullptr;
    node->text = nullptr;
    node->number = 0;
    node->next = nullptr;
    // Appended after the remembered last node while the list still starts
    // where it did; otherwise the end is looked for from the start.
    cab_value **at = first;
    // The remembered end spares a walk over the whole list for each append. Comparing the first
    // node guards against a list that its owner has reset since, where the remembered last node is
    // no longer part of it.
    auto known = value_list_ends.find(first);
    if (known != value_list_ends.end() && *first && known->second.first == *first)
        at = &known->second.last->next;
    while (*at)
        at = &(*at)->next;
    *at = node;
    // Stored after linking, so that for a list that was empty, *first is already the new node.
    value_list_ends[first] = {*first, node};
    return node;
}

// Converts one piece of a value and appends it; 0, or -1 after a refusal.
int cab_convert_value(cab_param *param, char *text, cab_enum_value *enums)
{
    // The minimum and maximum bound the number itself for kinds 'I' and 'L', but the length of the
    // text for kind 'C'. Any other kind is accepted without storing a value.
    if (param->kind == 'I' || param->kind == 'L') {
        const long number = leading_number(text);
        if (number < param->minimum) {
            cab_error(CAB_ARG_VALUE_TOO_SMALL, text);
            return -1;
        }
        if (number > param->maximum) {
            cab_error(CAB_ARG_VALUE_TOO_LARGE, text);
            return -1;
        }
        cab_value *node = append_value(&param->first_value);
        if (!node)
            return -1;
        node->number = number;
        return 0;
    }
    if (param->kind != 'C')
        return 0;
    // A backslash that precedes a list separator is removed.
    char *w = text;
    // Compacts in place; the write position never passes the read position. With ',' as separator,
    // "b\,c" becomes "b,c", while a backslash before another character stays. The length limits
    // below apply to the shortened text.
    for (const char *r = text; *r; ++r) {
        if (*r == '\\' && r[1] == descriptor->list_separator)
            continue;
        *w++ = *r;
    }
    *w = '\0';
    const long length = static_cast<long>(strlen(text));
    if (length < param->minimum) {
        cab_error(CAB_ARG_LENGTH_TOO_SMALL, text);
        return -1;
    }
    if (length > param->maximum) {
        cab_error(CAB_ARG_LENGTH_TOO_LARGE, text);
        return -1;
    }
    const char *stored = text;
    if (enums) {
        cab_enum_value *chosen = nullptr;
        cab_enum_value *best = nullptr;
        int best_length = 0;
        bool tie = false;
        // An exact name, ignoring case, wins at once even if it also begins a longer name.
        // Otherwise the longest match is taken, and two matches of that same length are refused as
        // ambiguous.
        for (cab_enum_value *e = enums; e; e = e->next) {
            const int n = cab_match_name(text, e->name);
            if (n == 0)
                continue;
            if (n == static_cast<int>(strlen(e->name)) && text[n] == '\0') {
                chosen = e;
                break;
            }
            if (n > best_length) {
                best = e;
                best_length = n;
                tie = false;
            } else if (n == best_length) {
                tie = true;
            }
        }
        if (!chosen) {
            if (!best) {
                cab_error(CAB_UNKNOWN_VALUE, text);
                return -1;
            }
            if (tie) {
                cab_error(CAB_AMBIGUOUS_VALUE, text);
                return -1;
            }
            chosen = best;
        }
        // analyse_command looks at this mark to decide whether the option still needs its default
        // value. The value stored is the descriptor's spelling, so readers see the full name even
        // when an abbreviation was typed.
        chosen->selected = 1;
        stored = chosen->name;
    }
    cab_value *node = append_value(&param->first_value);
    if (!node)
        return -1;
    // The node points at the text without copying it: either into the caller's word or at the enum
    // name. The word must therefore stay allocated as long as the values are used.
    node->text = stored;
    return 0;
}

// Splits a value text at each list separator not preceded by a backslash.
// The pieces are cut in place; returns their number.
int split_pieces(char *text, char **pieces, int capacity)
{
    int count = 0;
    char *start = text;
    for (char *p = text;; ++p) {
        if (*p == '\0' || (*p == descriptor->list_separator && (p == text || p[-1] != '\\'))) {
            // Noted before the character is overwritten, because afterwards a separator and the
            // real end of the text look the same.
            const bool end = *p == '\0';
            *p = '\0';
            // Pieces beyond the capacity are still cut and counted but not stored.
            if (count < capacity)
                pieces[count] = start;
            ++count;
            if (end)
                break;
            start = p + 1;
        }
    }
    return count;
}

// Has to use the same separator test as split_pieces, since convert_all sizes its array from this
// count. With ',' as separator, "a,b\,c" counts 2, and an empty text counts 1.
int count_pieces(const char *text)
{
    int count = 1;
    for (const char *p = text; *p; ++p)
        if (*p == descriptor->list_separator && (p == text || p[-1] != '\\'))
            ++count;
    return count;
}

// Stops at the first piece refused. Pieces converted before it remain in the parameter's value
// list.
int convert_all(cab_param *param, char *text, cab_enum_value *enums)
{
    const int n = count_pieces(text);
    char **pieces = static_cast<char **>(cab_malloc(sizeof(char *) * static_cast<std::size_t>(n)));
    if (!pieces)
        return -1;
    split_pieces(text, pieces, n);
    for (int i = 0; i < n; ++i)
        if (cab_convert_value(param, pieces[i], enums) != 0)
            return -1;
    return 0;
}

// Handles one option word, given without its prefix character. It finds the option by full or
// shortened name, records which form was used, then checks and converts the value behind the
// separator. Returns 0, or -1 on failure. The word is cut up in place when it carries a value.
int cab_option_word(char *word)
{
    cab_option *taken = nullptr;
    int taken_state = 0;
    int taken_length = 0;
    cab_option *best = nullptr;
    int best_state = 0;
    int best_length = 0;
    bool tie = false;
    const char sep = descriptor->value_separator;
    for (cab_option *o = descriptor->first_option; o && !taken; o = o->next) {
        char negated[24];
        snprintf(negated, sizeof negated, "no%s", o->name);
        const char *names[2] = {o->name, negated};
        // A negatable option is also matched with "no" in front of its name; that form is recorded
        // as -1 instead of 1.
        const int forms = o->negatable ? 2 : 1;
        for (int f = 0; f < forms; ++f) {
            const int n = cab_match_name(word, names[f]);
            if (n == 0)
                continue;
            if (n == static_cast<int>(strlen(names[f]))) {
                // Whole name: taken when the word ends or the value follows;
                // any other character after the name does not count.
                if (word[n] == '\0' || word[n] == sep) {
                    taken = o;
                    taken_state = f == 0 ? 1 : -1;
                    taken_length = n;
                    break;
                }
                continue;
            }
            if (n > best_length) {
                best = o;
                best_state = f == 0 ? 1 : -1;
                best_length = n;
                tie = false;
            } else if (n == best_length) {
                tie = true;
            }
        }
    }
    // No full name fitted, so an abbreviation is tried. If options "define" and "default" both
    // exist, "def=X" matches each over 3 characters and is refused as ambiguous, whereas "defi=X"
    // matches only the first.
    if (!taken) {
        if (!best) {
            cab_error(CAB_UNKNOWN_OPTION, word);
            return -1;
        }
        if (tie) {
            cab_error(CAB_AMBIGUOUS_OPTION, word);
            return -1;
        }
        taken = best;
        taken_state = best_state;
        taken_length = best_length;
    }
    cab_option *o = taken;
    const bool is_list = o->value && o->value->list == 'Y';
    // Only options whose value is a list may be repeated; their further values are appended to
    // those already stored.
    if (o->found != 0 && !is_list) {
        cab_error(CAB_OPTION_TWICE, word);
        return -1;
    }
    // The states are 1 for the plain form, -1 for the "no" form and 0 for not given.
    // analyse_command replaces the 0 by a default where one applies.
    o->found = taken_state;
    char *rest = word + taken_length;
    const bool has_separator = *rest == sep;
    char *value_text = has_separator ? rest + 1 : rest;
    if (!o->value) {
        if (has_separator) {
            cab_error(CAB_NO_ARGUMENT, word);
            return -1;
        }
        return 0;
    }
    if (!has_separator || *value_text == '\0') {
        if (o->value_required) {
            // For an option with a fixed set of values, the message spells out the choices, as in
            // "mode=a|b", adding the separator if the user left it out.
            if (o->first_enum) {
                QString shown = QString::fromLocal8Bit(word);
                if (!has_separator)
                    shown += QLatin1Char(sep);
                bool first = true;
                for (cab_enum_value *e = o->first_enum; e; e = e->next) {
                    if (!first)
                        shown += QLatin1Char('|');
                    shown += QString::fromLocal8Bit(e->name);
                    first = false;
                }
                const QByteArray bytes = shown.toLocal8Bit();
                cab_error(CAB_MANDATORY_ARGUMENT, bytes.constData());
            } else {
                cab_error(CAB_MANDATORY_ARGUMENT, word);
            }
            return -1;
        }
        // An optional value may be left out, with or without the separator. The option then counts
        // as found but gains no value here.
        return 0;
    }
    if (o->value->list != 'Y' && count_pieces(value_text) > 1) {
        cab_error(CAB_LIST_FORBIDDEN_OPTION, word);
        return -1;
    }
    return convert_all(o->value, value_text, o->first_enum);
}

cab_param *param_at(int number)
{
    int n = 1;
    for (cab_param *p = descriptor->first_param; p; p = p->next, ++n)
        if (n == number)
            return p;
    return nullptr;
}

// Assigns a positional word to the parameter with that 1-based number. Returns -2, with no message
// and the word untouched, when there is no such parameter, so that the caller can try another one.
int cab_param_word(char *word, int number)
{
    cab_param *p = param_at(number);
    if (!p)
        return -2;
    if (p->list != 'Y' && count_pieces(word) > 1) {
        cab_error(CAB_LIST_FORBIDDEN_ARGUMENT, word);
        return -1;
    }
    // Reached with a value present when analyse_command redirects a surplus word to the last
    // parameter: a list takes it, a single-valued parameter refuses it here.
    if (p->list != 'Y' && p->first_value) {
        cab_error(CAB_TOO_MANY_ARGUMENTS, word);
        return -1;
    }
    return convert_all(p, word, nullptr);
}

} // namespace

// Keeps both pointers without copying, so the descriptor and the usage text must outlive their use
// here. Parsing writes its results into the descriptor. The usage text may be null.
void cab_set_descriptor(cab_descriptor *d, const char *usage)
{
    descriptor = d;
    usage_text = usage;
}

cab_descriptor *cab_current_descriptor() { return descriptor; }

void cab_no_memory()
{
    write_stderr(cab_message(CAB_NO_MEMORY));
}

// Writes the whole message as one line followed by the optional usage text. A null word or usage
// is simply left out, which lets cab_option_number report a bad name without the usage.
void cab_show_error(const char *error_text, const char *word, const char *usage)
{
    QString text = cab_message(CAB_COMMAND_ANALYSIS);
    text += QStringLiteral(" : ");
    text += tr_cab(error_text);
    if (word) {
        text += QLatin1Char(' ');
        text += QCoreApplication::translate("Command-line", word);
    }
    if (usage)
        text += QString::fromLocal8Bit(usage);
    text += QLatin1Char('\n');
    write_stderr(text);
}

void cab_error(int kind, const char *word)
{
    // An out-of-range kind is turned into a valid one before it indexes the text table.
    if (kind < 0 || kind >= CAB_ERROR_KIND_COUNT)
        kind = CAB_BAD_OPTION_NAME;
    QString usage = QCoreApplication::translate("Command-line", usage_text ? usage_text : "");
    // Drops usage lines that hold a tab followed by "[-XT". The dot does not match a newline, so
    // each match ends with its own line. The pattern is static, hence compiled once.
    static const QRegularExpression hidden(QStringLiteral("\t\\[-XT.*\n"));
    usage.remove(hidden);
    const QByteArray bytes = usage.toLocal8Bit();
    cab_show_error(cab_error_texts[kind], word, bytes.constData());
}

// Returns how many characters of the word match the name, ignoring case, or 0 for no match. The
// end of either text or a value separator in the word ends the comparison: against "define", "def"
// and "def=X" give 3, "define=X" gives 6 and "dex" gives 0. A result shorter than the name means
// an abbreviation.
int cab_match_name(const char *word, const char *name)
{
    if (!word || !name || !*word || !*name)
        return 0;
    int n = 0;
    for (;; ++n) {
        if (word[n] == '\0' || name[n] == '\0')
            return n;
        if (std::toupper(static_cast<unsigned char>(word[n])) != std::toupper(static_cast<unsigned char>(name[n])))
            return word[n] == descriptor->value_separator ? n : 0;
    }
}

// Replaces $NAME references by their environment values and appends the result to the argument
// list; the return value is that same entry, or null on failure. Without any replacement the list
// holds the caller's own pointer, so the given text must live as long as the list.
char *cab_expand_env(const char *text)
{
    char *current = const_cast<char *>(text);
    std::size_t from = 0;
    for (;;) {
        const char *dollar = strchr(current + from, '$');
        if (!dollar)
            break;
        const std::size_t at = static_cast<std::size_t>(dollar - current);
        std::size_t end = at + 1;
        while (is_name_char(current[end]))
            ++end;
        const std::size_t name_length = end - at - 1;
        char *name = tracked_copy(current + at + 1, name_length);
        if (!name)
            return nullptr;
        const char *value = name_length ? getenv(name) : nullptr;
        // An unset variable, or a '$' with no name behind it, stays in the text as written,
        // including a following '%'.
        if (!value) {
            from = end;
            continue;
        }
        // A '%' right after the name marks its end and is swallowed. With X set to 12, "a$X%b"
        // becomes "a12b"; without the '%', the name looked up would be Xb.
        std::size_t rest = end;
        if (current[rest] == '%')
            ++rest;
        const std::size_t value_length = strlen(value);
        const std::size_t tail = strlen(current + rest);
        char *made = static_cast<char *>(cab_malloc(at + value_length + tail + 1));
        if (!made)
            return nullptr;
        memcpy(made, current, at);
        memcpy(made + at, value, value_length);
        memcpy(made + at + value_length, current + rest, tail + 1);
        current = made;
        // Goes on behind the inserted value, so a '$' inside a value is not expanded again and a
        // variable that refers to itself cannot loop.
        from = at + value_length;
    }
    if (!add_to_list(current))
        return nullptr;
    return current;
}

// Splits the file into words at unquoted white space and appends each to the argument list through
// cab_expand_env. A word starting with '@' is added as plain text here, not opened as a further
// file. Returns 0 or -1; words added before a failure stay in the list.
int cab_read_option_file(const char *path)
{
    FILE *file = open_regular_file(path);
    if (!file) {
        cab_error(CAB_FILE_NOT_FOUND, path);
        return -1;
    }
    std::size_t capacity = 1025;
    std::size_t length = 0;
    char *word = static_cast<char *>(cab_malloc(capacity));
    if (!word) {
        fclose(file);
        return -1;
    }
    bool line_start = true;
    bool quoted = false;
    int result = 0;
    auto put = [&](char c) -> bool {
        // Keeps one byte free behind the text, so finish can write the terminator without growing
        // the buffer.
        if (length + 1 >= capacity) {
            void *grown = cab_realloc(word, capacity + 1025);
            if (!grown)
                return false;
            word = static_cast<char *>(grown);
            capacity += 1025;
        }
        word[length++] = c;
        return true;
    };
    auto finish = [&]() -> bool {
        // Runs of blanks and empty lines end no word, so they add no empty arguments; an empty
        // pair of quotes adds none either.
        if (length == 0)
            return true;
        word[length] = '\0';
        // Copied because the buffer is reused for the next word, while the argument list may keep
        // the pointer it is given.
        char *copy = tracked_copy(word, length);
        length = 0;
        return copy && cab_expand_env(copy);
    };
    int c;
    while ((c = fgetc(file)) != EOF) {
        if (line_start && !quoted) {
            if (c == ' ' || c == '\t')
                continue;
            // A '#' starts a comment only as the first non-blank character of a line outside
            // quotes; elsewhere it is part of a word. line_start stays true, so the next line is
            // treated the same way.
            if (c == '#') {
                while ((c = fgetc(file)) != EOF && c != '\n') {
                }
                continue;
            }
        }
        line_start = false;
        if (c == '\\') {
            const int next = fgetc(file);
            if (next == EOF)
                break;
            if (next == '\r' || next == '\n')
                continue;
            // The backslash is kept together with its character, because it still matters later
            // for list separators. It also stops an escaped quote from toggling quoting and an
            // escaped blank from ending the word.
            if (!put('\\') || !put(static_cast<char>(next))) {
                result = -1;
                break;
            }
            continue;
        }
        // Quotes are dropped from the word and only switch splitting off and on, so a quoted part
        // may sit in the middle: -x="a b" yields the single word -x=a b.
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
            if (!finish()) {
                result = -1;
                break;
            }
            if (c == '\n')
                line_start = true;
            continue;
        }
        if (!put(static_cast<char>(c))) {
            result = -1;
            break;
        }
    }
    // The last word may end at the end of the file without a newline, so it has to be finished
    // here.
    if (result == 0 && !finish())
        result = -1;
    fclose(file);
    return result;
}

// Builds a new null-terminated argument list and points argc and argv at it only on success; on
// failure, or with argc below 1, both keep their values. The list is tracked memory, valid until
// cab_free_all.
int expand_arguments(int *argc, char ***argv)
{
    building = nullptr;
    building_count = 0;
    building_capacity = 0;
    if (*argc < 1)
        return 0;
    if (!cab_expand_env((*argv)[0]))
        return -1;
    const char prefix = descriptor ? descriptor->option_prefix : '-';
    const char sep = descriptor ? descriptor->value_separator : '=';
    // An option file is named either as @path or as the prefix, the word OPTION in any case, the
    // separator and the path. In the second form the separator is at index 7 and the path starts
    // at 8. The file's words take the argument's place, so the order is kept.
    for (int i = 1; i < *argc; ++i) {
        const char *arg = (*argv)[i];
        const char *file = nullptr;
        if (arg[0] == '@')
            file = arg + 1;
        else if (arg[0] == prefix && strncasecmp(arg + 1, "OPTION", 6) == 0 && arg[7] == sep)
            file = arg + 8;
        if (file) {
            if (cab_read_option_file(file) != 0)
                return -1;
        } else if (!cab_expand_env(arg)) {
            return -1;
        }
    }
    *argc = building_count;
    *argv = building;
    return 0;
}

// Matches the words after argv[0] to the descriptor, then checks for missing parameters and sets
// defaults. Stops with -1 at the first problem, leaving the values stored so far in the
// descriptor.
int analyse_command(int argc, char **argv)
{
    int positional = 1;
    for (int i = 1; i < argc; ++i) {
        // Conversion cuts words in place and stored values point into them, so it works on a
        // tracked copy that leaves argv unchanged and outlives this call.
        char *copy = tracked_copy(argv[i], strlen(argv[i]));
        if (!copy)
            return -1;
        int result;
        if (copy[0] == descriptor->option_prefix) {
            result = cab_option_word(copy + 1);
        } else {
            result = cab_param_word(copy, positional);
            // Words beyond the last parameter are offered to that last one. With two parameters,
            // the second a list, the words a b c give a to the first and both b and c to the
            // second.
            if (result == -2) {
                int last = 0;
                for (cab_param *p = descriptor->first_param; p; p = p->next)
                    ++last;
                result = last ? cab_param_word(copy, last) : -1;
                if (!last)
                    cab_error(CAB_TOO_MANY_ARGUMENTS, copy);
            } else {
                ++positional;
            }
        }
        if (result != 0)
            return -1;
    }
    for (cab_param *p = descriptor->first_param; p; p = p->next) {
        if (!p->first_value && !p->optional) {
            cab_error(CAB_ARGUMENT_MISSING, p->name);
            return -1;
        }
    }
    // Runs after all words are read, since only then is it known which options were not given. An
    // option that is neither on by default nor negatable stays at 0.
    for (cab_option *o = descriptor->first_option; o; o = o->next) {
        if (o->found == 0 && o->on_by_default)
            o->found = 1;
        else if (o->found == 0 && o->negatable)
            o->found = -1;
        if (o->first_enum && o->default_value > 0 && o->value) {
            bool selected = false;
            for (cab_enum_value *e = o->first_enum; e; e = e->next)
                selected = selected || e->selected;
            if (!selected) {
                cab_enum_value *e = o->first_enum;
                // default_value is a 1-based position in the enum list. With 2, one step leads to
                // the second name; a position past the end leaves the option without a value.
                for (int n = 1; e && n < o->default_value; ++n)
                    e = e->next;
                if (e) {
                    cab_value *node = append_value(&o->value->first_value);
                    if (!node)
                        return -1;
                    node->text = e->name;
                    node->number = leading_number(e->name);
                    e->selected = 1;
                }
            }
        }
    }
    // No forbidden combinations are described for this program.
    return 0;
}

// Returns the option's 1-based position, negative when it is switched off and 0 when it was not
// given. The name must match exactly, including case; an unknown one is reported and also gives 0.
// Meaningful once analyse_command has set the states.
int cab_option_number(const char *name)
{
    int n = 1;
    for (cab_option *o = descriptor->first_option; o; o = o->next, ++n) {
        if (strcmp(o->name, name) == 0) {
            if (o->found > 0)
                return n;
            if (o->found < 0)
                return -n;
            return 0;
        }
    }
    cab_show_error(cab_error_texts[CAB_BAD_OPTION_NAME], name, nullptr);
    return 0;
}

// Accepts the result of cab_option_number directly, as the sign is dropped. Values count from 1;
// null means no such option, an option that takes no value, or no value at that place, so callers
// can count upwards until null.
cab_value *cab_option_value(int option_number, int value_number)
{
    if (option_number < 0)
        option_number = -option_number;
    int n = 1;
    cab_option *o = descriptor->first_option;
    while (o && n < option_number) {
        o = o->next;
        ++n;
    }
    if (!o || option_number == 0 || !o->value)
        return nullptr;
    cab_value *v = o->value->first_value;
    for (int i = 1; v && i < value_number; ++i)
        v = v->next;
    return value_number >= 1 ? v : nullptr;
}

// Same counting from 1 as for options; null marks the end of the parameter's values.
cab_value *cab_param_value(int param_number, int value_number)
{
    cab_param *p = param_at(param_number);
    if (!p || value_number < 1)
        return nullptr;
    cab_value *v = p->first_value;
    for (int i = 1; v && i < value_number; ++i)
        v = v->next;
    return v;
}

// Returns uninitialized memory that cab_free_all releases. A size of 0 gives null without a
// message, whereas running out of memory is reported.
void *cab_malloc(std::size_t size)
{
    if (size < 1)
        return nullptr;
    void *block = malloc(size);
    auto *node = static_cast<tracked_block *>(malloc(sizeof(tracked_block)));
    // Either allocation may have failed; freeing both is fine because free accepts null.
    if (!block || !node) {
        free(block);
        free(node);
        cab_no_memory();
        return nullptr;
    }
    node->block = block;
    node->next = tracked;
    tracked = node;
    tracked_index[block] = node;
    return block;
}

// Resizes a block and keeps its tracking node up to date. A null block is treated as a new
// allocation, and a size of 0 returns null while leaving the block as it was.
void *cab_realloc(void *block, std::size_t size)
{
    if (size < 1)
        return nullptr;
    if (!block)
        return cab_malloc(size);
    // Looked up before realloc, since the old pointer value must not be used once the block has
    // been moved. If realloc fails, the old block is still valid and still tracked.
    auto found = tracked_index.find(block);
    tracked_block *node = found == tracked_index.end() ? nullptr : found->second;
    void *resized = realloc(block, size);
    if (!resized) {
        cab_no_memory();
        return nullptr;
    }
    if (node) {
        // Erased before the new entry is made: when realloc returns the same address, erasing
        // afterwards would remove the fresh entry, and an insertion could also invalidate the
        // iterator.
        tracked_index.erase(found);
        node->block = resized;
        tracked_index[resized] = node;
    } else {
        auto *fresh = static_cast<tracked_block *>(malloc(sizeof(tracked_block)));
        if (!fresh) {
            cab_no_memory();
            return nullptr;
        }
        fresh->block = resized;
        fresh->next = tracked;
        tracked = fresh;
        tracked_index[resized] = fresh;
    }
    return resized;
}

// Ends the life of everything handed out: the expanded argument list, the word copies and the
// value nodes. The descriptor's own pointers to values are not reset here, so they must not be
// followed afterwards.
void cab_free_all()
{
    while (tracked) {
        tracked_block *next = tracked->next;
        free(tracked->block);
        free(tracked);
        tracked = next;
    }
    // The lookup tables and the list under construction refer to freed blocks and have to be
    // emptied along with them, or a later call could append to released memory.
    tracked_index.clear();
    value_list_ends.clear();
    building = nullptr;
    building_count = 0;
    building_capacity = 0;
}
