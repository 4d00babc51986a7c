// Command-line engine.
#include "cab.h"

#include "messages.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QString>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Node of the list of every block the engine allocated, newest first.
struct cab_tracked_block {
    // Owned by the list: cab_free_all frees it together with its node. It is null for a moment
    // when cab_realloc makes the node before the block exists.
    void *block;
    cab_tracked_block *next;
};

// Head of the list. cab_malloc and cab_realloc add to it, and cab_free_all empties it, so stored
// values and word copies live until that call.
cab_tracked_block *tracked_blocks = nullptr;
// Set by cab_set_descriptor and used in place: the analysis writes `found`, `selected` and
// `values` straight into the caller's structure, and the queries read them back from there.
cab_descriptor *descriptor = nullptr;
// Called by cab_parse after the defaults are applied and before the combinations are checked; null
// when the program has none.
void (*fill_combinations_operation)() = nullptr;

const char *const error_texts[] = {
    QT_TRANSLATE_NOOP("CAB", "Arg value too small,"),
    QT_TRANSLATE_NOOP("CAB", "Arg value too large,"),
    QT_TRANSLATE_NOOP("CAB", "Arg length too small,"),
    QT_TRANSLATE_NOOP("CAB", "Arg length too large,"),
    QT_TRANSLATE_NOOP("CAB", "Too many arguments invalid argument,"),
    QT_TRANSLATE_NOOP("CAB", "List forbidden invalid argument,"),
    QT_TRANSLATE_NOOP("CAB", "Unknown option,"),
    QT_TRANSLATE_NOOP("CAB", "Invalid character following option,"),
    QT_TRANSLATE_NOOP("CAB", "An option can't be used twice,"),
    QT_TRANSLATE_NOOP("CAB", "Mandatory argument for this option,"),
    QT_TRANSLATE_NOOP("CAB", "No argument for this option,"),
    QT_TRANSLATE_NOOP("CAB", "List forbidden invalid option,"),
    QT_TRANSLATE_NOOP("CAB", "Argument missing,"),
    QT_TRANSLATE_NOOP("CAB", "Ambiguous option,"),
    QT_TRANSLATE_NOOP("CAB", "Unknown value of option,"),
    QT_TRANSLATE_NOOP("CAB", "Ambiguous value of option,"),
    QT_TRANSLATE_NOOP("CAB", "Illegal combination of command elements,"),
    QT_TRANSLATE_NOOP("CAB", "File not found"),
    QT_TRANSLATE_NOOP("CAB", "Command analysis: No memory left"),
    QT_TRANSLATE_NOOP("CAB", "Command analysis"),
    QT_TRANSLATE_NOOP("CAB", "Internal error, bad option name"),
    QT_TRANSLATE_NOOP("CAB", "Arg value not a number,"),
    QT_TRANSLATE_NOOP("CAB", "File not readable"),
};
// Upper bound for cab_error_text. With 23 texts, the kinds 0 to 22 are valid.
constexpr int32_t error_kind_count = int32_t(sizeof error_texts / sizeof error_texts[0]);

// Result of the positional-word step for a parameter that does not exist.
constexpr int NO_SUCH_PARAM = 1;

// Count of usable name languages, held between 1 and CAB_MAX_LANGUAGES so that a loop up to it, or
// an index one below it, stays inside the name and usage arrays whatever the descriptor contains.
int32_t languages()
{
    if (!descriptor || descriptor->languages < 1)
        return 1;
    return descriptor->languages > CAB_MAX_LANGUAGES ? CAB_MAX_LANGUAGES : descriptor->languages;
}

// The last language of the descriptor is the reference one: with 3 languages it is index 2, and
// without a descriptor it is 0. Stored enumerated values and cab_option_number use names in this
// language.
int32_t reference_language() { return languages() - 1; }
char value_separator() { return descriptor ? descriptor->value_separator : '='; }
char list_separator() { return descriptor ? descriptor->list_separator : ','; }

// Plain ASCII folding, independent of the locale; bytes of accented characters are returned as
// they are and so must match exactly.
char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// A text of the engine through the translation function; an absent
// translation leaves the text's own bytes (local 8-bit) unchanged.
QString translate_bytes(const char *context, const char *text)
{
    // QCoreApplication::translate returns the source text read as UTF-8 when it finds no
    // translation, which is what the comparison below detects. Words from the command line are in
    // the local encoding, so they are then decoded again that way.
    const QString translated = QCoreApplication::translate(context, text);
    if (translated == QString::fromUtf8(text))
        return QString::fromLocal8Bit(text);
    return translated;
}

