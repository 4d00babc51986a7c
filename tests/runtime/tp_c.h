/* The C part of the test run time (included by TP.h when compiled as C):
 * the types and macros a generated C driver names and the functions it
 * calls, each taking the run state (XVL_T_RUNCTX) first. The report
 * records are those of the C++ run time. C99. */
/* The C part of the unit-test programs' run time (USE_XVU): the types and
 * macros a generated C test program names, each call appending one line to
 * the trace file that OPF_C opens, in the records of the C++ run time. A
 * failed check makes the exit status 1. The script compiler's analyser reads
 * this part too (it predefines XVL_LINUX): it sees the declarations and the
 * sizes, not the pragma. C99. */
#ifdef USE_XVU
#ifndef TP_XVU_C_H
#define TP_XVU_C_H

#ifndef XVL_LINUX
#include <stddef.h>
#include <string.h>
/* The programs carry the suite's "#pragma orlim" markers. */
#pragma GCC diagnostic ignored "-Wunknown-pragmas"
#else
/* The sizes of the arrays declared to the analyser at BEGIN. */
#ifndef STUB_CALL_IDX_MAX
#define STUB_CALL_IDX_MAX 256
#endif
/* The stubs' call counters are declared to the analyser before the tables
 * file defines their initial value. */
#ifndef STUBINACTIVE
#define STUBINACTIVE = -1
#endif
#endif

#define ZARN_LOOPVAR_T int
typedef unsigned char ZARN_U_INT8;
typedef unsigned short ZARN_U_INT16;
typedef unsigned int ZARN_U_INT32;
/* Call counters of the stubs: signed, -1 (STUBINACTIVE) marks a stub that
 * no element activated. */
#define XVU_STUB_CNT int
#define XVU_STRING_SIZE 256

extern int NUM_OPERATION;
extern int NUM_TEST;
extern const char *xvu_traces_file;

void xvu_c_opf(const char *name);
void xvu_c_clf(const char *name);
void xvu_c_dcl_op(int record, const char *name);
void xvu_c_dcl_tst(int record, const char *name);
void xvu_c_dcl_fac_rep(int record, int count);
void xvu_c_line(const char *text);
void xvu_c_rupt(int depth);
void xvu_c_init_data(void);
int xvu_c_exit_status(void);
/* A failure outside the checks (the database calls): exit status 1. */
void xvu_c_fail(void);
void xvu_c_bracket(const char *name, int record);

/* Checks: (run-time flag, record only, value, index + number[, base], low, high). */
void xvu_c_edv_integer(int runtime, int same, long value, int number, int base, long low, long high);
void xvu_c_edv_unsigned(int runtime, int same, unsigned long value, int number, int base, unsigned long low,
                        unsigned long high);
void xvu_c_edv_char(int runtime, int same, char value, int number, char low, char high);
void xvu_c_edv_double(int runtime, int same, double value, int number, double low, double high);
void xvu_c_edv_float(int runtime, int same, float value, int number, float low, float high);
void xvu_c_edv_str(int runtime, int same, const char *value, int number, const char *low, const char *high);
void xvu_c_edv_pointer(int runtime, int same, const void *value, int number, const void *expected);
void xvu_c_edv_funcpointer(const char *name, int runtime, int same, int number, int ok);
const char *xvu_c_concat(const char *first, ...);
void xvu_c_ini_str(char *destination, int print, int number, const char *value);
void xvu_c_ptu_integer(long value, int number, int base);
void xvu_c_ptu_unsigned(unsigned long value, int number, int base);
void xvu_c_ptu_boolean(long value, int number);
void xvu_c_ptu_char(char value, int number);
void xvu_c_ptu_double(double value, int number);
void xvu_c_ptu_float(float value, int number);
/* Stubs: the call record, the end-of-element check, the comparisons. */
void xvu_c_chrono_muet(int record, int failed, int calls);
void xvu_c_muet_check(int record, int call);
int xvu_c_comp_str(const char *a, const char *b);

