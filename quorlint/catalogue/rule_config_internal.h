// Shared state of the rule configuration scanner and parser.
#pragma once

#include <cstddef>
#include <cstdio>

// Count of line ends read so far (the line of an error, from 0).
extern int rule_config_line_count;

char *rule_config_copy_string(const char *text, std::size_t length);
[[noreturn]] void rule_config_scanner_failure(const char *message);
void rule_config_start_scanner(FILE *file);
void rule_config_stop_scanner();
const char *rule_config_token_text();
