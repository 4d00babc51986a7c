// Plain text operations on C texts in caller-provided buffers: blanks and
// case, searching, cutting into words, filling, identifiers, bounded
// concatenation and whole-word replacement. Blanks are spaces and tabs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Size of the work buffers of the script compilers; concatenations keep at
// most TEXT_BUFFER_SIZE - 1 characters so that the terminator still fits.
constexpr size_t TEXT_BUFFER_SIZE = 61440;
constexpr size_t TEXT_MAX_LENGTH = TEXT_BUFFER_SIZE - 1;

bool is_blank(char c);
bool is_ident_char(char c);   // A-Z, a-z, 0-9, '_'

const char *str_skip_blanks(const char *text, int32_t *lead, int32_t *length);
const char *str_trim(const char *text, char *out);
// The text without its leading and trailing blanks, as a growing string.
std::string str_trimmed(std::string_view text);
void str_pad(const char *text, char fill, int32_t width, char *out);
void str_sub(const char *text, int32_t first, int32_t count, char *out);
int32_t str_find(const char *text, const char *pattern);
int32_t str_find_nocase(const char *text, const char *pattern);
int32_t str_find_upper(const char *text, const char *pattern);
const char *str_chr(const char *text, int character);
void str_lower(char *text);
void str_upper(char *text);
int32_t str_compare_nocase(const char *a, const char *b);
void str_squeeze_blanks(const char *text, char *out, int32_t upper);
void str_detab(const char *text, char *out, int32_t upper);
void str_pack_declaration(const char *text, char *out, int32_t upper, int32_t keep_dollar);
int32_t str_split_at_set(const char *text, const char *separators, char *head, char *tail);
int32_t str_split_at(const char *text, const char *delimiter, char *before, char *after);
char str_trim_replace_quotes(const char *text, char *out, char character);
void split_word(const char *text, char *word, char *rest);
void split_word_quoted(const char *text, char *word, char *rest);
// split_word into strings, without buffers sized for the text.
void split_word_text(const std::string &text, std::string &word, std::string &rest);
void str_fmt_begin(const char *text, char *out);
void make_identifier(const char *text, char *out);
void make_identifier_alnum(const char *text, char *out);
int32_t path_equal_n(const char *a, const char *b, int32_t n);

// The listed texts, up to a none, one after the other in a new block (at
// most TEXT_MAX_LENGTH characters); the caller frees it with mem_free.
char *str_concat_alloc(const char *first, ...) __attribute__((sentinel));
// Copy or append the listed texts, up to a none, keeping the destination
// (a TEXT_BUFFER_SIZE buffer) at most TEXT_MAX_LENGTH characters long.
char *xstrcpy(char *destination, ...) __attribute__((sentinel));
char *xstrcat(char *destination, ...) __attribute__((sentinel));

// Replaces every whole-word occurrence of word by replacement, in place; the
// text is kept within size - 1 characters (size: the buffer's size).
void str_replace_word(char *text, const char *word, const char *replacement,
                      size_t size = TEXT_BUFFER_SIZE);