#define XVU_INIT_DATA xvu_c_init_data();
#define XVU_TRACES_FILE(name) const char *xvu_traces_file = name;
#ifndef ZARN_MAIN_RETURN
#define ZARN_MAIN_RETURN return xvu_c_exit_status();
#endif
#define OPF_C(name) xvu_c_opf(name)
#define CLF_C(name) xvu_c_clf(name)
#define DCL_OP_C(record, name) xvu_c_dcl_op((record), (name))
#define DCL_TST_C(record, name) xvu_c_dcl_tst((record), (name))
#define DCL_FAC_REP_C(record, count) xvu_c_dcl_fac_rep((record), (count))
#define START_CHRONO_C() xvu_c_line("START_CHRONO_CPP")
#define STOP_CHRONO_C() xvu_c_line("STOP_CHRONO_CPP")
#define XVU_END_TEST_C() xvu_c_line("END_TEST_CPP")
#define RUPT(depth) xvu_c_rupt(depth)
#define ORLIM_OPEN_BRA_C(n) xvu_c_bracket("OPEN_BRA_CPP", (n))
#define ORLIM_CLOSE_BRA_C(n) xvu_c_bracket("CLOSE_BRA_CPP", (n))
#define SET_MODE_TAB_C(n) xvu_c_bracket("SET_MODE_TAB_CPP", (n))
#define UNSET_MODE_TAB_C(n) xvu_c_bracket("UNSET_MODE_TAB_CPP", (n))
#define SET_MODE_CST_C(n) xvu_c_bracket("SET_MODE_CST_CPP", (n))
#define UNSET_MODE_CST_C(n) xvu_c_bracket("UNSET_MODE_CST_CPP", (n))

/* Pointer values: NIL the null pointer, NONIL any other. The analyser sees
 * them as objects, so that a value keeps its word up to the checks that
 * choose their macro by it. */
#ifndef XVL_LINUX
#define NIL ((void *)0)
#define NONIL ((void *)-1)
#define NILFUNC 0
#define NONILFUNC 1
#else
extern void *NIL;
extern void *NONIL;
extern void (*NILFUNC)(void);
extern void (*NONILFUNC)(void);
#endif
#define EDV_INTEGER_C(a, m, v, n, base, low, high) xvu_c_edv_integer((a), (m), (v), (n), (base), (low), (high))
#define EDV_UNSIGNED_C(a, m, v, n, base, low, high) xvu_c_edv_unsigned((a), (m), (v), (n), (base), (low), (high))
#define EDV_CHAR_C(a, m, v, n, low, high) xvu_c_edv_char((a), (m), (v), (n), (low), (high))
#define EDV_DOUBLE_C(a, m, v, n, low, high) xvu_c_edv_double((a), (m), (v), (n), (low), (high))
#define EDV_FLOAT_C(a, m, v, n, low, high) xvu_c_edv_float((a), (m), (v), (n), (low), (high))
#define EDV_STR_C(a, m, v, n, low, high) xvu_c_edv_str((a), (m), (v), (n), (low), (high))
#define EDV_POINTER_C(a, m, v, n, expected) xvu_c_edv_pointer((a), (m), (v), (n), (expected))
#define EDV_NILFUNCPOINTER_C(a, m, f, n, expected) \
    xvu_c_edv_funcpointer("EDV_NILFUNCPOINTER_CPP", (a), (m), (n), (f) == 0)
#define EDV_NONILFUNCPOINTER_C(a, m, f, n, expected) \
    xvu_c_edv_funcpointer("EDV_NONILFUNCPOINTER_CPP", (a), (m), (n), (f) != 0)
#define EDV_FUNCPOINTER_C(a, m, f, n, expected) \
    xvu_c_edv_funcpointer("EDV_FUNCPOINTER_CPP", (a), (m), (n), (f) == (expected))
#define CONCAT_STR_C(...) xvu_c_concat(__VA_ARGS__)
#define INI_STR_C(destination, print, n, value) xvu_c_ini_str((destination), (print), (n), (value))
#define PTU_INTEGER_C(v, n, base) xvu_c_ptu_integer((v), (n), (base))
#define PTU_UNSIGNED_C(v, n, base) xvu_c_ptu_unsigned((v), (n), (base))
#define PTU_BOOLEAN_C(v, n) xvu_c_ptu_boolean((long)(v), (n))
#define PTU_CHAR_C(v, n) xvu_c_ptu_char((v), (n))
#define PTU_DOUBLE_C(v, n) xvu_c_ptu_double((v), (n))
#define PTU_FLOAT_C(v, n) xvu_c_ptu_float((v), (n))

