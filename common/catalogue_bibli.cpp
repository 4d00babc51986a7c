// Message catalogue of the compiler library.
#include "catalogues.h"
#include "messages.h"

void init_messages_bibli()
{
    static bool done = false;
    if (done)
        return;
    done = true;
}
