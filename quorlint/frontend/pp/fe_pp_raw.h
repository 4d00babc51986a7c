// The recording side of the preprocessing and lexical checks: what the
// preprocessor's callbacks and diagnostics add to the events, the raw pass
// over every file read, and the front end's own expansion of #if
// conditions. Internal to quorlint/frontend.
#pragma once

#include "fe_internal.h"

#include <clang/Basic/SourceLocation.h>
#include <llvm/ADT/StringRef.h>
#include <memory>
#include <string>
#include <vector>

namespace clang {
class Diagnostic;
class MacroArgs;
class MacroInfo;
class Preprocessor;
class Token;
}

struct fe_pp_extra;
std::shared_ptr<fe_pp_extra> fe_pp_extra_create();

// A diagnostic the checks take over: true when it is not to be recorded.
bool fe_pp_take_diagnostic(const clang::Diagnostic &info);
// The definition or #undef just recorded (e null: not recorded, the
// pending diagnostic flags are dropped all the same).
void fe_pp_definition_recorded(fe_pp_t *e);
void fe_pp_undefinition_recorded(fe_pp_t *e);
// An evaluated #if or #elif just recorded: the front end's own expansion of
// its condition, with the macro table of this moment.
void fe_pp_condition_recorded(clang::Preprocessor &pp, fe_pp_t &e, clang::SourceRange cond);
// An expansion just recorded: its empty arguments.
void fe_pp_expansion_recorded(fe_pp_t &e, const clang::MacroArgs *args);
// An #include the preprocessor processed (before the file is entered).
void fe_pp_include_recorded(clang::SourceLocation hash, clang::SourceLocation name_begin, llvm::StringRef name);
// A token about to be recorded for the parser: a function-like macro's name
// that is not expanded gets an expansion event of its own.
void fe_pp_token_seen(clang::Preprocessor &pp, const clang::Token &t);
// The raw pass over every file read, once the run is over.
void fe_pp_raw_pass();
// The primary source just entered: its raw lexing starts on a worker
// thread, joined by the raw pass.
void fe_pp_raw_start(clang::FileID fid);
// Delivers the raw pass's events whose key is below the given one; gives
// back the key of the first event left (UINT64_MAX when none is left), so
// that a caller can skip the calls that would deliver nothing.
uint64_t fe_pp_raw_before(uint64_t key, fe_event_sink *sink);
// The name as written of an #include in UTF-8 (Latin-1 bytes converted).
std::string fe_header_name_utf8(llvm::StringRef name);

// The expansion of a condition (fe_if_expand.cpp), kept per event.
struct fe_condition_info;
std::shared_ptr<fe_condition_info> &fe_pp_condition_slot(const fe_pp_t *e);
const fe_condition_info *fe_pp_condition_find(const fe_pp_t *e);

// The position of a raw-lexed location inside a file buffer.
source_position fe_pp_position_at(clang::SourceLocation loc);

// The positions of offsets of one file buffer that mostly grow, as the raw
// pass meets them once the parse is over: a cursor over the file's line
// starts moves forward with them. Each answer is the one fe_position_of
// gives the location (it answers the offsets the cursor cannot: those on a
// line break or past the buffer, and those of a file without positions).
struct fe_offset_positions {
    clang::FileID fid;
    const unsigned *starts = nullptr;   // the file's line starts (null: ask fe_position_of)
    unsigned count = 0;
    const char *data = nullptr;
    unsigned size = 0;
    unsigned line = 1;                  // the cursor: the line of the last answer

    explicit fe_offset_positions(clang::FileID file);
    source_position at(unsigned offset, clang::SourceLocation loc);
};