/* Stubs (the program writes its own pointer and aggregate comparisons). */
#define EDV_CHRONO_MUET_C(record, failed, calls) xvu_c_chrono_muet((record), (failed), (calls))
#define EDV_MUET_CHECK(record, call) xvu_c_muet_check((record), (call))
#define COMP_STR_C(a, b) xvu_c_comp_str((a), (b))
/* A function pointer input against its expected value: 1 when they differ.
 * An expected NONILFUNC accepts any non-null pointer, as _xvcc_ptr does for
 * NONIL. */
#define _XVCC_FUNCPTR(a, b) \
    ((size_t)(b) == (size_t)NONILFUNC ? (a) == 0 : (size_t)(a) != (size_t)(b))
#define XVU_MEMCPY(d, s, n) memcpy((d), (s), (n))
#define XVU_STRCPY(d, s) strcpy((d), (s))

#endif /* TP_XVU_C_H */
#else /* the scenario drivers' C run time */
#ifndef TP_C_H
#define TP_C_H

#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* NIL, the scripts' null pointer, as the script compilers' checker defines
 * it: a driver names it where a script does (a CALL's argument or expected
 * value, a condition). */
#ifndef NIL
#define NIL 0
#endif

#ifndef XVS_DYNFLW
#define XVS_DYNFLW 0
#endif

typedef int XVL_T_INT;
typedef unsigned int XVL_T_UINT;
typedef unsigned int *XVL_PT_UINT;
typedef long XVL_T_LONG;
typedef unsigned long XVL_T_ULONG;
typedef char XVL_T_CAR;
typedef char *XVL_PT_CAR;
typedef void *XVL_PT_VOID;
typedef float XVL_T_REAL;
typedef double XVL_T_DOUBLE;
typedef int XVL_T_ENUM;
typedef long long XVL_T_UTIME;

/* NONIL: a pointer that is not null, as a script's value (an argument, an
 * assignment, an expected value). The checks take any pointer that is not
 * null for it. */
extern char xvl_nonil_mark;
#define NONIL ((void *)&xvl_nonil_mark)
typedef long long XVL_T_DATE;

typedef struct {
    XVL_T_DATE timer;
} XVL_T_TIMER;

/* The argument of a thread routine. */
typedef struct {
    char *xvl_filters;
    char *xvl_riofilename;
    char *xvl_instance;
    XVL_T_INT xvl_occid;
} XVL_T_THREAD_ARG;
typedef XVL_T_THREAD_ARG *XVL_PT_ARG;
typedef void *XVL_T_THREAD_RETURN;

/* Function heads in prototype form: "f XVL_DP ((a, b)) XVL_BP",
 * "T a XVL_SP", "U b XVL_EP" give "f ( T a , U b )". */
#define XVL_DP(names) (
#define XVL_BP
#define XVL_SP ,
#define XVL_EP )
#define XVL_CONST

#define XVL_NOEVT 0
#define XVL_EVTOK 1
#define XVL_EVTKO 2
#define XVL_MESSAGE_READ 2
/* A procsend that sent: the SEND goes on (a non-zero status fails it, 1 is
 * the debugger's stop). */
#define XVL_MESSAGE_SENT 0
#define XVL_NO_MESSAGE 0
#define XVL_K_ID_SIZE 16
#define XVS_TAGTBUF_SIZE 256
#define K_TRACECTX_MAX_PRIORITY 100
/* Script time unit (WTIME) in clock units, and the polling step. */
#define XVL_WTIME_TO_TIME 1000
#define xvl_gran ((XVL_T_UTIME)100)

#define XVL_P_BASE2 2
#define XVL_P_BASE8 8
#define XVL_P_BASE10 10
#define XVL_P_BASE16 16

#define XVL_MATCHING_1(m) (((m).xvl_state & XVL_EVTOK) != 0)
#define XVL_MATCHED_1(m) ((m).xvl_stateok != 0)
#define XVL_NOTMATCHING_1(m) (((m).xvl_state & XVL_EVTKO) != 0)
#define XVL_NOTMATCHED_1(m) ((m).xvl_stateko != 0)
#define XVL_MATCHING_2(m, sc) ((((m).sc) & XVL_EVTOK) != 0)
#define XVL_MATCHED_2(m, sc) ((((m).sc) & XVL_EVTOK) != 0)
#define XVL_NOTMATCHING_2(m, sc) ((((m).sc) & XVL_EVTKO) != 0)
#define XVL_NOTMATCHED_2(m, sc) ((((m).sc) & XVL_EVTKO) != 0)

