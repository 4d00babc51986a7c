// Structure and stub definitions. A structure's fields are appended to its
// registry entry, each adding its scalar leaves to the entry's count; the
// definition stays open until END DEFINE or a statement that closes it.
#include "structures.h"

#include "blocks.h"
#include "build_variant.h"
#include "decl_iface.h"
#include "dispatch.h"
#include "expr_lex.h"
#include "expr_parse.h"
#include "generation.h"
#include "messages.h"
#include "name_lists.h"
#include "quoting.h"
#include "ribbon.h"
#include "statements.h"
#include "stubs_cpp.h"
#include "textutil.h"
#include "trace_records.h"
#include "ut_library.h"
#include "var_options.h"

#include <string>
#include <vector>

namespace {

ut_block_state &blk() { return ut_lib().block; }
ut_definition_state &defs() { return ut_lib().definitions; }
bool english() { return language_index == 2; }

std::string folded(const char *text, int32_t language)
{
    std::string out = text ? text : "";
    if (names_upper_cased(language))
        for (char &c : out)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
    return out;
}

// A work buffer for the common text operations, with room for their growth.
std::vector<char> buffer_for(const std::string &text) { return std::vector<char>(text.size() + 16, 0); }

// The opening steps shared by DEFINE STRUCTURE and DEFINE STUB.
void close_open_blocks()
{
    ut_block_state &b = blk();
    if (b.in_initialisation) {
        emit_warning_c("MOTCLEABS", language_word(W_END_INITIALISATION));
        b.in_initialisation = 0;
        b.native_analysis_enabled = 1;
    }
    if (b.in_termination) {
        emit_warning_c("MOTCLEABS", language_word(W_END_TERMINATION));
        b.in_termination = 0;
        b.native_analysis_enabled = 1;
    }
}

void begin_and_close(int32_t language)
{
    ut_block_state &b = blk();
    if (!b.program_begun) {
        gene_debut(language, "");
        emit_warning_c("MOTCLEABS", language_word(W_BEGIN));
    }
    if (b.in_environment) {
        emit_warning_c("MOTCLEABS", language_word(W_END_ENVIRONMENT));
        gene_fenvir();
        b.in_environment = 0;
    }
    if (b.in_define_structure || b.in_define_stub) {
        emit_warning_c("MOTCLEABS", language_word(W_END_DEFINE));
        gene_fdefinir(language);
        b.in_define_structure = 0;
        b.in_define_stub = 0;
    }
}

int32_t registry_level()
{
    const ut_block_state &b = blk();
    if (!b.in_service)
        return 0;
    if (!b.in_test)
        return 1;
    return b.in_element ? 3 : 2;
}

ribbon *&structure_ribbon(const struct_name_entry *entry)
{
    return ut_lib().generation.level_ribbons[entry->block_level];
}

// FIELD and INHERIT need an open structure definition.
bool structure_open()
{
    if (blk().in_define_structure && defs().current_structure)
        return true;
    emit_warning_c("MOTCLEABS", english() ? "DEFINE STRUCTURE" : "DEFINIR STRUCTURE");
    return false;
}

void field_add(const std::string &name, const std::string &type_name, int32_t predefined, int32_t dimensions,
               struct_name_entry *structure, int32_t leaves)
{
    struct_name_entry *owner = defs().current_structure;
    ribbon *&store = structure_ribbon(owner);
    struct_field field{};
    field.name = name.empty() ? nullptr : ribbon_store(name, store);
    field.type_name = ribbon_store(type_name, store);
    field.predefined = predefined;
    field.dimensions = dimensions;
    field.structure = structure;
    struct_field_append(field, owner, leaves);
    ++defs().structure_fields;
}

} // namespace

int32_t field_exists(const char *name)
{
    const struct_name_entry *entry = defs().current_structure;
    if (!entry || !name)
        return 0;
    const ribbon *store = ut_lib().generation.level_ribbons[entry->block_level];
    for (const struct_field *f = entry->fields; f; f = f->next)
        if (f->name && ribbon_compare(f->name, name, store) == 0)
            return 1;
    return 0;
}

