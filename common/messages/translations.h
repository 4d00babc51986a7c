// Translation loading from the installation directory named by RAREZIZED.
#pragma once

#include <QStringList>

class QCoreApplication;

// Loads <prefix><locale> from $RAREZIZED/lib/locale for each prefix, in order,
// installing every catalogue that loads. Ends the program with status 255
// when RAREZIZED is unset or empty or its lib/locale directory is missing.
void load_translations(QCoreApplication *application, const QStringList &prefixes);