/* The size of a destination array; (size_t)-1 for a pointer, whose array
 * the run time cannot see. */
#define XVL_DEST_SIZE(d) \
    (__builtin_types_compatible_p(__typeof__(d), __typeof__(&(d)[0])) ? (size_t)-1 : sizeof(d))
/* Copies, appends and formats never write past the destination array:
 * a longer text is cut. */
#define XVS_STRCPY(d, s) xvl_strcpy_n((d), XVL_DEST_SIZE(d), (s))
#define XVS_STRCAT(d, s) xvl_strcat_n((d), XVL_DEST_SIZE(d), (s))
#define xvl_sprintf(d, ...) xvl_snprintf_n((d), XVL_DEST_SIZE(d), __VA_ARGS__)
#define XVS_EXIT(x) exit(x)

/* The loop variables and the script's time, which the driver names and
 * does not declare. */
extern XVL_T_INT I0, I1, I2, I3, I4, I5, I6, I7, I8, I9, I10, I11, I12, I13, I14, I15, I16, I17, I18, I19, I20;
extern XVL_T_INT J0, J1, J2, J3, J4, J5, J6, J7, J8, J9, J10, J11, J12, J13, J14, J15, J16, J17, J18, J19, J20;
#define WTIME (xvl_ctx->xvl_ctxrun.xvl_ctxwtime)

typedef struct {
    XVL_T_CAR *xvl_ctxbuffertrace;
    long long xvl_ctxbuffersize;
    long long xvl_ctxbuffersizeleft;
    XVL_T_INT xvl_ctxtracepriority;
    XVL_T_CAR *xvl_ctxcurrentline;
    XVL_T_CAR *xvl_ctxlinetoerase;
    XVL_T_CAR *xvl_ctxlastline;
} XVL_T_TRACECTX;

/* The run state of one driver. The driver writes the fields named xvl_ctx*;
 * the fields after them are the run time's own. */
typedef struct {
    XVL_T_TRACECTX xvl_ctxtracectx;
    XVL_T_INT xvl_ctxfilter[26];
    XVL_T_INT xvl_ctxnuminstance;
    int xvl_ctxtagtsocket;
    int xvl_ctxtagttimeout;
    int xvl_ctxtagtcommactivated;
    char xvl_ctxtesternaming[256];
    XVL_T_INT xvl_ctxoccid;
    XVL_T_UTIME xvl_ctxwtime;
    XVL_T_UTIME xvl_ctxlwait;
    XVL_T_UTIME xvl_ctxtimeout;
    XVL_T_UTIME xvl_ctxrcvtime;
    XVL_T_UTIME xvl_ctxlogdate;
    XVL_T_INT xvl_ctxflagprobe;
    XVL_T_DATE xvl_ctxusrdate;

    FILE *xvl_report;
    int xvl_pending_trace_functions;
    int xvl_call_failures;
    int xvl_var_failures;
    int xvl_cmp_failures;
    XVL_T_DATE xvl_waittil_start;
} XVL_T_RUNCTX;
typedef XVL_T_RUNCTX *XVL_PT_RUNCTX;

/* ---- Library functions ---- */
char *xvl_strcpy_n(char *d, size_t size, const char *s);
char *xvl_strcat_n(char *d, size_t size, const char *s);
int xvl_snprintf_n(char *d, size_t size, const char *format, ...) __attribute__((format(printf, 3, 4)));
int xvl_strcmp(const char *a, const char *b);
int xvl_strncmp(const char *a, const char *b, size_t n);
char *xvl_strstr(const char *text, const char *part);
size_t xvl_strlen(const char *s);
void *xvl_memcpy(void *d, const void *s, size_t n);
void *xvl_malloc(size_t n);
void xvl_free(void *p);
void xvl_sleep(XVL_T_UTIME duration);
void xvl_pause(XVL_T_UTIME duration);
void xvl_get_date(XVL_T_DATE *date);
XVL_T_UTIME xvl_time(XVL_T_DATE *date);
XVL_T_DATE xvl_clock_now(void);
int xvl_rdv(const char *name);
void xvl_thr_exit(int status) __attribute__((noreturn));
int priv_boot_tagtlk(int *socket, const char *instance, const char *tester, int *timeout, int *activated);
int priv_interrecv(int *socket, int timeout, char *buffer, int size, char **emitter, char **info);
void priv_close_tagtlk(int *socket);
#define xvl_assign_union(run, d, s) ((d) = (s))
/* The connection of the first of n ids on which an event waits, 0 for none
 * (test run time: one event on the first id per step of the clock). */
