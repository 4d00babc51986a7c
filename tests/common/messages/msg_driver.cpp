// Test program: starts like the script compilers, then runs a list of
// message commands given as arguments:
//   register=CODE=TEXT          registers a text
//   listing=PATH=ECHO           open_listing
//   emit=LEVEL=CODE=FILE=LINE=ARG   msg_emit
//   end=DELETE                  end_of_run
#include "catalogues.h"
#include "messages.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    velkan_startup(&application);
    for (int i = 1; i < argc; ++i) {
        const QStringList parts = QString::fromLocal8Bit(argv[i]).split(QLatin1Char('='));
        const QString &what = parts[0];
        auto part = [&](int k) { return k < parts.size() ? parts[k] : QString(); };
        if (what == QLatin1String("register")) {
            msg_register(part(1), part(2));
        } else if (what == QLatin1String("listing")) {
            open_listing(part(1).toLocal8Bit().constData(), part(2).toInt());
        } else if (what == QLatin1String("emit")) {
            msg_emit(part(1).toInt(), part(2).toLatin1().constData(), part(5),
                     part(3).toLocal8Bit().constData(), part(4).toInt());
        } else if (what == QLatin1String("end")) {
            end_of_run(part(1).toInt());
        }
    }
    return 0;
}
