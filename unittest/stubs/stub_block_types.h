// Type definitions written by a stub block's own lines. The block's lines
// reach the program only through the stubs made of them, so a structure,
// union or enumeration defined there, or a typedef, would be unknown to the
// program the stubs are written into: such a block is refused, the type must
// come from a header.
#pragma once

#include <set>
#include <string>

// The first type definition of the block's own lines in its preprocessed
// code (the lines of the script files, not those of the headers the block
// includes): "enum colour", "struct", "typedef"; empty when there is none.
std::string stub_block_own_type_definition(const char *pending_code);
// When the block's own lines define a type: the error MUETTYPDF with the
// stub's name and the definition, and true (the block gets no stub).
bool stub_block_defines_type(const char *stub_name, const char *pending_code);
// The functions that the headers a block includes define with their body
// (a header's static inline functions): the program holds them already, as
// INCLUDE CODE copies the header into it.
std::set<std::string> stub_block_included_definitions(const char *pending_code);