int xvl_pollevt(int *ids, int n);

/* ---- Set-up and the report ---- */
void xvl_set_trace_functions(XVL_PT_RUNCTX run);
void xvl_initrio_with_dynamicfollowing(XVL_PT_RUNCTX run, const char *name, const char *filters, int valid,
                                       int required, const char *instance, int occid, const char *stamp,
                                       const char *mode);
void xvl_initrio_no_dynamicfollowing(XVL_PT_RUNCTX run, const char *name, const char *filters, int valid,
                                     int required, const char *instance, int occid, const char *stamp,
                                     const char *mode);
void xvl_initrio(XVL_PT_RUNCTX run, const char *name, const char *filters, int valid, int required,
                 const char *instance, int occid, const char *stamp, const char *mode);
void xvl_end(XVL_PT_RUNCTX run);
void xvl_setfilter(XVL_PT_RUNCTX run, const char *letters, int record);
void xvl_unsetfilter(XVL_PT_RUNCTX run, const char *letters, int record);

/* ---- Calls and their checks: (has expected, input, expected, actual, record) ---- */
void xvl_bcf(XVL_PT_RUNCTX run, int record);
int xvl_cf(XVL_PT_RUNCTX run, int record);
void xvl_int_c(XVL_PT_RUNCTX run, int has, XVL_T_INT input, XVL_T_INT expected, XVL_T_INT actual, int record);
void xvl_char_c(XVL_PT_RUNCTX run, int has, XVL_T_CAR input, XVL_T_CAR expected, XVL_T_CAR actual, int record);
void xvl_long_c(XVL_PT_RUNCTX run, int has, XVL_T_LONG input, XVL_T_LONG expected, XVL_T_LONG actual, int record);
/* Unsigned integers of 32 bits or more, reported under int_c and long_c. */
void xvl_uint_c(XVL_PT_RUNCTX run, int has, XVL_T_UINT input, XVL_T_UINT expected, XVL_T_UINT actual, int record);
void xvl_ulong_c(XVL_PT_RUNCTX run, int has, XVL_T_ULONG input, XVL_T_ULONG expected, XVL_T_ULONG actual,
                 int record);
void xvl_float_c(XVL_PT_RUNCTX run, int has, XVL_T_REAL input, XVL_T_REAL expected, XVL_T_REAL actual, int record);
void xvl_double_c(XVL_PT_RUNCTX run, int has, XVL_T_DOUBLE input, XVL_T_DOUBLE expected, XVL_T_DOUBLE actual,
                  int record);
void xvl_string_c(XVL_PT_RUNCTX run, int has, const char *input, const char *expected, const char *actual,
                  int record);
void xvl_nonil_c(XVL_PT_RUNCTX run, int has, const void *input, const void *expected, const void *actual,
                 int record);
void xvl_pointer_c(XVL_PT_RUNCTX run, int has, const void *input, const void *expected, const void *actual,
                   int record);

/* ---- VAR checks: (record, actual, expected[, base], index, element) ----
 * dumps: (record, value[, base], index, element); comparisons have no base. */
#define XVL_C_CHECKS_BASE(word, T)                                                                                \
    void xvl_var_##word(XVL_PT_RUNCTX run, int record, T actual, T expected, int base, int index, int element);  \
    void xvl_cmp_##word(XVL_PT_RUNCTX run, int record, T actual, T expected, int index, int element);            \
    void xvl_dmp_##word(XVL_PT_RUNCTX run, int record, T value, int base, int index, int element);
#define XVL_C_CHECKS_PLAIN(word, T)                                                                               \
    void xvl_var_##word(XVL_PT_RUNCTX run, int record, T actual, T expected, int index, int element);            \
    void xvl_cmp_##word(XVL_PT_RUNCTX run, int record, T actual, T expected, int index, int element);            \
    void xvl_dmp_##word(XVL_PT_RUNCTX run, int record, T value, int index, int element);
