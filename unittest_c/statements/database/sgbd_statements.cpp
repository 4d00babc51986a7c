// ACCESS, SERVICE_ACCESS and INIT_BASE of the C build, and the table
// descriptions read from the base through the helper program.
#include "sgbd.h"

#include "build_variant.h"
#include "c_build.h"
#include "checked_files.h"
#include "includes.h"
#include "messages.h"
#include "name_lists.h"
#include "options.h"
#include "quoting.h"
#include "ribbon.h"
#include "sgbd_helper.h"
#include "statement_state.h"
#include "textutil.h"
#include "ut_library.h"
#include "var_text.h"

#include <cstdio>
#include <vector>

namespace {

// The statement words by script language (French, French accented, English).
const char *const access_words[3] = {"ACCES", "ACCES", "ACCESS"};
const char *const service_access_words[3] = {"ACCES_SERVICE", "ACCES_SERVICE", "SERVICE_ACCESS"};
const char *const user_words[3] = {"UTILISATEUR", "UTILISATEUR", "USER"};

// The connection words of each script language; a word's position 1..7
// gives its code.
const char *const connection_words[3][7] = {
    {"CONNEXION", "CONNEXION_R_W", "CONNEXION_R", "CONNEXION_W", "NON_CONNEXION", "DECONNEXION", "NON_DECONNEXION"},
    {"CONNEXION", "CONNEXION_R_W", "CONNEXION_R", "CONNEXION_W", "NON_CONNEXION", "DECONNEXION", "NON_DECONNEXION"},
    {"CONNECTION", "CONNECTION_R_W", "CONNECTION_R", "CONNECTION_W", "NO_CONNECTION", "DISCONNECTION",
     "NO_DISCONNECTION"},
};

// An index outside 0 to 2 falls back to the English column, so the word tables are not read out of
// bounds.
int32_t script_column() { return language_index >= 0 && language_index <= 2 ? language_index : 2; }

// Folds only A to Z, leaving accented bytes alone. The names of a description pass through here,
// and the TABLE statement folds its own names the same way; the two must agree, or table and field
// look-ups fail.
std::string lower(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

std::string compressed(const std::string &text, int32_t language)
{
    // Room for the whole text and its NUL, which relies on the compression not lengthening the
    // text.
    std::vector<char> out(text.size() + 1);
    str_compress_unquoted(text.c_str(), out.data(), language);
    return out.data();
}

bool begins_with(const std::string &text, const char *word) { return text.compare(0, strlen(word), word) == 0; }

// The guard of ACCESS, INIT_BASE (begin_missing: begun as BEGIN would) and
// SERVICE_ACCESS (only the warning): true when the statement may go on.
bool guard(int32_t language, const char *word, bool begin_missing)
{
    ut_block_state &b = ut_lib().block;
    if (!b.program_begun) {
        if (begin_missing)
            ut_handlers().debut(language, "");
        // The statement is refused even when the program has just been begun above; only the
        // statements after it profit from that.
        emit_warning_c("MAL_PLACE", word);
        return false;
    }
    // When an element's TABLE has been generated, its accesses are already declared and connected,
    // so an ACCESS or INIT_BASE would come too late for it.
    if (b.in_element && ut_c().table_seen) {
        emit_warning_c("MAL_PLACE", word);
        return false;
    }
    if (!ut_statements().database_language) {
        emit_error_c("OPSGBDIMP", word);
        return false;
    }
    return true;
}

// The ribbon of the helper's records, emptied after each description.
ribbon *&record_store()
{
    static ribbon *store = nullptr;
    return store;
}

// Whether the text names a readable file: the resolved path, or the text
// as written when it is not found.
bool readable(const std::string &name, std::string &path)
{
    path = resolve_include_name(name.c_str());
    if (path.empty())
        path = name;
    FILE *f = nullptr;
    if (!file_open_read_silent(path.c_str(), &f))
        return false;
    fclose(f);
    return true;
}

} // namespace

sgbd_state &sgbd()
{
    static sgbd_state state;
    return state;
}

void ut_set_sgbd_switches(int32_t database_language, int32_t capture, int32_t no_table_save)
{
    // Nonzero switches are stored as 1. database_language is the gate tested by guard and
    // gene_table_c; capture changes how an expected value written with => is read and lets
    // expected files be absent.
    ut_statements().database_language = database_language ? 1 : 0;
    sgbd().capture = capture ? 1 : 0;
    sgbd().no_table_save = no_table_save ? 1 : 0;
}

// Sorts the parts into base name, user, password and option, whatever their order, and passes one
// entry to sgbd_access_record for the current block level. An error that returns leaves nothing
// recorded, while an unknown keyword loses only its own part.
void gene_acces_c(int32_t language, const char *operand)
{
    const int32_t column = script_column();
    if (!guard(language, access_words[column], true))
        return;
    const std::string text = operand ? operand : "";
    // At most four parts, the last keeping any further commas.
    std::vector<std::string> parts;
    const size_t first = text.find(',');
    if (first == std::string::npos) {
        // Without a comma the operand can only be a bare base name. It is not trimmed first, so a
        // leading or trailing blank refuses it too.
        if (text.find_first_of(" \t") != std::string::npos) {
            emit_error(
                "SYNTAXERO",
                msg_translate("Error Parameter", "connexion parameters", "Missing parameters of ACCESS"));
            return;
        }
        parts.push_back(text);
    } else {
        parts.push_back(text.substr(0, first));
        std::string rest = text.substr(first + 1);
        // Two cuts here and the one above give four parts: base,USER=u,PASS=p,OPTION=a,b yields
        // base, USER=u, PASS=p and OPTION=a,b, so an option written fourth may hold commas.
        for (int i = 0; i < 2; ++i) {
            const size_t comma = rest.find(',');
            if (comma == std::string::npos)
                break;
            parts.push_back(rest.substr(0, comma));
            rest.erase(0, comma + 1);
        }
        parts.push_back(rest);
    }
    const char *const keywords[3] = {user_words[column], "PASS", "OPTION"};
    std::string values[3];
    bool given[3] = {false, false, false};
    std::string base;
    bool base_given = false;
    for (const std::string &part : parts) {
        if (str_trimmed(part).empty())
            continue;
        const size_t equal = part.find('=');
        if (equal != std::string::npos) {
            const std::string value = compressed(part.substr(equal + 1), language);
            const std::string keyword = text_upper(str_trimmed(part.substr(0, equal)));
            int32_t k = 0;
            // A keyword needs only to begin with the listed word, so PASSWORD=x is taken as PASS.
            while (k < 3 && !begins_with(keyword, keywords[k]))
                ++k;
            if (k == 3) {
                emit_error_c("INVMOTCLE", keyword.c_str());
                continue;
            }
            if (value.empty()) {
                emit_warning_c("STXVALEXP", keywords[k]);
                return;
            }
            if (given[k]) {
                emit_error_c("MOTCLEREP", keywords[k]);
                return;
            }
            given[k] = true;
            values[k] = value;
            continue;
        }
        const std::string value = compressed(part, language);
        const std::string value_upper = text_upper(value);
        // A part without = that begins with a keyword is read as that keyword lacking its value. A
        // base name can therefore not begin with PASS, OPTION or the user word of the script
        // language, in either letter case.
        for (const char *keyword : keywords)
            if (begins_with(value_upper, keyword)) {
                emit_warning_c("STXVALEXP", keyword);
                return;
            }
        if (base_given) {
            emit_error_c("MOTCLEREP", "base name");
            return;
        }
        base = value;
        base_given = true;
    }
    sgbd_access_entry access;
    access.base = base;
    access.user = values[0];
    access.password = values[1];
    access.option = values[2];
    sgbd_access_record(ut_lib().block.block_level, access);
}

// Has the helper describe a base that is not yet described, then stores the access at its level,
// which must be a valid index of the accesses. A base enters described_bases only when a table
// record arrives, so one that sent no table is asked about again at its next access.
void sgbd_access_record(int32_t level, const sgbd_access_entry &access)
{
    sgbd_state &d = sgbd();
    if (!d.described_bases.count(access.base)) {
        // Writable, NUL-ended copies, because sgbd_access holds plain char pointers. They have to
        // live until the helper run is over.
        std::vector<char> base(access.base.begin(), access.base.end()), user(access.user.begin(), access.user.end()),
            password(access.password.begin(), access.password.end()),
            option(access.option.begin(), access.option.end());
        for (std::vector<char> *v : {&base, &user, &password, &option})
            v->push_back('\0');
        sgbd_access helper_access{base.data(), user.data(), password.data(), option.data(), 0, nullptr, nullptr};
        name_node *records = nullptr;
        ribbon *&store = record_store();
        const int32_t ran = sgbd_run_helper("INTERRO", &helper_access, nullptr, &records, store);
        // The texts are copied out before the ribbon is cleared, since the nodes only refer to
        // what it holds.
        std::vector<std::string> texts;
        for (const name_node *n = records; n; n = n->next)
            texts.push_back(ribbon_text(n->text, store));
        names_free(&records);
        ribbon_clear(store);
        // Raised to 1 for this parse alone, so that a 0 afterwards means this base's records
        // reported a failed connection. The old value is then merged in: 1 before and no report
        // gives 1, but 0 before gives 0 even without a report. A failure on one base is thus not
        // undone by a later base that answers.
        const int32_t usable_before = d.description_usable;
        d.description_usable = 1;
        sgbd_parse_description(access.base.c_str(), texts);
        const bool reported = d.description_usable == 0;
        d.description_usable = usable_before && !reported ? 1 : 0;
        // A helper that could not be used, or failed, leaves no usable
        // description, whatever it sent: one CONNEXIMP for it.
        if (!ran) {
            d.description_usable = 0;
            if (!reported)
                emit_warning_c("CONNEXIMP", access.base.c_str());
        }
    }
    std::vector<sgbd_access_entry> &list = d.accesses[level];
    bool replaced = false;
    // A second access to the same base at one level replaces the first in place. Clearing declared
    // lets the new user, password and option be declared in their turn.
    for (sgbd_access_entry &a : list)
        if (a.base == access.base) {
            a.user = access.user;
            a.password = access.password;
            a.option = access.option;
            a.declared = 0;
            replaced = true;
            break;
        }
    if (!replaced)
        list.push_back(access);
    if (d.base_names.insert(access.base).second)
        d.bases.push_back(access.base);
}

// A record with a tab describes a table: EMP, ID and NAME separated by tabs, with a closing tab,
// give table emp with fields id and name. Other nonempty records are messages from the helper: a
// failed connection only warns and marks the description unusable, the rest raise the fatal
// message.
void sgbd_parse_description(const char *base, const std::vector<std::string> &records)
{
    sgbd_state &d = sgbd();
    for (const std::string &record : records) {
        const size_t tab = record.find('\t');
        if (tab != std::string::npos) {
            sgbd_table_description table;
            table.base = base;
            table.table = lower(str_trimmed(record.substr(0, tab)));
            std::string rest = record.substr(tab + 1);
            for (;;) {
                const size_t next = rest.find('\t');
                if (next == std::string::npos) {
                    const std::string last = lower(str_trimmed(rest));
                    // A closing tab leaves an empty remainder, which is not a field.
                    if (!last.empty())
                        table.fields.push_back(last);
                    break;
                }
                table.fields.push_back(lower(str_trimmed(rest.substr(0, next))));
                rest.erase(0, next + 1);
            }
            d.described_bases.insert(table.base);
            // This must precede push_back, because the current size is the index the description
            // is about to get. emplace keeps an existing entry, so when two bases have a table of
            // the same name, look-ups by name reach the one described first.
            d.description_of_table.emplace(table.table, d.descriptions.size());
            d.descriptions.push_back(std::move(table));
            continue;
        }
        if (record.find("CONNEXION A LA BASE IMPOSSIBLE") != std::string::npos) {
            emit_warning_c("ERRPROCEW", sgbd_error_text(record.c_str()));
            emit_warning_c("CONNEXIMP", base);
            d.description_usable = 0;
        } else if (record.find("ERRPROCES") != std::string::npos) {
            emit_fatal_cleanup("ERRPROCES", sgbd_error_text(record.c_str()));
        } else if (!record.empty()) {
            emit_fatal_cleanup("ERRPROCES", record.c_str());
        }
    }
}

// Reads a base name and one or two connection words, and keeps one setting for each base and block
// level; a later statement for the same pair overwrites the codes.
void gene_acces_service_c(int32_t language, const char *operand)
{
    const int32_t column = script_column();
    if (!guard(language, service_access_words[column], false))
        return;
    const std::string text = str_trimmed(operand ? operand : "");
    const size_t blank = text.find_first_of(" \t");
    const std::string base = str_trimmed(blank == std::string::npos ? text : text.substr(0, blank));
    const std::string words = blank == std::string::npos ? std::string() : str_trimmed(text.substr(blank + 1));
    if (base.empty() != words.empty() || (base.empty() && words.empty())) {
        emit_error_c("CONNEXABS", "");
        return;
    }
    const size_t cut = words.find_first_of(" \t");
    // A single word goes to word2 and leaves word1 empty. A third word stays inside word2, which
    // then matches nothing and is refused.
    std::string word1 = text_upper(str_trimmed(cut == std::string::npos ? std::string() : words.substr(0, cut)));
    std::string word2 = text_upper(str_trimmed(cut == std::string::npos ? words : words.substr(cut + 1)));
    // Gives 1 to 7 for a known word, 8 for an absent one and 0 for an unknown one.
    const auto position = [&](const std::string &word) {
        if (word.empty())
            return 8;
        for (int32_t i = 0; i < 7; ++i)
            if (word == connection_words[column][i])
                return i + 1;
        return 0;
    };
    const int32_t p1 = position(word1), p2 = position(word2);
    if (p1 == 0) {
        emit_error_c("INVMOTCLE", word1.c_str());
        return;
    }
    if (p2 == 0) {
        emit_error_c("INVMOTCLE", word2.c_str());
        return;
    }
    sgbd_service_setting setting;
    setting.base = base;
    // The stored code is the position less one: 0 to 4 for connection, 5 and 6 for disconnection.
    // Position 8 sets both negative codes. For DISCONNECTION alone, apply(8) gives 4 and 6, then
    // apply(6) turns the 6 into 5; the absent word must therefore be applied first.
    const auto apply = [&setting](int32_t p) {
        if (p >= 1 && p <= 5)
            setting.connection = p - 1;
        else if (p == 6 || p == 7)
            setting.disconnection = p - 1;
        else {
            setting.connection = 4;
            setting.disconnection = 6;
        }
    };
    // Two words of one kind: the second is dropped (MOTDOUBLE) and the
    // first keeps its code.
    const bool same_kind = p1 != 8 && p2 != 8 && ((p1 <= 5) == (p2 <= 5));
    apply(p1);
    if (same_kind)
        emit_warning_c("MOTDOUBLE", word1.c_str());
    else
        apply(p2);
    // The base needs an access at this level or a shallower one.
    const int32_t level = ut_lib().block.block_level;
    bool known = false;
    for (int32_t l = level; l >= 0 && !known; --l)
        for (const sgbd_access_entry &a : sgbd().accesses[l])
            if (a.base == base) {
                known = true;
                break;
            }
    if (!known) {
        emit_error_c("BASEINCON", base.c_str());
        return;
    }
    for (sgbd_service_setting &s : sgbd().settings[level])
        if (s.base == base) {
            s.connection = setting.connection;
            s.disconnection = setting.disconnection;
            return;
        }
    sgbd().settings[level].push_back(setting);
}

// Takes a file and an optional second one. The second is tested first, and when unreadable it
// gives a message but keeps its name as written; an unreadable first file ends the statement.
// Levels 0 and 1 each hold one pair, which a later INIT_BASE at that level overwrites.
void gene_init_base_c(int32_t language, const char *operand)
{
    if (!guard(language, "INIT_BASE", true))
        return;
    const std::string text = str_trimmed(operand ? operand : "");
    const size_t blank = text.find_first_of(" \t");
    const std::string file1 = blank == std::string::npos ? text : text.substr(0, blank);
    const std::string file2 = blank == std::string::npos ? std::string() : str_trimmed(text.substr(blank + 1));
    std::string path2;
    if (!file2.empty() && !readable(file2, path2)) {
        emit_error_c("FICINCINC", file2.c_str());
        path2 = file2;
    }
    std::string path1;
    if (!readable(file1, path1)) {
        emit_error_c("FICINCINC", file1.c_str());
        return;
    }
    const int32_t level = ut_lib().block.block_level;
    // Tested last, so a misplaced statement still gets the messages about its files.
    if (level == 0 || level == 1) {
        sgbd().init_base[level][0] = path1;
        sgbd().init_base[level][1] = path2;
    } else {
        emit_warning_c("MAL_PLACE", "INIT_BASE");
    }
}
