// Analyser set-up and the small services of the statement handlers.
#include "analyser_setup.h"

#include "build_variant.h"
#include "checked_files.h"
#include "constant_fit.h"
#include "decl_analysis.h"
#include "decl_iface.h"
#include "decl_model.h"
#include "decl_ops.h"
#include "expr_tree.h"
#include "filenames.h"
#include "list_items.h"
#include "messages.h"
#include "options.h"
#include "ribbon.h"
#include "sysio.h"
#include "textutil.h"
#include "ut_library.h"

#include <cstring>
#include <vector>

namespace {

// The names of a list as an option list of the declaration interface; the
// texts live in `store`, which must outlive the list.
opt_name_list *option_list(const name_node *names, std::vector<std::string> &store,
                           std::vector<opt_name_list> &cells)
{
    store.clear();
    for (const name_node *n = names; n; n = n->next)
        store.push_back(ribbon_text_default(n->text));
    cells.assign(store.size(), opt_name_list{nullptr, nullptr});
    for (size_t i = 0; i < store.size(); ++i) {
        cells[i].name = store[i].data();
        cells[i].next = i + 1 < store.size() ? &cells[i + 1] : nullptr;
    }
    return cells.empty() ? nullptr : cells.data();
}

// A name completed with the extension of a file kind when its last
// component has none.
std::string completed_name(const std::string &name, file_kind kind)
{
    const size_t slash = name.rfind('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    if (name.find('.', base) != std::string::npos)
        return name;
    const char *extension = file_kind_extension(kind);
    return name + "." + (extension ? extension : "");
}

std::string preprocessed_stripped(const std::string &text)
{
    const message_position_kept position;
    char *out = nullptr;
    decl_prepro_text(text.c_str(), 0, "", 0, &out);
    std::string result;
    strip_line_directives(out, result);
    mem_free(out);
    return result;
}

} // namespace

std::string definition_file_path()
{
    const std::string &name = ut_statements().analyser.definition_file;
    return name.empty() ? std::string() : completed_name(name, 8);
}

void analyser_setup()
{
    ut_library &lib = ut_lib();
    const ut_analyser_settings &settings = lib.statements.analyser;
    ut_writers().analyser_restart();
    // A declaration of the system under test's own headers that the
    // analyser cannot read would leave the script's checks on it unjudged.
    CPP_unread_own_declarations_are_errors = 1;
    std::vector<std::string> define_texts, directory_texts;
    std::vector<opt_name_list> define_cells, directory_cells;
    opt_name_list *defines = option_list(settings.macro_definitions, define_texts, define_cells);
    opt_name_list *directories = option_list(lib.settings.include_directories, directory_texts, directory_cells);
    // The dialect switch asks for ANSI, the standard-macro switch for no
    // predefined standard macro (the K&R form of the interface).
    const int32_t restriction = settings.standard_macro_switch ? 0 : settings.dialect_switch ? 1 : 2;
    decl_init_preprocessor(restriction, directories, defines);
    const std::string definition = definition_file_path();
    if (definition.empty())
        return;
    char *text = nullptr;
    decl_prepro_text(("#include \"" + definition + "\"").c_str(), 0, "", 0, &text);
    if (text) {
        decl_ops().declare(text, "", definition.c_str(), 0);
        mem_free(text);
    }
}

int32_t macro_is_defined(const char *name)
{
    if (!name || !*name)
        return 0;
    const std::string n(name);
    return preprocessed_stripped("#ifdef " + n + "\n1\n#else\n0\n#endif") == "1" ? 1 : 0;
}

void macro_define_default(const char *name, const char *value)
{
    if (!name || !*name)
        return;
    const std::string n(name);
    preprocessed_stripped("#ifndef " + n + "\n#define " + n + " " + (value ? value : "") + "\n#endif");
}

const char *current_service_scope()
{
    return ut_statements().service_name.c_str();
}

namespace {
// The message module's current file.
const char *message_file()
{
    static char file[CURRENT_FILE_SIZE];
    return get_current_file(file);
}
} // namespace

void analyser_at_statement()
{
    decl_set_context(message_file(), current_service_scope(), uint32_t(get_current_line()));
}

message_position_kept::message_position_kept() : file_(message_file()), line_(get_current_line()) {}

message_position_kept::~message_position_kept()
{
    set_current_file(file_.c_str());
    set_current_line(line_);
}

int32_t exception_declare(const char *type_text)
{
    std::string text = type_text ? type_text : "";
    const size_t paren = text.find('(');
    if (paren != std::string::npos)
        text.erase(paren);
    text += " *exception;";
    const message_position_kept position;
    const int32_t errors = msg_error_count(), warnings = msg_warning_count();
    decl_analyse_declaration(text.c_str(), current_service_scope());
    if (msg_error_count() == errors && msg_warning_count() == warnings)
        return 1;
    exception_undeclare();
    return 0;
}

namespace {

// The arguments of an exception text cut at its top-level commas: the text
// from its first '(' must be one bracket group that ends the text, its
// brackets paired ((), [], {}) outside string and character literals. 0 for
// any other text; an empty group gives no argument.
int32_t exception_argument_texts(const std::string &text, std::vector<std::string> &arguments)
{
    arguments.clear();
    const size_t open = text.find('(');
    if (open == std::string::npos)
        return 1;
    std::string closers;
    std::string current;
    bool any = false;
    for (size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (closers.empty()) {
            if (i != open)
                return 0;   // text after the closing bracket
        } else if (c != ' ' && c != '\t' && !(closers.size() == 1 && (c == ',' || c == ')'))) {
            any = true;
        }
        if (c == '"' || c == '\'') {
            const size_t start = i;
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == '\\')
                    ++i;
            if (i >= text.size())
                return 0;
            current.append(text, start, i - start + 1);
            continue;
        }
        if (c == '(' || c == '[' || c == '{') {
            if (!closers.empty())
                current += c;
            closers += c == '(' ? ')' : c == '[' ? ']' : '}';
            continue;
        }
        if (c == ')' || c == ']' || c == '}') {
            if (closers.empty() || closers.back() != c)
                return 0;
            closers.pop_back();
            if (closers.empty()) {
                if (any || !arguments.empty())
                    arguments.push_back(current);
            } else {
                current += c;
            }
            continue;
        }
        if (c == ',' && closers.size() == 1) {
            arguments.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    return closers.empty() ? 1 : 0;
}

// What a constructor's parameter or an argument is, as far as the
// matching below tells them apart: ANY stands for whatever may convert (a
// class, which converting constructors and conversion operators reach, a
// reference to one, a type the analyser does not know).
enum class value_kind { ANY, ARITHMETIC, BOOLEAN, ENUMERATION, POINTER };

constexpr int32_t TYPE_STRIP_LIMIT = 1000;

// The type without its typedefs, qualifiers and reference.
const type_node *bare_type(const type_node *type)
{
    for (int32_t depth = 0; type && depth < TYPE_STRIP_LIMIT; ++depth) {
        if (type->kind == TYPE_TYPEDEF)
            type = CPP_typedef_of(type) ? CPP_typedef_of(type)->aliased : nullptr;
        else if (type->kind == TYPE_QUALIFIED)
            type = CPP_qual_of(type) ? CPP_qual_of(type)->type : nullptr;
        else if (type->kind == TYPE_REFERENCE)
            type = CPP_ref_of(type) ? CPP_ref_of(type)->referenced : nullptr;
        else
            return type;
    }
    return nullptr;
}

value_kind kind_of(const type_node *type)
{
    type = bare_type(type);
    if (!type)
        return value_kind::ANY;
    switch (type->kind) {
    case TYPE_BASE: {
        const base_payload *base = CPP_base_of(type);
        return base && base->name && std::strcmp(base->name, "bool") == 0 ? value_kind::BOOLEAN
                                                                            : value_kind::ARITHMETIC;
    }
    case TYPE_FLOAT:
        return value_kind::ARITHMETIC;
    case TYPE_ENUM:
        return value_kind::ENUMERATION;
    case TYPE_POINTER:
    case TYPE_ARRAY:
    case TYPE_FUNCTION:
        return value_kind::POINTER;
    default:
        return value_kind::ANY;
    }
}

// An argument as the matching sees it: its kind, and whether it is a
// numeric literal (the literal 0 alone being a null pointer constant).
struct argument_kind {
    value_kind kind = value_kind::ANY;
    bool literal = false;        // an integer, character or floating literal
    bool null_literal = false;   // the integer literal 0
    bool of_class = false;       // a class or union object (a copy)
    std::string text;            // as written, for the range of a constant
    // The enumeration of an enumerator or of a value of an enumeration type.
    const type_node *enumeration = nullptr;
};

// Whether such an argument may initialise a parameter of that kind: only
// the conversions no C++ compiler makes are refused (a pointer to a number
// or an enumeration, a number other than the literal 0 to a pointer, a
// literal to an enumeration). The analyser types an enumerator as an int,
// so other integer expressions are taken for an enumeration.
bool kind_accepted(value_kind parameter, const argument_kind &argument)
{
    if (parameter == value_kind::ANY || argument.kind == value_kind::ANY || parameter == value_kind::BOOLEAN)
        return true;
    switch (parameter) {
    case value_kind::ARITHMETIC:
        return argument.kind != value_kind::POINTER;
    case value_kind::ENUMERATION:
        return argument.kind != value_kind::POINTER && !argument.literal;
    case value_kind::POINTER:
        return argument.kind == value_kind::POINTER || argument.null_literal;
    default:
        return true;
    }
}

bool same_enumeration(const type_node *a, const type_node *b)
{
    return a && b && (a == b || CPP_compare_types(a, b) == 0);
}

// The enumeration an argument names an enumerator of (the analyser types an
// enumerator as int), or the one its type is; none for any other.
const type_node *argument_enumeration(const expr_node *tree, const type_node *type)
{
    if (const type_node *bare = bare_type(type); bare && bare->kind == TYPE_ENUM)
        return bare;
    const expr_node *named = tree;
    for (int32_t depth = 0; named && depth < TYPE_STRIP_LIMIT; ++depth) {
        if (named->kind == EXPR_PAREN || named->kind == EXPR_GLOBAL)
            named = named->a;
        else if (named->kind == EXPR_QUALIFIED)
            named = named->b;
        else
            break;
    }
    if (!named || named->kind != EXPR_NAME || !named->name)
        return nullptr;
    if (named->symbol_entry && named->symbol_entry->symbol)
        if (const type_node *bare = bare_type(named->symbol_entry->symbol->type); bare && bare->kind == TYPE_ENUM)
            return bare;
    if (named != tree && tree->kind == EXPR_QUALIFIED)
        return nullptr;   // a qualified name the analyser did not link
    const class_qualifier qualifier = decl_scope_qualifier(current_service_scope());
    type_node *enumeration = nullptr;
    decl_entry *entry = nullptr;
    if (CPP_find_enumerator(named->name, decl_symbol_table(), &enumeration, &entry, &qualifier, 1) && enumeration)
        return bare_type(enumeration);
    return nullptr;
}

bool parameter_is_ellipsis(const param_cell *p)
{
    return p && p->symbol && p->symbol->type && p->symbol->type->kind == TYPE_ELLIPSIS;
}

// Whether the constructor's parameters take the arguments: as many
// arguments as parameters without default, at most as many as parameters
// (unless an ellipsis ends them), and each argument of a kind its parameter
// accepts.
bool constructor_takes(const type_node *constructor, const std::vector<argument_kind> &arguments)
{
    const func_payload *function = CPP_func_of(constructor);
    const signature_rec *signature = function ? function->signature : nullptr;
    const param_cell *p = signature ? signature->first_param : nullptr;
    // "(void)": one unnamed void parameter.
    if (p && !p->next && p->symbol && p->symbol->type && p->symbol->type->kind == TYPE_VOID)
        p = nullptr;
    size_t i = 0;
    for (int32_t walked = 0; p && walked < TYPE_STRIP_LIMIT; p = p->next, ++walked) {
        if (parameter_is_ellipsis(p))
            return true;
        if (i == arguments.size())
            return p->symbol && p->symbol->init;   // the rest needs defaults
        const argument_kind &a = arguments[i++];
        const type_node *parameter = p->symbol ? p->symbol->type : nullptr;
        if (!kind_accepted(kind_of(parameter), a))
            return false;
        // No integer converts to an enumeration, nor one enumeration to
        // another: an argument of a known type must be of that enumeration.
        if (kind_of(parameter) == value_kind::ENUMERATION && a.kind != value_kind::ANY &&
            !same_enumeration(bare_type(parameter), a.enumeration))
            return false;
        // A constant the parameter's integral type cannot hold would be
        // changed by the conversion: the exception made is not the one the
        // script names.
        int bits = 0;
        bool is_unsigned = false;
        if (integral_type_node_width(parameter, bits, is_unsigned) && constant_beyond_width(a.text, bits, is_unsigned))
            return false;
    }
    return i == arguments.size();
}

// The constructor name of a class: its name without template arguments.
std::string constructor_name(const char *class_name)
{
    std::string name = class_name ? class_name : "";
    const size_t angle = name.find('<');
    if (angle != std::string::npos)
        name.erase(angle);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

// Whether the class of the declared exception object has a constructor
// that takes the arguments. A class without declared constructor takes
// none, or one object to copy; so does every class (its copy and move
// constructors). A template instance is judged by the constructors of its
// instantiated body. What the analyser cannot see through is taken: a
// union, constructors taken over from a base (a using-declaration of the
// class), a constructor template. A type that is no class takes at most
// one value.
bool constructor_accepts(const type_node *type, const std::vector<argument_kind> &arguments)
{
    type = bare_type(type);
    if (!type)
        return true;
    if (type->kind != TYPE_CLASS)
        return type->kind == TYPE_UNION || arguments.size() <= 1;
    const class_payload *cls = CPP_class_of(type);
    if (!cls || type->using_list || type->alias_list || cls->key == 3)
        return true;
    if (arguments.size() == 1 && arguments[0].of_class)
        return true;
    const std::string name = constructor_name(cls->name);
    if (name.empty())
        return arguments.empty();
    // A constructor template is no member: it stands among the tags as a
    // function template of the class's name owned by a class.
    int32_t walked = 0;
    for (const decl_entry *entry = decl_named_entry(name.c_str(), REGION_TAGS); entry && walked < 1000000;
         entry = entry->name_next, ++walked) {
        const symbol_rec *symbol = entry->symbol;
        const template_payload *payload = symbol ? CPP_template_of(symbol->type) : nullptr;
        if (payload && payload->name && name == payload->name && symbol->type->owner.in_class == 1)
            return true;
    }
    bool declared = false;
    walked = 0;
    for (const member_cell *cell = cls->first_member; cell && walked < 1000000;
         cell = cell == cls->last_member ? nullptr : cell->next, ++walked) {
        const symbol_rec *symbol = cell->symbol;
        if (!symbol || !symbol->name || name != symbol->name)
            continue;
        // A constructor template: what it takes is not known here.
        if (!symbol->type || symbol->type->kind != TYPE_FUNCTION)
            return true;
        declared = true;
        if (constructor_takes(symbol->type, arguments))
            return true;
    }
    return !declared && arguments.empty();
}

} // namespace

int32_t exception_arguments_accepted(const char *type_text)
{
    // Without an argument list no object of the type is made before the
    // throw (the expected exception is caught by reference): no
    // constructor is asked for.
    const std::string text = type_text ? type_text : "";
    if (text.find('(') == std::string::npos)
        return 1;
    std::vector<std::string> arguments;
    if (!exception_argument_texts(text, arguments))
        return 0;
    const message_position_kept position;
    std::vector<argument_kind> kinds;
    for (const std::string &argument : arguments) {
        const int32_t errors = msg_error_count(), warnings = msg_warning_count();
        expr_node *tree = nullptr;
        if (argument.find_first_not_of(" \t") != std::string::npos)
            tree = decl_analyse_expr(argument.c_str(), current_service_scope());
        const type_node *type = tree ? decl_expr_type(tree) : nullptr;
        argument_kind kind;
        kind.kind = kind_of(type);
        kind.text = argument;
        const type_node *bare = bare_type(type);
        kind.of_class = bare && (bare->kind == TYPE_CLASS || bare->kind == TYPE_UNION);
        kind.enumeration = argument_enumeration(tree, type);
        const expr_node *literal = tree;
        for (int32_t depth = 0; literal && literal->kind == EXPR_PAREN && depth < TYPE_STRIP_LIMIT; ++depth)
            literal = literal->a;
        if (literal && (literal->kind == EXPR_INT || literal->kind == EXPR_FLOAT)) {
            kind.literal = true;
            int32_t value = 1;
            kind.null_literal = literal->kind == EXPR_INT && !literal->is_char &&
                                pint_to_int_clamped(value, literal->value) && value == 0;
        }
        decl_free_expr(&tree);
        if (!type || msg_error_count() != errors || msg_warning_count() != warnings)
            return 0;
        kinds.push_back(kind);
    }
    // The object the exception text makes: "exception" points to it.
    const int32_t errors = msg_error_count(), warnings = msg_warning_count();
    expr_node *object = decl_analyse_expr("*exception", current_service_scope());
    const type_node *type = object ? decl_expr_type_silent(object) : nullptr;
    const bool accepted = constructor_accepts(type, kinds);
    decl_free_expr(&object);
    if (msg_error_count() != errors || msg_warning_count() != warnings)
        return 0;
    // An empty list that no constructor takes: the class declares
    // constructors, none of them a default one.
    return accepted ? 1 : kinds.empty() ? 2 : 0;
}

void exception_refused(const std::string &text, int32_t verdict)
{
    if (verdict == 2)
        emit_error_c("DEFCONABS", str_trimmed(text.substr(0, text.find('('))).c_str());
    else
        emit_error_c("TYPEINCON", text.c_str());
}

void exception_undeclare()
{
    const class_qualifier qualifier = decl_scope_qualifier(current_service_scope());
    CPP_remove_symbol("exception", decl_symbol_table(), &qualifier);
}

void expression_normalise(std::string &text)
{
    const message_position_kept position;
    expr_comma_mode = 1;
    expr_node *tree = decl_analyse_expr(text.c_str(), current_service_scope());
    std::string image;
    decl_expr_image(tree, image);
    expr_comma_mode = 0;
    decl_free_expr(&tree);
    text = image;
}

std::string symbol_listing_path()
{
    const std::string &name = ut_statements().analyser.symbol_listing_file;
    return name.empty() ? std::string() : completed_name(name, 7);
}

void symbol_listing_write(const char *title_word, const std::set<std::string> &services)
{
    const std::string path = symbol_listing_path();
    if (path.empty())
        return;
    std::string list = "{";
    for (const std::string &service : services)
        list += (list.size() > 1 ? "," : "") + service;
    list += "}";
    const message_position_kept position;
    expr_node *tree = decl_analyse_expr(list.c_str(), "");
    std::string date;
    date_string(date);
    FILE *stream = nullptr;
    file_create_listed(path.c_str(), &stream);
    // The listing writer of the C++ declarations writes nothing: the file
    // stays empty.
    write_symbol_listing(stream, path.c_str(), decl_symbol_table(), tree, "Deprecated C++ Test Script Compiler",
                         "8.3.1.0.277.021", title_word ? title_word : "", date.c_str());
    file_close(path.c_str(), stream, 0);
    decl_free_expr(&tree);
}

int32_t value_element_image(int32_t n, const expr_node *value, std::string &out)
{
    out.clear();
    return C_CPP_value_element_image(n, value, out, ut_lib().input.path.c_str(), int32_t(diag_current_line()));
}

decl_entry *analyser_named_entry(const char *name, int32_t region) { return decl_named_entry(name, region); }

void analyser_free() { decl_analyser_free(); }

void initialisation_end()
{
    ut_lib().block.in_initialisation = 0;
    ut_lib().block.native_analysis_enabled = 1;
}

void termination_end()
{
    ut_lib().block.in_termination = 0;
    ut_lib().block.native_analysis_enabled = 1;
}

int32_t is_name_delimiter(char c)
{
    return c == '\0' || c == '\t' || c == '\n' || c == ' ' || c == '(' || c == ')' || c == ',' || c == '['
                   || c == ']'
               ? 1
               : 0;
}

int32_t is_identifier_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ? 1 : 0;
}

std::string backslash_double(const char *text)
{
    std::string out;
    for (const char *p = text ? text : ""; *p; ++p) {
        out += *p;
        if (*p == '\\')
            out += '\\';
    }
    return out;
}
