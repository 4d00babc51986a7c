// Message catalogue of the scenario compiler.
#include "catalogues.h"
#include "messages.h"

void init_messages_compiler()
{
    static bool done = false;
    if (done)
        return;
    done = true;
}
