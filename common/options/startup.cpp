#include "catalogues.h"
#include "messages.h"
#include "translations.h"

#include <QCoreApplication>

void velkan_startup(QCoreApplication *application)
{
    load_translations(application, {QStringLiteral("xvs_"), QStringLiteral("zarnident_"),
                                    QStringLiteral("bibli_"), QStringLiteral("modbas_"),
                                    QStringLiteral("anaccpp_"), QStringLiteral("cab_"),
                                    QStringLiteral("velkan_")});
    init_messages_compiler();
    init_messages_bibli();
    init_messages_modbas();
    init_messages_ana_c_cpp();
}
