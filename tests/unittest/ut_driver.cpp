// Drives the unit-test library through the paths that end the run, which a
// test can only watch from outside: "ut_driver <case> [arguments]".
#include "ut_library.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: ut_driver <case> [arguments]\n");
        return 2;
    }
    fprintf(stderr, "unknown case %s\n", argv[1]);
    return 2;
}
