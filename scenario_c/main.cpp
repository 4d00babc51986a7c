// velkan: the scenario-script compiler with the C target.
#include "catalogues.h"
#include "messages.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    velkan_startup(&application);
    end_of_run(0);
}