XVL_C_CHECKS_BASE(int_c, XVL_T_INT)
XVL_C_CHECKS_BASE(char_c, XVL_T_CAR)
XVL_C_CHECKS_BASE(byte_c, XVL_T_CAR)
XVL_C_CHECKS_BASE(bytetab_c, XVL_T_CAR)
XVL_C_CHECKS_BASE(long_c, XVL_T_LONG)
XVL_C_CHECKS_BASE(uint_c, XVL_T_UINT)
XVL_C_CHECKS_BASE(ulong_c, XVL_T_ULONG)
XVL_C_CHECKS_PLAIN(float_c, XVL_T_REAL)
XVL_C_CHECKS_PLAIN(double_c, XVL_T_DOUBLE)
XVL_C_CHECKS_PLAIN(string_c, const char *)
XVL_C_CHECKS_PLAIN(nonil_c, const void *)
XVL_C_CHECKS_PLAIN(pointer_c, const void *)

/* Range checks: (record, actual, has min, min, has max, max[, base], index, element). */
#define XVL_C_RANGE_BASE(word, T)                                                                                 \
    void xvl_var_range_##word(XVL_PT_RUNCTX run, int record, T actual, int has_min, T min, int has_max, T max,   \
                              int base, int index, int element);                                                  \
    void xvl_cmp_range_##word(XVL_PT_RUNCTX run, int record, T actual, int has_min, T min, int has_max, T max,   \
                              int index, int element);                                                            \
    void xvl_dmp_range_##word(XVL_PT_RUNCTX run, int record, int has_min, T min, int has_max, T max, int base,   \
                              int index, int element);
#define XVL_C_RANGE_PLAIN(word, T)                                                                                \
    void xvl_var_range_##word(XVL_PT_RUNCTX run, int record, T actual, int has_min, T min, int has_max, T max,   \
                              int index, int element);                                                            \
    void xvl_cmp_range_##word(XVL_PT_RUNCTX run, int record, T actual, int has_min, T min, int has_max, T max,   \
                              int index, int element);                                                            \
    void xvl_dmp_range_##word(XVL_PT_RUNCTX run, int record, int has_min, T min, int has_max, T max, int index,  \
                              int element);
XVL_C_RANGE_BASE(int_c, XVL_T_INT)
XVL_C_RANGE_BASE(byte_c, XVL_T_CAR)
XVL_C_RANGE_BASE(long_c, XVL_T_LONG)
XVL_C_RANGE_BASE(uint_c, XVL_T_UINT)
XVL_C_RANGE_BASE(ulong_c, XVL_T_ULONG)
XVL_C_RANGE_PLAIN(float_c, XVL_T_REAL)
XVL_C_RANGE_PLAIN(double_c, XVL_T_DOUBLE)

void xvl_var_va(XVL_PT_RUNCTX run, int record);
int xvl_end_var_va(XVL_PT_RUNCTX run, int record);
int xvl_var(XVL_PT_RUNCTX run, int record);
int xvl_cmp(XVL_PT_RUNCTX run);
void xvl_setflagrt(XVL_PT_RUNCTX run);
void xvl_vartab(XVL_PT_RUNCTX run, int record);
void xvl_varplage(XVL_PT_RUNCTX run, int record, int low, int high);
void xvl_varstruct(XVL_PT_RUNCTX run, int record);
void xvl_varreset(XVL_PT_RUNCTX run);

