// Test program: starts like the script compilers, then for each argument
//   text=CODE                  prints "CODE=<registered text>" ("CODE=(none)")
//   warn=CODE=LOCATION=ARG     shows the message as a warning
#include "catalogues.h"
#include "messages.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    velkan_startup(&application);
    for (int i = 1; i < argc; ++i) {
        const QStringList parts = QString::fromLocal8Bit(argv[i]).split(QLatin1Char('='));
        auto part = [&](int k) { return k < parts.size() ? parts[k] : QString(); };
        if (parts[0] == QLatin1String("text")) {
            const QString text = msg_text(part(1));
            const QString line = part(1) + QLatin1Char('=')
                                 + (text.isNull() ? QStringLiteral("(none)") : text) + QLatin1Char('\n');
            put_text(line, stdout);
        } else if (parts[0] == QLatin1String("warn")) {
            msg_warning(part(1).toLatin1().constData(), part(2), part(3));
        }
    }
    return 0;
}
