/* What the C stub files of a TRIGGER-style script include first (test run
 * time): the run time's C types and constants. It defines none of the
 * stub files' own macros (DP, BP, SP, EP, PP, CONST, VOID, T_ENTIER). */
#ifndef TP_CCST_H
#define TP_CCST_H

#include "TP.h"

#endif
