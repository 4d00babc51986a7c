// Message catalogue of the C/C++ analyser.
#include "catalogues.h"
#include "messages.h"

void init_messages_ana_c_cpp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
}
