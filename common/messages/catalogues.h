// The message catalogues of the script compilers. Each registers its rows,
// translated, through msg_register; a guard makes every later call a no-op.
// Registration order at start-up: compiler, library (bibli), base module
// (init_messages_modbas, messages.h), C/C++ analyser; the last registration
// of a shared code is the one in force.
#pragma once

void init_messages_compiler();
void init_messages_bibli();
void init_messages_ana_c_cpp();

// Loads the translations of the seven catalogue prefixes of the script
// compilers and registers the four catalogues in order.
class QCoreApplication;
void velkan_startup(QCoreApplication *application);
