// velkan: the scenario-script compiler with the C target.
#include "c_flow.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    velkan_run_c(&application, argc, argv);
}