// Builds one message as title, " : ", error text, a space and the word, then the usage. A null
// word leaves out the word and its space; a null usage ends the line after the word. The usage is
// joined without a separator, so it must bring its own leading line break or blank.
void show_error_line(const char *error_text, const char *word, const QString *usage)
{
    QString line = cab_message(CAB_TITLE);
    line += QStringLiteral(" : ");
    line += QCoreApplication::translate("CAB", error_text);
    if (word) {
        line += QLatin1Char(' ');
        line += translate_bytes("Command-line", word);
    }
    if (usage)
        line += *usage;
    line += QLatin1Char('\n');
    put_text(line, stderr);
    fflush(stderr);
}

// Records a block at the head of the tracking list; false when the node
// itself cannot be allocated.
bool track(void *block)
{
    auto *node = static_cast<cab_tracked_block *>(malloc(sizeof(cab_tracked_block)));
    if (!node)
        return false;
    node->block = block;
    node->next = tracked_blocks;
    tracked_blocks = node;
    return true;
}

// A tracked copy of a text, or none (no-memory shown).
char *tracked_copy(const char *text)
{
    // cab_malloc takes a 32-bit size, so a length whose terminator would push it past INT32_MAX is
    // refused before the cast.
    const size_t length = strlen(text);
    if (length >= size_t(INT32_MAX)) {
        cab_no_memory();
        return nullptr;
    }
    char *copy = static_cast<char *>(cab_malloc(int32_t(length + 1)));
    if (copy)
        memcpy(copy, text, length + 1);
    return copy;
}

// Positions count from 1. A number past the end gives null, and a number below 1 gives the first
// parameter.
cab_param *param_number(int32_t number)
{
    cab_param *param = descriptor ? descriptor->params : nullptr;
    for (int32_t i = 1; param && i < number; ++i)
        param = param->next;
    return param;
}

// Takes 64 bits so that cab_option_value can pass the negation of the smallest 32-bit number
// without overflow.
cab_option *option_number(int64_t number)
{
    cab_option *option = descriptor ? descriptor->options : nullptr;
    for (int64_t i = 1; option && i < number; ++i)
        option = option->next;
    return option;
}

cab_value *value_number(cab_value *value, int32_t number)
{
    for (int32_t i = 1; value && i < number; ++i)
        value = value->next;
    return value;
}

void append_value(cab_param *param, cab_value *value)
{
    value->next = nullptr;
    // `slot` points to the link to fill, so an empty list needs no special case. Appending at the
    // end keeps the values in command-line order, which is the order cab_option_value and
    // cab_param_value count in.
    cab_value **slot = &param->values;
    while (*slot)
        slot = &(*slot)->next;
    *slot = value;
}

// Reads a whole decimal number of the C library's form (leading blanks and a
// sign allowed). Only a text that is entirely a number in the 64-bit range is
// accepted: anything after the digits is refused rather than ignored, and an
// overflow is reported as out of range rather than cut.
enum number_status { NUMBER_OK, NUMBER_NOT_A_NUMBER, NUMBER_TOO_SMALL, NUMBER_TOO_LARGE };

number_status read_number(const char *text, int64_t &result)
{
    char *end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE would
    // otherwise be taken for this number's.
    errno = 0;
    const long long value = strtoll(text, &end, 10);
    // The first test catches a text without digits, the second one with a tail: "12x" stops at "x"
    // and is refused.
    if (end == text || *end != '\0')
        return NUMBER_NOT_A_NUMBER;
    // On overflow strtoll returns the limit of the side that was crossed, so the sign tells which
    // bound was passed. `result` is written only on success.
    if (errno == ERANGE)
        return value < 0 ? NUMBER_TOO_SMALL : NUMBER_TOO_LARGE;
    result = value;
    return NUMBER_OK;
}

// Removes every backslash that precedes a list separator.
void remove_separator_escapes(char *text)
{
    // Works in place, since the output can't be longer than the input. With the separator ',' the
    // text "a\,b" becomes "a,b"; a backslash before another character stays.
    const char separator = list_separator();
    char *out = text;
    for (const char *in = text; *in; ++in) {
        if (*in == '\\' && in[1] == separator)
            continue;
        *out++ = *in;
    }
    *out = '\0';
}

