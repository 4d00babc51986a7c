// Scanning of script and code lines that hold quoted strings, character
// literals, bracketed lists and comments: blanks and case outside quotes,
// searching outside quotes, cutting long lines, separated words, list
// elements and comments. Output buffers are the caller's and need room for
// the input plus a few characters (a cut line gains at most three).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How quotes are read: 3 and 6 C quoting, 0 tick quoting, other values plain.
using quoting_language = int32_t;

const char *str_strip_unquoted(const char *text, char *out, quoting_language language);
void str_upper_unquoted(char *text, quoting_language language);
void str_compress_unquoted(const char *text, char *out, quoting_language language);
int32_t str_find_unquoted(const char *text, const char *pattern, quoting_language language);
const char *str_find_stop(const char *text, const char *stops, int32_t c_flag);
int32_t str_cut_line(const char *text, const char *before_set, const char *after_set, int32_t width,
                     quoting_language language, char *head, char *rest);
int32_t str_cut_line_hard(const char *text, const char *before_set, const char *after_set, int32_t width,
                          quoting_language language, char *head, char *rest);
int32_t str_next_word(const char *text, const char *separators, char *word, char *rest,
                      quoting_language language);
// The same, into strings (the text read up to its first NUL, as above).
int32_t str_next_word(const std::string &text, const char *separators, std::string &word, std::string &rest,
                      quoting_language language);
// The words of the text as str_next_word cuts them one after the other
// (each call on the rest of the one before, while that rest is not empty),
// in one pass: each word is appended to words, its inner blanks kept. 0
// when a message ERRPARENT was given. With stop_at_fault the pass ends at
// the first word that gives ERRPARENT, which is not appended (as a loop of
// str_next_word calls that stops at the first failure).
int32_t str_split_words(const char *text, const char *separators, std::vector<std::string> &words,
                        quoting_language language, bool stop_at_fault = false);
// The same cut in one pass without a message, up to the first word whose
// cut would give ERRPARENT: that word and all that follows it are left in
// rest (empty when every word was cut), for str_next_word to cut and report.
void str_split_words_sound(const std::string &text, const char *separators, std::vector<std::string> &words,
                           std::string &rest, quoting_language language);
int32_t list_element(const char *text, int32_t n, char *out, quoting_language language);
int32_t split_comment(const char *text, const char *marker, char *code, char *comment, int32_t c_flag);

// A growable work buffer.
struct text_buffer {
    int32_t size;
    char *data;
};
// The work buffer of str_cut_line_hard, kept between calls.
extern text_buffer *cut_line_buffer;

text_buffer *text_buffer_reserve(text_buffer *buffer, int32_t needed);
void text_buffer_free(text_buffer **buffer);
