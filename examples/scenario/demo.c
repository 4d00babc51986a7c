/* The system under test of demo.pts: compiled as C with the C driver of
   velkan and as C++ with the driver of velkan_cpp. */
#include "demo.h"

demo_state demo_current;

int demo_init(demo_state *state, int id)
{
    if (id < 0)
        return -1;
    state->id = id;
    state->flags = 0;
    return 0;
}
