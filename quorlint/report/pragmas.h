// The checker's pragma interpreter: the "#pragma orlim" vocabulary and the
// stop and start markers of the analysis.
//
// One interpreter in two halves. While the front end reads a directive (its
// pragma handlers), checker_pragma_read carries out what changes how the
// rest of the source is read: the stop of the analysis, marker names, empty
// type modifiers, function-like keywords, system include directories. When
// the directive's place is reached in the replay, handle_checker_pragma
// carries out what the rule checks consult from there on: justifications,
// Boolean type names, entry points.
#pragma once

#include "frontend.h"

#include <cstddef>
#include <string>
#include <vector>

// The keywords of the vocabulary, in the order of the table (the position
// decides the action).
enum checker_pragma_keyword {
    CPK_NONE = -1,
    CPK_STOP_ANALYSE = 0,
    CPK_START_ANALYSE,
    CPK_STOP_ANALYZE,
    CPK_START_ANALYZE,
    CPK_PRAGMA,
    CPK_TYPE_MODIFIER,
    CPK_SIZEOF,
    CPK_SIGNOF,
    CPK_TYPE_BOOLEAN,
    CPK_INCL_STD,
    CPK_QVR_JUSTIFY,
    CPK_QVR_JUSTIFY_ALL,
    CPK_QVR_JUSTIFY_EVERYWHERE,
    CPK_STOP_ANALYZE_PRAGMA,
    CPK_START_ANALYZE_PRAGMA,
    CPK_STOP_ANALYSE_PRAGMA,
    CPK_START_ANALYSE_PRAGMA,
    CPK_FCTREDUCE,
    CPK_EXIT_INSTR,
    CPK_EX_CALL,
    CPK_XVO_GENERATED,
    CPK_XVO_STUB,
    CPK_INSERT,
    CPK_XVC_INSERT,
    CPK_XVT_INSERT,
    CPK_XVP_INSERT,
    CPK_XVQ_INSERT,
    CPK_NOTHING_BEFORE_PRAGMA,
    CPK_AS_IMPLEMENTATION,
    CPK_TESTING_TOOL_CALL_PLACE,
    CPK_PREFIX_CALL,
    CPK_RENAME_LOCAL_VAR,
    CPK_CLASS_FRIEND,
    CPK_ENTRY_POINT,
    CPK_COV_JUSTIFY,
    CPK_MNT_INSERT,
    CPK_COUNT,
};

// The keyword of a table row; null outside the table.
const char *checker_pragma_keyword_text(int keyword);

// What one directive says, once its keyword and its form are recognised.
struct checker_pragma {
    int keyword = CPK_NONE;          // CPK_NONE: the directive is ignored
    std::string name;                // identifier, rule name, fctreduce name or marker name
    std::string target;              // "pragma": the word after '='
    std::string count;               // justifications: the line count text ("1" when none was given)
    bool has_count = false;
    std::string comment;             // justifications
    std::vector<std::string> directories;   // incl_std, in order, quotes removed
};

// Recognises a directive's text (the text of the line from "orlim" or from
// before it; the first "orlim" starts the keyword search). A keyword whose
// form does not match gives CPK_NONE. Never fails.
checker_pragma parse_checker_pragma(const char *text);

// Marker kinds of the marker table.
enum { MARKER_NONE = 0, MARKER_STOP = 1, MARKER_START = 2 };

// Enters the first word of the text (blanks and tabs after its first
// character passed over) into the marker table with the kind.
void register_stop_start_pragma(const char *text, int kind);
// The kind of a marker name (MARKER_NONE when it is not in the table).
int marker_kind(const char *word, size_t length);
// Empties the marker table (tests).
void clear_marker_table();

// The half carried out while the front end reads a "#pragma orlim" line.
void checker_pragma_read(const char *text);
// Called for every pragma whose first word is an identifier that names no
// pragma of the front end's own: a stop marker stops the analysis up to the
// next start marker.
void test_stop_pragma(const source_position *position, const char *word, size_t length);
// The half carried out at the directive's place in the replay.
void handle_checker_pragma(const source_position *position, const char *text);