// Chooses the enumerated value that the text names (see the Interfaces of
// the option table): a value whose whole name begins the text at once,
// otherwise the one value of which the text is a prefix.
int32_t choose_enum_value(const char *text, cab_enum_value *first, cab_enum_value *&chosen)
{
    chosen = nullptr;
    bool ambiguous = false;
    const size_t text_length = strlen(text);
    // Every language is tried, so a prefix match found early can still give way to a whole name in
    // a later language. Ambiguity is therefore judged after the loops.
    for (int32_t language = 0; language < languages(); ++language) {
        for (cab_enum_value *value = first; value; value = value->next) {
            const char *name = value->names[language];
            const int32_t n = cab_match_name(text, name);
            if (n == 0)
                continue;
            if (size_t(n) == strlen(name)) {
                chosen = value;
                return 0;
            }
            // cab_match_name also stops at a value separator inside the text. With '=', the text
            // "a=b" against the name "abc" gives 1, not the full length 3, so it is no prefix.
            if (size_t(n) != text_length)
                continue;
            // The same value may match through its names in several languages; only a second,
            // different value makes the text ambiguous.
            if (!chosen)
                chosen = value;
            else if (chosen != value)
                ambiguous = true;
        }
    }
    if (!chosen)
        return CAB_UNKNOWN_VALUE;
    if (ambiguous)
        return CAB_AMBIGUOUS_VALUE;
    return 0;
}

// Converts one piece of a value and appends it to the parameter's values:
// 0, or -1 after showing the error.
int convert_value(cab_param *param, char *piece, cab_enum_value *enum_values)
{
    if (!param)
        return -1;
    // Allocated before the checks, so a refused piece leaves an unused block, which stays on the
    // tracking list until cab_free_all.
    auto *value = static_cast<cab_value *>(cab_malloc(int32_t(sizeof(cab_value))));
    if (!value)
        return -1;
    // Clears the 64-bit member, and with it the whole union, since the `kind` branch below may set
    // just 32 bits of it.
    value->long_value = 0;
    value->next = nullptr;
    switch (param->kind) {
    case CAB_INT:
    case CAB_LONG: {
        int64_t number = 0;
        switch (read_number(piece, number)) {
        case NUMBER_NOT_A_NUMBER: cab_error(CAB_NOT_A_NUMBER, piece); return -1;
        case NUMBER_TOO_SMALL: cab_error(CAB_VALUE_TOO_SMALL, piece); return -1;
        case NUMBER_TOO_LARGE: cab_error(CAB_VALUE_TOO_LARGE, piece); return -1;
        case NUMBER_OK: break;
        }
        // The bounds are compared before the number is narrowed.
        if (number < int64_t(param->minimum)) {
            cab_error(CAB_VALUE_TOO_SMALL, piece);
            return -1;
        }
        if (number > int64_t(param->maximum)) {
            cab_error(CAB_VALUE_TOO_LARGE, piece);
            return -1;
        }
        // The bounds are 32-bit fields, so a number that passed them fits in int32_t and the cast
        // loses nothing.
        if (param->kind == CAB_INT)
            value->int_value = int32_t(number);
        else
            value->long_value = number;
        break;
    }
    default: {
        // The length is counted in bytes and before the escapes are removed: "a\,b" counts as 4
        // although 3 bytes are stored.
        const size_t length = strlen(piece);
        // Both bounds are signed, so their sign is tested before the conversion to size_t, where a
        // negative number would become huge. A negative maximum refuses every text.
        if (param->minimum > 0 && length < size_t(param->minimum)) {
            cab_error(CAB_LENGTH_TOO_SMALL, piece);
            return -1;
        }
        if (param->maximum < 0 || length > size_t(param->maximum)) {
            cab_error(CAB_LENGTH_TOO_LARGE, piece);
            return -1;
        }
        remove_separator_escapes(piece);
        // Not a copy: the value points into the tracked word, which therefore must outlive the
        // stored values.
        value->text = piece;
        if (enum_values) {
            cab_enum_value *chosen = nullptr;
            const int32_t kind = choose_enum_value(piece, enum_values, chosen);
            if (kind != 0) {
                cab_error(kind, piece);
                return -1;
            }
            // The mark is what apply_defaults and the combination check look at. The stored text
            // becomes the reference-language name inside the descriptor, so "FA" typed for "fast"
            // is read back as "fast".
            chosen->selected = 1;
            value->text = chosen->names[reference_language()];
        }
        break;
    }
    }
    append_value(param, value);
    return 0;
}

