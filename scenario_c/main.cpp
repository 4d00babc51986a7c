// velkan: the scenario-script compiler with the C target.
#include "cab.h"
#include "compiler_start.h"
#include "messages.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    static velkan_run run;
    velkan_begin_run(&application, argc, argv, run);
    cab_free_all();
    end_of_run(0);
}
