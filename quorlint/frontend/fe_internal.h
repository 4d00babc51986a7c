// Shared between the front end's own files; never included outside
// quorlint/frontend.
#pragma once

#include "frontend.h"

#include <clang/Basic/SourceLocation.h>
#include <string>

namespace clang {
class ASTContext;
class TagDecl;
}

source_position fe_position_of(clang::SourceLocation loc);
std::string fe_location_text(clang::SourceLocation loc);
clang::ASTContext *fe_ast_context();
int *fe_tag_result_id(const clang::TagDecl *d);

// The front end's message number of a Clang diagnostic.
int fe_message_number(unsigned clang_id);

// Ends the process the way the front end does after a fatal diagnostic.
[[noreturn]] void fe_stop(fe_hooks &hooks, int severity);
[[noreturn]] void fe_command_line_error(fe_hooks &hooks, const std::string &text);