// Cuts a value text at each unescaped list separator and converts each
// piece in turn. An empty text, or an empty last piece, stores nothing.
int store_pieces(cab_param *param, char *text, cab_enum_value *enum_values)
{
    char *piece = text;
    while (piece && *piece) {
        // The search skips the first character of the piece, so a separator there belongs to the
        // piece: "a,,b" gives "a" and then ",b".
        char *separator = cab_find_unescaped(piece, list_separator());
        if (separator)
            *separator = '\0';
        if (convert_value(param, piece, enum_values) < 0)
            return -1;
        // After a trailing separator the next piece is empty and the loop ends: "a," stores just
        // "a".
        piece = separator ? separator + 1 : nullptr;
    }
    return 0;
}

// The word shown for a missing mandatory value: for an option with
// enumerated values, the choices are listed after the word.
void report_missing_value(cab_option *option, const char *word)
{
    if (!option->enum_values) {
        cab_error(CAB_MANDATORY_VALUE, word);
        return;
    }
    // For the word "mode" with values fast and slow the message shows "mode=fast|slow". A word
    // that already ends with the separator, as in "mode=", does not get a second one.
    QByteArray shown(word);
    if (shown.isEmpty() || shown.back() != value_separator())
        shown += value_separator();
    for (cab_enum_value *value = option->enum_values; value; value = value->next) {
        if (value != option->enum_values)
            shown += '|';
        shown += value->names[reference_language()];
    }
    cab_error(CAB_MANDATORY_VALUE, shown.constData());
}

// The option step: `word` is the argument without its prefix character.
int option_word(char *word)
{
    const char separator = value_separator();
    cab_option *selected = nullptr;
    int32_t selected_sign = 0, selected_length = 0;
    cab_option *candidate = nullptr;
    int32_t candidate_sign = 0, candidate_length = 0;
    bool ambiguous = false;

    // Looks through the languages in order, and in each through the options, for a name that the
    // word gives in full; this ends the search at once. Abbreviations are just remembered as
    // candidates, so an option named "out" wins over "output" for the word "out", wherever it
    // stands in the list.
    for (int32_t language = 0; language < languages() && !selected; ++language) {
        for (cab_option *option = descriptor->options; option && !selected; option = option->next) {
            for (int form = 0; form < 2; ++form) {
                if (form == 1 && !option->negatable)
                    continue;
                // Room for "no", a name of up to 20 characters and the terminator, 23 bytes in
                // all.
                char negated[CAB_NAME_SIZE + 2];
                const char *name = option->names[language];
                if (form == 1) {
                    snprintf(negated, sizeof negated, "no%s", option->names[language]);
                    name = negated;
                }
                const int32_t n = cab_match_name(word, name);
                if (n == 0)
                    continue;
                const int32_t sign = form == 1 ? -1 : 1;
                if (size_t(n) == strlen(name)) {
                    // The whole name matched, but the word may go on: "output" begins with the
                    // name "out" without meaning it, so a separator or the end of the word must
                    // follow.
                    if (word[n] == separator || word[n] == '\0') {
                        selected = option;
                        selected_sign = sign;
                        selected_length = n;
                        break;
                    }
                    continue; // the name is followed by something else
                }
                // Here the word stopped inside the name, as "out=f" does in "output" with a length
                // of 3. The first form seen fixes the sign, and a second match of the same option,
                // negated or in another language, is not ambiguous.
                if (!candidate) {
                    candidate = option;
                    candidate_sign = sign;
                    candidate_length = n;
                } else if (candidate != option) {
                    ambiguous = true;
                }
            }
        }
    }

    if (!selected) {
        if (!candidate) {
            cab_error(CAB_UNKNOWN_OPTION, word);
            return -1;
        }
        if (ambiguous) {
            cab_error(CAB_AMBIGUOUS_OPTION, word);
            return -1;
        }
        selected = candidate;
        selected_sign = candidate_sign;
        selected_length = candidate_length;
    }

    const char after = word[selected_length];
    if (after != separator && after != '\0') {
        cab_error(CAB_INVALID_CHARACTER, word);
        return -1;
    }
    // Any earlier occurrence counts, negated or not. Options whose value is a list may be
    // repeated, and their values add up in the same list.
    if (selected->found != 0 && (!selected->value || selected->value->list != 'Y')) {
        cab_error(CAB_OPTION_TWICE, word);
        return -1;
    }
    selected->found = selected_sign;
    const bool has_separator = after == separator;
    // Both "name" and "name=" count as a missing value here. The test comes before the one for
    // options without a value, so a required value is reported as missing first.
    if (selected->value_required && (!has_separator || word[selected_length + 1] == '\0')) {
        report_missing_value(selected, word);
        return -1;
    }
    if (!selected->value && has_separator) {
        cab_error(CAB_NO_VALUE_ALLOWED, word);
        return -1;
    }
    // An optional value was left out: `found` is set and no value is stored. Past this point
    // selected->value is not null, since the check above refused a separator for an option without
    // a value.
    if (!has_separator)
        return 0;
    char *value = word + selected_length + 1;
    if (selected->value->list != 'Y' && cab_find_unescaped(value, list_separator())) {
        cab_error(CAB_LIST_FORBIDDEN_OPTION, word);
        return -1;
    }
    return store_pieces(selected->value, value, selected->enum_values);
}

