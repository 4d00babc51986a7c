// The start shared by the tests that run texts through the preprocessor one
// by one: an empty run whose texts report to `report`.
#pragma once

#include "analyser_callback.h"
#include "prepro.h"
#include "sysio.h"

#include <cstdint>

// Starts the preprocessor on table with no include folder and no definition,
// then brings the line carried from earlier texts to 1, whatever it was.
inline void prepro_start_fresh_run(macro_table &table, analyser_callback report)
{
    const char *none[] = {nullptr};
    C_CPP_current_callback = report;
    prepro_file(0, 0, 2, none, none, nullptr, &table, 1);
    for (uint32_t line : {100u, 1u}) {
        char *out = nullptr;
        prepro_text("", 1, "t.c", line, &out, &table, report);
        mem_free(out);
    }
}