void gene_definir_structure(const char *text, int32_t language)
{
    std::string work = folded(text, language);
    close_open_blocks();
    std::vector<char> squeezed = buffer_for(work);
    str_squeeze_blanks(work.c_str(), squeezed.data(), 0);
    work = str_trimmed(squeezed.data());
    std::string name = work;
    int32_t aggregate = 0;
    const size_t blank = work.find(' ');
    if (blank != std::string::npos) {
        name = work.substr(0, blank);
        const std::string word = work.substr(blank + 1);
        if (word != (english() ? "AGGREGATE" : "AGREGAT") || language != 0)
            emit_warning_c("STXMETAIN", word.c_str());
        else
            aggregate = 1;
    }
    begin_and_close(language);
    struct_name_entry *entry = struct_name_register(name.c_str(), registry_level());
    ut_definition_state &d = defs();
    d.current_structure = entry;
    d.structure_fields = 0;
    d.definition_name = name;
    entry->aggregate = aggregate;
    blk().in_define_structure = 1;
}

void gene_champ(const char *text, int32_t language)
{
    const std::string work = folded(text, language);
    if (!structure_open())
        return;
    std::vector<char> name_buffer = buffer_for(work), type_buffer = buffer_for(work);
    const int32_t cut = str_next_word(work.c_str(), "=", name_buffer.data(), type_buffer.data(), 6);
    if (!cut || work.find('=') == std::string::npos || str_trimmed(type_buffer.data()).empty()) {
        emit_error_c("STXERRTYP", work.c_str());
        return;
    }
    std::vector<char> compressed = buffer_for(work);
    str_compress_unquoted(name_buffer.data(), compressed.data(), 6);
    const std::string name = compressed.data();
    if (field_exists(name.c_str())) {
        emit_error_c("DUPNOMCHP", name.c_str());
        return;
    }
    qualified_name_part *parts = nullptr;
    const int32_t parsed = parse_variable_reference(name.c_str(), parts);
    int32_t count = 0;
    for (const qualified_name_part *p = parts; p; p = p->next)
        ++count;
    qualified_name_free(&parts);
    if (!parsed)
        return;
    const std::string type_text = str_trimmed(type_buffer.data());
    std::string probe = type_text, library_name;
    int32_t kind = 0, size = 0;
    value_format format{};
    // The languages whose texts are upper-cased write the predefined words
    // in capitals.
    if (predefined_type(probe, library_name, kind, format, 0, size)) {
        field_add(name, type_text, 1, count - 1, nullptr, 1);
        return;
    }
    struct_name_entry *structure = struct_name_find(type_text.c_str());
    if (!structure) {
        emit_error_c("TYPEINCON", type_text.c_str());
        return;
    }
    field_add(name, type_text, 0, count - 1, structure, structure->total_size);
}

void gene_herite(const char *text, int32_t language)
{
    const std::string work = folded(text, language);
    if (!structure_open())
        return;
    const std::string name = str_trimmed(work);
    struct_name_entry *structure = struct_name_find(name.c_str());
    if (!structure) {
        emit_error_c("TYPEINCON", name.c_str());
        return;
    }
    field_add("", name, 0, 0, structure, structure->total_size);
}

