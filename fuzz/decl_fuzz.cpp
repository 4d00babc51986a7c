// Fuzz target: one declaration analysis of the input text into a fresh
// symbol table, with a callback that only counts messages. Every input must
// end without a crash, a leak report or a sanitizer finding.
#include "analysis_state.h"
#include "decl_services.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

int messages = 0;

void count_messages(int32_t, const char *, const QString &, const char *, int32_t) { ++messages; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "decl_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *application = new QCoreApplication(argc, argv);
    (void)application;
    const std::string text(reinterpret_cast<const char *>(data), size);
    symbol_table table;
    CPP_table_init(&table, "decl_fuzz");
    C_CPP_current_callback = count_messages;
    CPP_analyse_text(text.c_str(), &table, "", "fuzz.h", 1, count_messages, 0, 0);
    CPP_table_free(&table);
    return 0;
}