// The positional step: 0, -1 after an error, NO_SUCH_PARAM when the
// parameter does not exist.
int positional_word(char *word, int32_t number)
{
    cab_param *param = param_number(number < 1 ? 1 : number);
    if (!param)
        return NO_SUCH_PARAM;
    // Looked for in the whole word before anything is cut, so a refused list leaves no values
    // behind.
    if (param->list != 'Y' && cab_find_unescaped(word, list_separator())) {
        cab_error(CAB_LIST_FORBIDDEN_ARGUMENT, word);
        return -1;
    }
    // Reached when cab_parse hands a surplus word to the last parameter again; only a list
    // parameter may take more than one word.
    if (param->values && param->list != 'Y') {
        cab_error(CAB_TOO_MANY_ARGUMENTS, word);
        return -1;
    }
    return store_pieces(param, word, nullptr);
}

int32_t element_state(int32_t kind, void *element)
{
    // The sign of the kind says whether presence or absence is asked for, and plays no part in
    // reading the state.
    switch (kind < 0 ? -kind : kind) {
    case CAB_ELEMENT_ENUM: return static_cast<cab_enum_value *>(element)->selected;
    case CAB_ELEMENT_PARAM: return static_cast<cab_param *>(element)->values ? 1 : 0;
    case CAB_ELEMENT_OPTION: return static_cast<cab_option *>(element)->found;
    default: return 0;
    }
}

const char *element_name(int32_t kind, void *element)
{
    const int32_t language = reference_language();
    switch (kind < 0 ? -kind : kind) {
    case CAB_ELEMENT_ENUM: return static_cast<cab_enum_value *>(element)->names[language];
    case CAB_ELEMENT_PARAM: return static_cast<cab_param *>(element)->names[language];
    case CAB_ELEMENT_OPTION: return static_cast<cab_option *>(element)->names[language];
    default: return "";
    }
}

bool condition_holds(int32_t kind, void *element)
{
    if (!element)
        return false;
    const int32_t state = element_state(kind, element);
    // A negated option has state -1 and counts as absent: with kind -3 it satisfies the condition,
    // with kind 3 it does not.
    return kind > 0 ? state > 0 : state <= 0;
}

// 0, or -1 after reporting the first refused combination that holds.
int cab_check_combinations()
{
    // Runs after the defaults, so an option that is on by default or a default enumerated value
    // can complete a refused pair just like a typed one.
    for (cab_combination *entry = descriptor->combinations; entry; entry = entry->next) {
        if (condition_holds(entry->first_kind, entry->first)
            && condition_holds(entry->second_kind, entry->second)) {
            const QByteArray word = QByteArray(element_name(entry->first_kind, entry->first)) + " and "
                                    + element_name(entry->second_kind, entry->second);
            cab_error(CAB_ILLEGAL_COMBINATION, word.constData());
            return -1;
        }
    }
    return 0;
}

