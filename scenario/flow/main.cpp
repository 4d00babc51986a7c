// velkan_cpp: the scenario-script compiler with the C++ target.
#include "flow.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    velkan_cpp_run(&application, argc, argv);
}
