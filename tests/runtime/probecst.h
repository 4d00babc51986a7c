// Declarations of the CUSTOM probe variant of a generated driver (test run
// time): the trace-file reader the generated trace reader calls.
#ifndef TP_PROBECST_H
#define TP_PROBECST_H

#include "TP.h"

struct xvl_probe_file;
typedef struct xvl_probe_file *XVL_CTX_PRB;

// Opens the trace of one instance; none when it cannot be read.
XVL_CTX_PRB xvl_open_probe(XVL_CTX_PRB ctx, XVL_PT_CAR path, XVL_PT_CAR riofile, XVL_PT_CAR instance,
                           XVL_T_UINT other);
// The next record of the trace; 0 at its end.
int xvl_read_probe(XVL_CTX_PRB ctx, XVL_T_DATE *time, XVL_T_UINT *code, XVL_T_UINT *key, void **msg);
void xvl_close_probe(XVL_CTX_PRB ctx);
void xvl_write_key(void *ctx, XVL_T_UINT code, XVL_T_UINT value);
void xvl_end_probe(void *ctx);

#endif