// Options on by default or negatable that were not given, and the default
// value of options with enumerated values where none was chosen.
int apply_defaults()
{
    for (cab_option *option = descriptor->options; option; option = option->next) {
        // An option on by default takes precedence over the negatable case, so one that is both
        // and was not given ends as 1, not -1.
        if (option->on_by_default && option->found == 0)
            option->found = 1;
        else if (option->found == 0 && option->negatable)
            option->found = -1;
        if (!option->enum_values || option->default_value == 0 || !option->value)
            continue;
        bool any_selected = false;
        for (cab_enum_value *value = option->enum_values; value; value = value->next)
            any_selected = any_selected || value->selected;
        if (any_selected)
            continue;
        // default_value counts from 1: the value 2 takes one step and selects the second entry. A
        // position past the end of the list leaves the option without a value.
        cab_enum_value *chosen = option->enum_values;
        for (int32_t i = 1; chosen && i < option->default_value; ++i)
            chosen = chosen->next;
        if (!chosen)
            continue;
        // convert_value may edit its text, so it gets a copy rather than the name in the
        // descriptor. The enumerated list is passed from the chosen entry on, which makes the name
        // search start there. `found` is not changed by this value.
        char *text = tracked_copy(chosen->names[reference_language()]);
        if (!text || convert_value(option->value, text, chosen) < 0)
            return -1;
    }
    return 0;
}

} // namespace

const char *cab_error_text(int32_t kind)
{
    return kind >= 0 && kind < error_kind_count ? error_texts[kind] : nullptr;
}

// Both pointers are kept, not copied, so the descriptor must stay alive during the analysis and
// the queries.
void cab_set_descriptor(cab_descriptor *d, void (*fill_combinations)())
{
    descriptor = d;
    fill_combinations_operation = fill_combinations;
}

cab_descriptor *cab_get_descriptor() { return descriptor; }

int32_t cab_match_name(const char *word, const char *name)
{
    if (!word || !name || !*word || !*name)
        return 0;
    int32_t i = 0;
    while (word[i] && name[i] && upper_ascii(word[i]) == upper_ascii(name[i]))
        ++i;
    // Callers tell the cases apart by comparing the result with the name's length: "out=f" against
    // "output" gives 3, a prefix; "output" against "out" also gives 3, the whole name; "oux"
    // against "output" differs before either end and gives 0.
    if (name[i] == '\0' || word[i] == '\0' || word[i] == value_separator())
        return i;
    return 0;
}

char *cab_find_unescaped(char *text, char character)
{
    if (!text || !*text)
        return nullptr;
    // Starts at the second character so that p[-1] can be read. One backslash directly before the
    // character is enough to make it ordinary.
    for (char *p = text + 1; *p; ++p)
        if (*p == character && p[-1] != '\\')
            return p;
    return nullptr;
}

int32_t cab_parse(int32_t argc, char **argv)
{
    // Results are added to the descriptor, and nothing here resets `found`, `selected` or
    // `values`, so the analysis expects them to be clear when it starts.
    if (!descriptor)
        return -1;
    int32_t filled = 0; // positional parameters reached so far
    for (int32_t i = 1; i < argc; ++i) {
        // The steps below cut the text in place and the values point into it, so each argument is
        // copied first. argv stays unchanged, and the copies last until cab_free_all.
        char *word = tracked_copy(argv[i] ? argv[i] : "");
        if (!word)
            return -1;
        if (word[0] == descriptor->option_prefix) {
            if (option_word(word + 1) < 0)
                return -1;
            continue;
        }
        // Tries the next parameter first; if there is none, the word goes to the last one reached.
        // With two parameters, the second a list, the words a b c give a to the first and b and c
        // to the second.
        int result = positional_word(word, filled + 1);
        if (result == NO_SUCH_PARAM)
            result = positional_word(word, filled);
        else
            ++filled;
        if (result < 0)
            return -1;
    }
    // Checked before the defaults, which fill option values only and could not supply a missing
    // positional parameter.
    for (cab_param *param = descriptor->params; param; param = param->next) {
        if (!param->values && !param->optional) {
            cab_error(CAB_ARGUMENT_MISSING, param->names[reference_language()]);
            return -1;
        }
    }
    if (apply_defaults() < 0)
        return -1;
    // Comes after the defaults and before the check because the check walks the list that this
    // operation fills.
    if (fill_combinations_operation)
        fill_combinations_operation();
    return cab_check_combinations() < 0 ? -1 : 0;
}

