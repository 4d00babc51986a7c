/*
 * Installs Qt catalogues for the system locale from lib/locale under the directory that RAREZIZED
 * names. Nothing is loaded until both the variable and the directory are checked; if either is
 * missing, a message goes to stderr and the process exits.
 */
#include "translations.h"

#include "messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdlib>

void load_translations(QCoreApplication *application, const QStringList &prefixes)
{
    const char *root = getenv("RAREZIZED");
    if (!root || !*root) {
        put_text(QStringLiteral("Fatal Error: please setup RAREZIZED environment variable.\n"), stderr);
        fflush(stderr);
        exit(-1);
    }
    const QString dir = QString::fromLocal8Bit(root) + QDir::separator() + QStringLiteral("lib")
                        + QDir::separator() + QStringLiteral("locale");
    if (!QFileInfo(dir).isDir()) {
        put_text(fill_placeholders(QStringLiteral("Fatal Error: directory doesn't exist '%1'\n"), {dir}),
                 stderr);
        fflush(stderr);
        exit(-1);
    }
    const QString locale = QLocale::system().name();
    for (const QString &prefix : prefixes) {
        auto *translator = new QTranslator(application);
        // A prefix without a catalogue is skipped without a message, and its texts appear as
        // written in the source.
        if (translator->load(prefix + locale, dir))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}
