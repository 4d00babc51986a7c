#include "translations.h"

#include "messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

#include <dirent.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The names in the catalogue directory; empty when it cannot be listed.
std::vector<std::string> directory_names(const QString &dir)
{
    std::vector<std::string> names;
    DIR *d = opendir(dir.toLocal8Bit().constData());
    if (!d)
        return names;
    while (const dirent *entry = readdir(d))
        names.emplace_back(entry->d_name);
    closedir(d);
    return names;
}

// False only when no file the translator could try for this name exists.
// It tries the name and shorter forms cut at a '_' or '.' (never at the
// first character), each with and without ".qm": every one begins with the
// name cut at its first such delimiter.
bool may_exist(const QString &file_name, const std::vector<std::string> &names, bool listed)
{
    if (!listed)
        return true;
    qsizetype cut = file_name.size();
    for (qsizetype i = 1; i < file_name.size(); ++i)
        if (file_name[i] == u'_' || file_name[i] == u'.') {
            cut = i;
            break;
        }
    const std::string stem = file_name.left(cut).toLocal8Bit().toStdString();
    for (const std::string &name : names)
        if (name.compare(0, stem.size(), stem) == 0)
            return true;
    return false;
}

} // namespace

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
    // One listing of the directory spares a translator and its file probes
    // for each catalogue that has no file at all.
    const std::vector<std::string> names = directory_names(dir);
    const bool listed = !names.empty();
    for (const QString &prefix : prefixes) {
        if (!may_exist(prefix + locale, names, listed))
            continue;
        auto *translator = new QTranslator(application);
        if (translator->load(prefix + locale, dir))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}