void gene_definir_muet(int32_t language, const char *text)
{
    std::string work = folded(text, language);
    close_open_blocks();
    begin_and_close(language);
    // The C++ program writes a stub where its block stands: inside a
    // service that is inside the service's function, where no function can
    // be defined. The stub is refused there and its lines are left out. The
    // C build writes the stub of a block inside a service at file scope,
    // ahead of the service's function, and takes it; inside a test it
    // refuses it too, since the test's native lines are its code and the
    // block would collect no declaration.
    const ut_block_state &b = blk();
    const bool refused = b.in_service && (!ut_writers().stub_definition || b.in_test || b.in_element);
    if (refused)
        emit_error_c("MUETSERVI", work.c_str());
    else if (b.in_service)
        emit_warning_c("MUETSERVI", work.c_str());
    work = str_trimmed(work);
    if (work.empty()) {
        emit_warning_c("STXMETAIN", english() ? "DEFINE STUB" : "DEFINIR MUET");
        return;
    }
    ut_definition_state &d = defs();
    const size_t blank = work.find_first_of(" \t");
    std::string name = work.substr(0, blank);
    d.stub_tail = blank == std::string::npos ? "" : str_trimmed(work.substr(blank + 1));
    std::vector<char> identifier = buffer_for(name);
    make_identifier(name.c_str(), identifier.data());
    d.stub_name = identifier.data();
    // The stub takes only the declaration lines of its own block: what is
    // pending when it opens (the run-time text of an implicit BEGIN, lines
    // before the statement) is analysed as declarations first.
    native_code_step(language);
    d.stub_refused = refused;
    d.stub_outer_native_analysis = blk().native_analysis_enabled;
    blk().native_analysis_enabled = 1;
    blk().in_define_stub = 1;
    tsf_item_stub(d.stub_name.c_str(), tdc_record_number(), get_current_line());
}

void gene_fdefinir(int32_t language)
{
    ut_block_state &b = blk();
    ut_definition_state &d = defs();
    if (b.in_define_structure) {
        b.in_define_structure = 0;
        if (d.structure_fields == 0)
            emit_warning_c("BLSTRVIDE", d.definition_name.c_str());
        d.current_structure = nullptr;
        return;
    }
    if (b.in_define_stub) {
        b.in_define_stub = 0;
        b.native_analysis_enabled = d.stub_outer_native_analysis;
        if (d.stub_refused) {
            d.stub_refused = false;
            pending_code_free();
            return;
        }
        if (!language_analysed(language) || !generation_enabled())
            return;
        if (!pending_code_text())
            pending_code_append("");
        if (ut_writers().stub_definition)
            ut_writers().stub_definition(d.stub_name.c_str(), d.stub_tail.c_str(), pending_code_text(),
                                         tdc_record_number());
        else
            write_definition_comment(d.stub_name.c_str(), d.stub_tail.c_str(), pending_code_text(),
                                     tdc_record_number());
        pending_code_free();
        return;
    }
    emit_error_c("MOTCLEABS", language_word(W_DEFINE));
}

void structure_view_read(const struct_name_entry *entry, structure_view &out)
{
    out = structure_view();
    if (!entry)
        return;
    out.aggregate = entry->aggregate;
    const auto text = [](const ribbon_desc *desc, const struct_name_entry *owner) {
        if (!desc)
            return std::string();
        std::vector<char> buffer(size_t(desc->length) + 1);
        ribbon_extract(desc, buffer.data(), ut_lib().generation.level_ribbons[owner->block_level]);
        return std::string(buffer.data(), size_t(desc->length));
    };
    // An inherited structure's fields stand in its place, in order; one that
    // is being expanded already on this path (a structure inheriting itself)
    // is not entered again. The walk keeps its own stack of fields.
    std::vector<std::pair<const struct_field *, const struct_name_entry *>> stack{{entry->fields, entry}};
    while (!stack.empty()) {
        auto &[field, owner] = stack.back();
        if (!field) {
            stack.pop_back();
            continue;
        }
        const struct_field *f = field;
        const struct_name_entry *at = owner;
        field = f->next;
        if (!f->name) {
            const struct_name_entry *inherited = f->structure;
            bool on_path = !inherited;
            for (const auto &frame : stack)
                on_path = on_path || frame.second == inherited;
            if (!on_path)
                stack.emplace_back(inherited->fields, inherited);
            else if (inherited)
                out.recursive = 1;
            continue;
        }
        structure_field_view view;
        view.name = text(f->name, at);
        view.type_name = text(f->type_name, at);
        view.dimensions = f->dimensions;
        out.fields.push_back(std::move(view));
    }
}
