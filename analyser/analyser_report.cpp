// The current message callback of the analyser and the two report helpers.
#include "analyser_callback.h"

#include "decl_analysis.h"
#include "prepro.h"

// Sends the analyser's diagnostics to one installed callback: C_CPP_report converts the text and
// passes it to C_CPP_callback, which filters and forwards it.
analyser_callback C_CPP_current_callback = nullptr;

void C_CPP_callback(int32_t level, const char *code, const QString &argument, const char *file,
                    int32_t line)
{
    // Only warnings are dropped here; the other levels still go through for a header of kind 2.
    if (level == 3 && CPP_unread_own_declarations_are_errors && prepro_header_kind(file) == 2)
        return;
    if (C_CPP_current_callback)
        C_CPP_current_callback(level, code, argument, file, line);
}

void C_CPP_report(int32_t level, const char *code, const char *argument, const char *file,
                  int32_t line)
{
    C_CPP_callback(level, code, QString::fromLocal8Bit(argument ? argument : ""), file, line);
}
