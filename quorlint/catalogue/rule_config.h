// Reader of the rule configuration file: a small XML document of nested
// group elements holding rule elements whose attributes choose the edition
// and override the catalogue rule by rule.
#pragma once

// Reads and applies the whole file. A file that cannot be opened, or that
// holds a syntax error, ends the run with a fatal message (status 7); a
// failure of the scanner itself ends it with status 2.
void read_rule_config(const char *path);

// Integrity check of the scanner's keyword tables; runs once per process.
// Faults are printed and end the run with the internal-error status.
void check_scanner_keyword_tables();

// One keyword table as the check sees it: its name and its entries' names.
struct keyword_table_view {
    const char *name;
    const char *const *entries;
    int count;
};
// Checks the given tables (used by check_scanner_keyword_tables).
void check_keyword_tables(const keyword_table_view *tables, int count);

// The scanner, the parser and the error line.
int rule_config_scanner();
int rule_config_parser();
void rule_config_error(const char *message);

// Keyword lookups of the scanner (tag names and attribute names), exposed for
// the tests: the token code, or 0 when the name is not a keyword. `which`
// selects the start, closing-without-'>' or closing token of a tag.
enum tag_token_form { TAG_START = 0, TAG_CLOSE_OPEN = 1, TAG_CLOSE = 2 };
int lookup_tag_keyword(const char *name, int which);
int lookup_attribute_keyword(const char *name);