int32_t cab_option_number(const char *name)
{
    // The number is the option's position in the descriptor, counted from 1, with a minus sign
    // when it was negated. Unlike the matching on the command line, the name must be exact,
    // including case and without abbreviation.
    int32_t number = 1;
    for (cab_option *option = descriptor ? descriptor->options : nullptr; option;
         option = option->next, ++number) {
        if (name && strcmp(option->names[reference_language()], name) == 0) {
            if (option->found == 0)
                return 0;
            return option->found == -1 ? -number : number;
        }
    }
    // An unknown name is shown without the usage text and gives 0, the same result as an option
    // that was not given.
    cab_show_error(cab_error_text(CAB_BAD_OPTION_NAME), name ? name : "", nullptr);
    return 0;
}

cab_value *cab_option_value(int32_t option, int32_t value)
{
    if (value < 1 || option == 0)
        return nullptr;
    // The sign is dropped, so a result of cab_option_number can be passed in directly.
    cab_option *o = option_number(option < 0 ? -int64_t(option) : int64_t(option));
    if (!o || !o->value)
        return nullptr;
    return value_number(o->value->values, value);
}

cab_value *cab_param_value(int32_t param, int32_t value)
{
    if (param < 1 || value < 1)
        return nullptr;
    cab_param *p = param_number(param);
    return p ? value_number(p->values, value) : nullptr;
}

void cab_set_language(int32_t) {}

void *cab_malloc(int32_t size)
{
    if (size < 1)
        return nullptr;
    void *block = malloc(size_t(size));
    // The block is released again if it can't be recorded, so a pointer that is returned is known
    // to cab_free_all. The contents are not cleared.
    if (!block || !track(block)) {
        free(block);
        cab_no_memory();
        return nullptr;
    }
    return block;
}

void *cab_realloc(void *block, int32_t size)
{
    if (size < 1)
        return nullptr;
    cab_tracked_block *node = nullptr;
    // A null block skips the search and gets a new node below, so the function can also make a
    // first allocation.
    if (block)
        for (node = tracked_blocks; node && node->block != block; node = node->next) {
        }
    // A block not yet recorded gets its node first, so that a failure to
    // record it never leaves the caller with a moved, untracked block.
    if (!node) {
        if (!track(nullptr)) {
            cab_no_memory();
            return nullptr;
        }
        node = tracked_blocks;
        node->block = block;
    }
    void *resized = realloc(block, size_t(size));
    // When realloc fails the old block is still valid and its node still holds it, so the caller
    // may go on using it.
    if (!resized) {
        cab_no_memory();
        return nullptr;
    }
    node->block = resized;
    return resized;
}

void cab_no_memory()
{
    put_text(cab_message(CAB_NO_MEMORY), stderr);
    fflush(stderr);
}

void cab_free_all()
{
    while (tracked_blocks) {
        cab_tracked_block *node = tracked_blocks;
        // The head moves on before the node is freed, because `next` can't be read afterwards.
        // Values stored in the descriptor still point to the freed blocks, so the queries must be
        // finished before this call.
        tracked_blocks = node->next;
        free(node->block);
        free(node);
    }
}

QString cab_message(int32_t kind)
{
    const char *text = cab_error_text(kind);
    return fill_placeholders(QStringLiteral("%1 %2"),
                             {QCoreApplication::translate("CAB", "Quenby Veldra"),
                              QCoreApplication::translate("CAB", text ? text : "")});
}

void cab_error(int32_t kind, const char *word)
{
    QString usage;
    // The usage is taken in the reference language; without a descriptor or a usage text the
    // message ends after the word.
    if (descriptor && descriptor->usage[reference_language()]) {
        usage = QCoreApplication::translate("Command-line", descriptor->usage[reference_language()]);
        // Drops from the shown usage each piece from a tab followed by "[-XT" to the end of that
        // line. The pattern is static, so it is built just once.
        static const QRegularExpression hidden(QStringLiteral("\t\\[-XT.*\n"));
        usage.remove(hidden);
    }
    const char *text = cab_error_text(kind);
    show_error_line(text ? text : "", word, &usage);
}

void cab_show_error(const char *error_text, const char *word, const char *usage)
{
    // The usage comes from the caller in the local encoding and is shown unfiltered and
    // untranslated, whereas cab_error takes it from the descriptor.
    if (usage) {
        const QString usage_text = QString::fromLocal8Bit(usage);
        show_error_line(error_text ? error_text : "", word, &usage_text);
    } else {
        show_error_line(error_text ? error_text : "", word, nullptr);
    }
}