/* ---- The clock and WAITTIL ---- */
XVL_T_UTIME xvl_getevtdate(XVL_PT_RUNCTX run);
XVL_T_UTIME xvl_getwtime(XVL_PT_RUNCTX run);
void xvl_waittil(XVL_PT_RUNCTX run, int record);
void xvl_endwaittil(XVL_PT_RUNCTX run, int code, int record, const char *type);
void xvl_nodefmsg(XVL_PT_RUNCTX run, int record);
void xvl_noaddid(XVL_PT_RUNCTX run, int record);
void xvl_begin_waittil_tsf(XVL_PT_RUNCTX run, int event, int file);
void xvl_end_waittil_tsf(XVL_PT_RUNCTX run, int event, int file, int code);
void xvl_waittil_tsf(XVL_PT_RUNCTX run, const char *type, int event, int file);
void xvl_rio_off(XVL_PT_RUNCTX run);
void xvl_rio_on(XVL_PT_RUNCTX run);
void xvl_evt(XVL_PT_RUNCTX run, int type, int channel, int flag, const char *text);
void xvl_endevt(XVL_PT_RUNCTX run, int record);
void xvl_def_msg(XVL_PT_RUNCTX run, int record);
void xvl_state(XVL_PT_RUNCTX run, int condition, int record);
void xvl_send(XVL_PT_RUNCTX run, int record, const char *variable);
void xvl_send_tsf(XVL_PT_RUNCTX run, int event, int file);
void xvl_end_send(XVL_PT_RUNCTX run, int status, int record);
void xvl_numofid(XVL_PT_RUNCTX run, int record);

/* ---- Scenarios, blocks, procedures ---- */
void xvl_notify_tsf(XVL_PT_RUNCTX run, int index, unsigned int identity, long long key);
void xvl_declare_ni_tsf(XVL_PT_RUNCTX run, int file);
void xvl_startchronomarkloop(XVL_PT_RUNCTX run, int end, int record, int depth, int loop, const char *text,
                             int event, int file);
void xvl_stopchronomarkloop(XVL_PT_RUNCTX run, int state, int end, int depth, int loop, const char *text,
                            int event, int file);
void xvl_flush_circular_buffer(XVL_PT_RUNCTX run, int priority);
void xvl_endoftester_tagtlk(XVL_PT_RUNCTX run);
void xvl_special_block_tsf(XVL_PT_RUNCTX run, int event, int file, int kind, int phase);
void xvl_binit(XVL_PT_RUNCTX run, int end, int record, int depth, int loop);
void xvl_bterm(XVL_PT_RUNCTX run, int end, int record, int depth, int loop);
void xvl_bexcep(XVL_PT_RUNCTX run, int end, int record, int depth, int loop);
void xvl_ainit(XVL_PT_RUNCTX run, int failed, int end, int depth, int loop);
void xvl_aterm(XVL_PT_RUNCTX run, int failed, int end, int depth, int loop);
void xvl_aexcep(XVL_PT_RUNCTX run, int failed, int end, int depth, int loop);
void xvl_bproc(XVL_PT_RUNCTX run, int record);
void xvl_aproc(XVL_PT_RUNCTX run, int record);
void xvl_enable(XVL_PT_RUNCTX run, XVL_T_INT (*procedure)());
void xvl_disable(XVL_PT_RUNCTX run, XVL_T_INT (*procedure)());

/* ---- Simple statements ---- */
void xvl_comment(XVL_PT_RUNCTX run, int record);
void xvl_print(XVL_PT_RUNCTX run, int record, XVL_T_ULONG value);
void xvl_rioexit(XVL_PT_RUNCTX run, int record);
void xvl_error(XVL_PT_RUNCTX run, int record);
void xvl_nomsg(XVL_PT_RUNCTX run, int record);
void xvl_msgdate(XVL_PT_RUNCTX run, int record);
void xvl_flush_trace(XVL_PT_RUNCTX run, int record);
void xvl_trace_on(XVL_PT_RUNCTX run, int record);
void xvl_trace_off(XVL_PT_RUNCTX run, int record);
void xvl_brdv(XVL_PT_RUNCTX run, int record, const char *name);
void xvl_ardv(XVL_PT_RUNCTX run, int record, int failed, const char *name);
void xvl_rdv_reached_tsf(XVL_PT_RUNCTX run, int reached, int event, int file);
int xvl_intersend(XVL_PT_RUNCTX run, const char *message, const char *destination);
void xvl_isend(XVL_PT_RUNCTX run, int record, int failed, const char *message, const char *destination);
void xvl_intersend_tsf(XVL_PT_RUNCTX run, int event, int file, const char *destination);
void xvl_irecv(XVL_PT_RUNCTX run, int record);
void xvl_end_irecv(XVL_PT_RUNCTX run, int record, int code, const char *emitter, const char *info);
void xvl_interrecv_tsf(XVL_PT_RUNCTX run, int event, int file, const char *info, const char *emitter);

#endif
#endif /* USE_XVU */
