// Names of the standard C library and the C keywords, each with the header
// that declares it and the edition of the C standard that introduced the
// header; lookups answer only names whose header is within the selected level.
#pragma once

enum std_level {
    STD_LEVEL_C90 = 0,
    STD_LEVEL_NA1 = 1,   // C90 and Normative Addendum 1
    STD_LEVEL_C99 = 2,
    STD_LEVEL_C11 = 3,
};

enum std_name_class {
    STD_FUNCTION = 1,
    STD_MACRO = 2,
    STD_TYPE = 3,        // typedef names and structure tags
    STD_PRAGMA = 4,      // pragma names: never answered
};

// Result of find_std_library_name for a row of the keyword pseudo-header.
constexpr int STD_KEYWORD = 4;

constexpr int STD_HEADER_COUNT = 30;
constexpr int STD_KEYWORD_HEADER = 29;
constexpr int STD_NAME_COUNT = 1075;

struct std_header {
    const char *name;
    int level;
};

struct std_name_row {
    const char *name;
    int name_class;
    int header;          // index into std_library_headers
};

extern const std_header std_library_headers[STD_HEADER_COUNT];
extern std_name_row std_library_names[STD_NAME_COUNT];
extern const char *const std_level_names[4];

// 1 function, 2 macro, 3 type, 4 keyword, with the header's name copied to
// header_out (which must hold STD_HEADER_NAME_SIZE bytes); 0 and an empty
// output when the name is unknown, above the selected level or a pragma name.
constexpr int STD_HEADER_NAME_SIZE = 32;
int find_std_library_name(const char *name, char *header_out);
void set_std_library_level(const char *text);
const char *std_library_level_name();
int std_library_level();
