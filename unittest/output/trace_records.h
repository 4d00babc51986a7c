// The trace description (numbered items with links and messages, in
// two-letter line records), the program file's line writer and the
// correspondence file (one record per script event, with a running number).
#pragma once

#include <cstdint>
#include <string>

// ---- Trace description (written only while open) ----
// Creates the file named by the settings' trace path, with its header box
// and opening records; 1 when created.
int32_t tsf_open(const char *command, const char *date, const char *script_name);
void tsf_write_text(const char *text);
void tsf_item_service(const char *name, int32_t number, int32_t link);
void tsf_item_test(const char *name, int32_t number, int32_t link);
void tsf_item_link(const char *name, int32_t number, int32_t link);
void tsf_item_stub(const char *name, int32_t ignored, int32_t link);
// With the abort flag the file is closed and deleted; otherwise the result
// entries of every test are written and the file is kept.
void tsf_close(int32_t abort);

// ---- Program file ----
void program_write_line(const char *text);

// ---- Correspondence file ----
int32_t tdc_open(const char *path, const char *command, const char *date);
// Writes one record line while correspondence records are enabled.
void tdc_write_record(const char *text);
void tdc_write_record(const std::string &text);
// A numbered record: the letter, the running number, a blank and the text;
// the number advances whether or not the record is written.
void tdc_write_numbered(char letter, const std::string &text);
// The running number of the next numbered record.
int32_t tdc_record_number();
// The record of an included script file ("E11 <number> <full path>"); the
// number it was given.
int32_t tdc_write_included_file(const char *path);

// A text as it stands between double quotes in a record: '"' and '\' each
// preceded by a backslash.
std::string record_quoted(const char *text);
