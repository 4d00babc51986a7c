// Test run time of the generated drivers, for the suite's own tests: the
// types, macros and run-time functions that a driver names. Every run-time
// call appends one line to the report: the function, its arguments and, for
// a check, PASS or FAIL with both values. The clock is fake: it only moves
// through xvl_sleep, so a WAITTIL ends the same way on every run.
//
// A C++ driver (velkan_cpp) reaches the run time through its run-time
// object; a C driver (velkan) through functions that take the run state
// first. Both write the same report records.
// Test run time of the unit-test programs (USE_XVU, which such a program
// defines before it includes this file): the run-time object orlim_run,
// whose every call appends one line to the trace file that OPF_CPP names,
// the macros the programs use and the loop variables J1 to J64. The status
// of the run is 1 once a check failed (an exception not thrown, or one of
// another type), else 0. The script compiler's own analyser reads this part
// too: what it need not see stays behind XVL_LINUX, which it predefines.
#ifdef USE_XVU
// A C compiler takes the C half; so does our analyser (XVL_LINUX) of a C
// program, whose XVL_CPLUSPLUS_LANGUAGE is 0.
#if !defined(__cplusplus) && !(defined(XVL_LINUX) && XVL_CPLUSPLUS_LANGUAGE)
#include "tp_c.h"
#else
#ifndef TP_XVU_H
#define TP_XVU_H

#define STUB_CALL_IDX_MAX 256
// The characters of each slot of a stub's string return values.
#define XVU_STRING_SIZE 256

class XVU_C_RUNTIME {
public:
    int NUM_OPERATION;
    int NUM_TEST;
    void OPF_CPP(const char *name);
    void CLF_CPP(const char *name);
    void DCL_OP_CPP(int record, const char *name);
    void DCL_TST_CPP(int record, const char *name);
    void DCL_FAC_REP_CPP(int record, int count);
    void EXCEP_CPP(int code, const char *type = 0);
    void START_CHRONO_CPP();
    void STOP_CHRONO_CPP();
    void RUPT_CPP(int number);
    void END_TEST_CPP();
    void INIT_DATA_CPP();
    // A call of a stub: its M record and the call's number from 1.
    void EDV_CHRONO_MUET_CPP(int record, int ignored, int call);
    int exit_status();
    // Checks: first the run-time flag, then the mode (1: EV ==, the value is
    // recorded without a verdict), the value, the check number, and the
    // bounds; a line with PASS or FAIL.
    void EDV_INTEGER_CPP(int runtime, int mode, long value, int number, int base, long low, long high);
    void EDV_UNSIGNED_CPP(int runtime, int mode, unsigned long value, int number, int base, unsigned long low,
                          unsigned long high);
    void EDV_CHAR_CPP(int runtime, int mode, char value, int number, char low, char high);
    void EDV_FLOAT_CPP(int runtime, int mode, float value, int number, float low, float high);
    void EDV_DOUBLE_CPP(int runtime, int mode, double value, int number, double low, double high);
    void EDV_LONG_DOUBLE_CPP(int runtime, int mode, long double value, int number, long double low,
                             long double high);
    void EDV_STR_CPP(int runtime, int mode, const char *value, int number, const char *low, const char *high);
    void EDV_POINTER_CPP(int runtime, int mode, void *value, int number, void *expected);
    // Initial values recorded in the trace.
    void PTU_INTEGER_CPP(long value, int number, int base);
    void PTU_UNSIGNED_CPP(unsigned long value, int number, int base);
    void PTU_BOOLEAN_CPP(long value, int number);
    void PTU_CHAR_CPP(char value, int number);
    void PTU_FLOAT_CPP(float value, int number);
    void PTU_DOUBLE_CPP(double value, int number);
    void PTU_LONG_DOUBLE_CPP(long double value, int number);
    // Copies the value into the string variable (recorded with print 1).
    void INI_STR_CPP(char *variable, int print, int number, const char *value);
    // The texts up to a null pointer joined; the run time keeps the result
    // until the trace file is closed.
    const char *CONCAT_STR_CPP(const char *first, ...);
    void OPEN_BRA_CPP(int number);
    void CLOSE_BRA_CPP(int number);
    void ERV_CPP(int number);
    void SET_MODE_CST_CPP(int number);
    void UNSET_MODE_CST_CPP(int number);
    void SET_MODE_TAB_CPP(int number);
    void UNSET_MODE_TAB_CPP(int number);
    // The checks of a LIST statement: an expected item missing (the list
    // ran out), an item compared with the front of the list (same: 1 when
    // they are equal) and items left over after the expected ones.
    void EDV_LST_ITEM_NOT_FOUND_CPP(const char *item, int number);
    void EDV_LST_TEST_ITEM_CPP(const char *item, int same, int number);
    void EDV_LST_ITEM_NOT_EXPECTED_CPP(int number);
};

extern XVU_C_RUNTIME orlim_run;
extern const char *xvu_traces_file;
extern int J1, J2, J3, J4, J5, J6, J7, J8, J9, J10, J11, J12, J13, J14, J15, J16, J17, J18, J19, J20, J21, J22, J23, J24, J25, J26, J27, J28, J29, J30, J31, J32, J33, J34, J35, J36, J37, J38, J39, J40, J41, J42, J43, J44, J45, J46, J47, J48, J49, J50, J51, J52, J53, J54, J55, J56, J57, J58, J59, J60, J61, J62, J63, J64;

// The index variables of the array checks and the pointer words.
extern int I1, I2, I3, I4, I5, I6, I7, I8, I9, I10, I11, I12, I13, I14, I15, I16;
extern int IPBOYER1, IPBOYER2, IPBOYER3, IPBOYER4, IPBOYER5, IPBOYER6, IPBOYER7, IPBOYER8, IPBOYER9, IPBOYER10, IPBOYER11, IPBOYER12, IPBOYER13, IPBOYER14, IPBOYER15, IPBOYER16;
extern int CPBOYER1, CPBOYER2, CPBOYER3, CPBOYER4, CPBOYER5, CPBOYER6, CPBOYER7, CPBOYER8, CPBOYER9, CPBOYER10, CPBOYER11, CPBOYER12, CPBOYER13, CPBOYER14, CPBOYER15, CPBOYER16;
extern char xvu_nonil_mark;
extern void xvu_nonil_function();
// NONIL stands for any non-null pointer in a check; as a value it is a
// non-null address of the run time.
#define NIL ((void *)0)
#define NONIL ((void *)&xvu_nonil_mark)
#define NILFUNC 0
#define NONILFUNC (&xvu_nonil_function)
#define ORLIM_INT(i) ((int)(i))

#define XVU_INIT_DATA orlim_run.INIT_DATA_CPP();
#define XVU_END_TEST_CPP() orlim_run.END_TEST_CPP()
#define XVU_TRACES_FILE(name) const char *xvu_traces_file = name;
// The expected exception's object takes the value of what was caught.
#define XVW_EXCEP_REFCPY(object, caught) (*(object) = (caught))
#define XVW_EXCEP_PTRCPY(object, caught) (*(object) = *(caught))
#ifndef ZARN_MAIN_RETURN
#define ZARN_MAIN_RETURN return orlim_run.exit_status();
#endif

// The list macros of the LIST statement, over any container with empty,
// clear, front, insert(begin(), v) and erase(begin()). An inserted item may
// hold commas of its own (a brace list).
#define XVW_LST_EMPTY(l) ((l).empty())
#define XVW_LST_CLEAR(l) ((l).clear())
#define XVW_LST_FRONT(l) ((l).front())
#define XVW_LST_ERASE_BEGIN(l) ((l).erase((l).begin()))
#define XVW_LST_INSERT_BEGIN(l, ...) ((l).insert((l).begin(), __VA_ARGS__))
#define XVW_LST_COMPARE(a, b) xvu_lst_same((a), (b))
#ifndef XVL_LINUX
#include <cstring>
#include <type_traits>
// 1 when an item equals the expected one: texts by their characters,
// integers of mixed signedness by their values, anything else through ==.
template <class A, class B> int xvu_lst_same(const A &a, const B &b)
{
    typedef typename std::decay<A>::type DA;
    typedef typename std::decay<B>::type DB;
    const bool text_a = std::is_same<DA, char *>::value || std::is_same<DA, const char *>::value;
    const bool text_b = std::is_same<DB, char *>::value || std::is_same<DB, const char *>::value;
    if constexpr (text_a && text_b) {
        const char *x = a;
        const char *y = b;
        return x && y ? std::strcmp(x, y) == 0 : x == y;
    } else if constexpr (std::is_integral<A>::value && std::is_integral<B>::value &&
                         std::is_signed<A>::value != std::is_signed<B>::value) {
        if constexpr (std::is_signed<A>::value)
            return a >= 0 && static_cast<unsigned long long>(a) == static_cast<unsigned long long>(b);
        else
            return b >= 0 && static_cast<unsigned long long>(a) == static_cast<unsigned long long>(b);
    } else {
        return a == b ? 1 : 0;
    }
}
#endif

#endif // TP_XVU_H
#endif // __cplusplus
#else // the scenario drivers' run time

#ifndef TP_RUNTIME_H
#define TP_RUNTIME_H

#ifndef __cplusplus
#include "tp_c.h"
#else

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

// Drivers with virtual callbacks identify the received type at run time.
#ifdef ZARN_RTTI_NEEDED
#include <typeinfo>
#endif

#ifndef XVS_DYNFLW
#define XVS_DYNFLW 0
#endif

// NIL, the scripts' null pointer, as the script compilers' checker defines
// it: a driver names it where a script does (a CALL's argument or expected
// value, a condition).
#ifndef NIL
#define NIL 0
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
typedef long long XVL_T_DATE;

struct XVL_T_TIMER {
    XVL_T_DATE timer;
};

// The argument of a thread routine.
struct XVL_T_THREAD_ARG {
    const char *xvl_filters;
    const char *xvl_riofilename;
    const char *xvl_instance;
    XVL_T_INT xvl_occid;
};
typedef XVL_T_THREAD_ARG *XVL_PT_ARG;
typedef void *XVL_T_THREAD_RETURN;

#define XVL_NOEVT 0
#define XVL_EVTOK 1
#define XVL_EVTKO 2
#define XVL_MESSAGE_READ 2
// A procsend that sent: the SEND goes on (a non-zero status fails it, 1 is
// the debugger's stop).
#define XVL_MESSAGE_SENT 0
#define XVL_NO_MESSAGE 0
#define XVL_K_ID_SIZE 16
#define XVS_TAGTBUF_SIZE 256
#define K_TRACECTX_MAX_PRIORITY 100
// Script time unit (WTIME) in clock units, and the polling step.
#define XVL_WTIME_TO_TIME 1000
static const XVL_T_UTIME xvl_gran = 100;

#define XVL_P_BASE2 2
#define XVL_P_BASE8 8
#define XVL_P_BASE10 10
#define XVL_P_BASE16 16

#ifdef XVL_HANDLE_EXCEPTION
#define XVL_TRY try {
#else
#define XVL_TRY {
#endif
#define XVL_END_TRY }

// The reception conditions of a WAITTIL over one message record: its state,
// or its state on one channel ("(m).sc" names the record's channel state).
#define XVL_MATCHING_1(m) (((m).xvl_state & XVL_EVTOK) != 0)
#define XVL_MATCHED_1(m) ((m).xvl_stateok != 0)
#define XVL_NOTMATCHING_1(m) (((m).xvl_state & XVL_EVTKO) != 0)
#define XVL_NOTMATCHED_1(m) ((m).xvl_stateko != 0)
#define XVL_MATCHING_2(m, sc) ((((m).sc) & XVL_EVTOK) != 0)
#define XVL_MATCHED_2(m, sc) ((((m).sc) & XVL_EVTOK) != 0)
#define XVL_NOTMATCHING_2(m, sc) ((((m).sc) & XVL_EVTKO) != 0)
#define XVL_NOTMATCHED_2(m, sc) ((((m).sc) & XVL_EVTKO) != 0)

#define XVS_STRCPY(d, s) xvl_strcpy((d), (s))
#define XVS_STRCAT(d, s) xvl_strcat((d), (s))
#define XVS_EXIT(x) exit(x)

char *xvl_strcpy(char *d, const char *s);
char *xvl_strcat(char *d, const char *s);
int xvl_strcmp(const char *a, const char *b);
size_t xvl_strlen(const char *s);
void *xvl_memcpy(void *d, const void *s, size_t n);
int xvl_sprintf(char *d, const char *format, ...) __attribute__((format(printf, 2, 3)));
void xvl_sleep(XVL_T_UTIME duration);
void xvl_get_date(XVL_T_DATE *date);
int xvl_rdv(const char *name);
[[noreturn]] void xvl_thr_exit(int status);
int priv_boot_tagtlk(int *socket, const char *instance, const char *tester, int *timeout, int *activated);
int priv_interrecv(int *socket, int timeout, char *buffer, int size, char **emitter, char **info);
void priv_close_tagtlk(int *socket);

// The fake clock.
XVL_T_DATE xvl_clock_now();

// NONIL: a pointer that is not null, as a script's value. It converts to
// every pointer type, as a C driver's void pointer would, and the checks
// take any pointer that is not null for it.
extern char xvl_nonil_mark;
struct xvl_nonil_word {
    template <class T> operator T *() const { return (T *)(void *)&xvl_nonil_mark; }
};
static const xvl_nonil_word NONIL = {};

// ---- Rendering of arguments in report lines ----
// A text between double quotes, each byte below 32 and 127 written \xHH so
// that no report line holds a line end or a control character.
inline std::string xvl_quoted(const char *s)
{
    std::string out = "\"";
    for (const char *p = s; *p; ++p) {
        const unsigned char u = static_cast<unsigned char>(*p);
        if (u < 32 || u == 127) {
            char code[8];
            snprintf(code, sizeof code, "\\x%02x", u);
            out += code;
        } else {
            out += *p;
        }
    }
    return out + "\"";
}
inline std::string xvl_show(const char *s)
{
    return s ? xvl_quoted(s) : std::string("(null)");
}
// A character between quotes; a quote, a backslash and every character
// outside the printable range escaped ('\0', '\x02'), as the C run time
// writes it, so that no report line holds a NUL or a control character.
inline std::string xvl_show(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    char text[8];
    if (u == 0)
        return "'\\0'";
    if (u == '\'' || u == '\\')
        snprintf(text, sizeof text, "'\\%c'", c);
    else if (u >= 32 && u < 127)
        snprintf(text, sizeof text, "'%c'", c);
    else
        snprintf(text, sizeof text, "'\\x%02x'", u);
    return text;
}
inline std::string xvl_show(bool b)
{
    return b ? "1" : "0";
}
template <class T> std::string xvl_show(const T &v)
{
    if constexpr (std::is_convertible_v<const T &, const char *>) {
        return xvl_show(static_cast<const char *>(v));
    } else if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<long long>(v));
    } else if constexpr (std::is_floating_point_v<T>) {
        char text[64];
        snprintf(text, sizeof text, "%.17g", static_cast<double>(v));
        return text;
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(v);
    } else if constexpr (std::is_pointer_v<T> || std::is_array_v<T> || std::is_null_pointer_v<T>) {
        // Addresses differ between runs: only whether there is one.
        const void *p = reinterpret_cast<const void *>(v);
        return p ? "<address>" : "0";
    } else {
        return "<value>";
    }
}

// A number or an enumeration as the number it stands for: an unscoped
// enumeration promoted as an expression promotes it, a scoped one as its
// underlying type; any other number as it is.
template <class T> constexpr bool xvl_is_number_v = std::is_arithmetic_v<T> || std::is_enum_v<T>;
template <class T> auto xvl_number(const T &v)
{
    if constexpr (std::is_enum_v<T>) {
        if constexpr (std::is_convertible_v<T, std::underlying_type_t<T>>)
            return +v;
        else
            return static_cast<std::underlying_type_t<T>>(v);
    } else {
        return v;
    }
}

template <class A, class B> bool xvl_same(const A &a, const B &b)
{
    if constexpr (std::is_convertible_v<const A &, const char *> && std::is_convertible_v<const B &, const char *>) {
        const char *x = a, *y = b;
        if (!x || !y)
            return x == y;
        return strcmp(x, y) == 0;
    } else if constexpr (xvl_is_number_v<A> && xvl_is_number_v<B>) {
        // Compared in the type the usual arithmetic conversions give the pair,
        // as `a == b` would be, without the warning on mixed signedness.
        const auto x = xvl_number(a);
        const auto y = xvl_number(b);
        using common = std::common_type_t<decltype(x), decltype(y)>;
        const bool same = static_cast<common>(x) == static_cast<common>(y);
#ifdef TP_WRONG_VERDICT
        // a test build that makes the comparison of integers answer wrongly,
        // to show that the suite's verdict oracle notices
        if constexpr (std::is_integral_v<common>)
            return !same;
#endif
        return same;
    } else if constexpr ((std::is_pointer_v<A> || std::is_array_v<A>) && (std::is_pointer_v<B> || std::is_array_v<B>)) {
        return reinterpret_cast<const void *>(a) == reinterpret_cast<const void *>(b);
    } else if constexpr (std::is_integral_v<A> && (std::is_pointer_v<B> || std::is_null_pointer_v<B>)) {
        return reinterpret_cast<const void *>(static_cast<intptr_t>(a)) == reinterpret_cast<const void *>(b);
    } else if constexpr (std::is_integral_v<B> && (std::is_pointer_v<A> || std::is_null_pointer_v<A>)) {
        return reinterpret_cast<const void *>(a) == reinterpret_cast<const void *>(static_cast<intptr_t>(b));
    } else {
        return false;
    }
}

// NONIL is the same as every pointer that is not null.
inline std::string xvl_show(const xvl_nonil_word &) { return "NONIL"; }
template <class B> bool xvl_same(const xvl_nonil_word &, const B &b) { return !xvl_same(b, 0); }
template <class A> bool xvl_same(const A &a, const xvl_nonil_word &) { return !xvl_same(a, 0); }
inline bool xvl_same(const xvl_nonil_word &, const xvl_nonil_word &) { return true; }

// The bounds of a range check, "-" for one it does not have.
template <class L, class H> std::string xvl_bounds(int has_min, const L &min, int has_max, const H &max)
{
    return (has_min ? xvl_show(min) : std::string("-")) + ".." + (has_max ? xvl_show(max) : std::string("-"));
}

template <class A, class B> bool xvl_not_below(const A &a, const B &b)
{
    if constexpr (xvl_is_number_v<A> && xvl_is_number_v<B>) {
        const auto x = xvl_number(a);
        const auto y = xvl_number(b);
        using common = std::common_type_t<decltype(x), decltype(y)>;
        return !(static_cast<common>(x) < static_cast<common>(y));
    } else {
        return !(a < b);
    }
}

class XVL_C_RUNTIME {
public:
    XVL_C_RUNTIME();
    ~XVL_C_RUNTIME();
    XVL_C_RUNTIME(const XVL_C_RUNTIME &) = delete;
    XVL_C_RUNTIME &operator=(const XVL_C_RUNTIME &) = delete;

    // ---- State the driver reads and writes ----
    XVL_T_CAR *xvl_ctxbuffertrace = nullptr;
    long long xvl_ctxbuffersize = 0;
    long long xvl_ctxbuffersizeleft = 0;
    XVL_T_INT xvl_ctxtracepriority = 0;
    XVL_T_CAR *xvl_ctxcurrentline = nullptr;
    XVL_T_CAR *xvl_ctxlinetoerase = nullptr;
    XVL_T_CAR *xvl_ctxlastline = nullptr;
    XVL_T_INT xvl_ctxnuminstance = 1;
    XVL_T_CAR *xvl_instancename;
    XVL_T_CAR *xvl_ctxtesternaming;
    XVL_T_INT xvl_ctxoccid = 0;
    XVL_T_INT xvl_ctxflagprobe = 0;
    XVL_T_INT xvl_ctxfilter[26] = {};
    XVL_T_UTIME xvl_ctxtimeout = 0;
    XVL_T_UTIME xvl_logdate = 0;
    XVL_T_DATE xvl_ctxusrdate = 0;
    int xvl_ctxtagtsocket = 0;
    int xvl_ctxtagttimeout = 0;
    int xvl_ctxtagtcommactivated = 0;

    // ---- Set-up ----
    void xvl_set_trace_functions();
    void xvl_set_lstflt(int argc, char **argv, const char *letters);
    void xvl_set_riofilename(int argc, char **argv, const char *name);
    void xvl_set_instancename(int argc, char **argv, const char *name);
    void xvl_set_occid(int argc, char **argv, const char *text);
    void xvl_set_testernaming();
    void xvl_set_instancevalid(int valid);
    void xvl_set_instancerequired(int required);
    void xvl_initrio_with_dynamicfollowing(const char *stamp, const char *mode);
    void xvl_initrio_no_dynamicfollowing(const char *stamp, const char *mode);
    void xvl_initrio(const char *stamp, const char *mode);
    void xvl_end();

    // ---- Filters ----
    void xvl_setfilter(const char *letters, int record);
    void xvl_unsetfilter(const char *letters, int record);

    // ---- Calls, checks and their counts ----
    void xvl_bcf(int record);
    int xvl_cf(int record);
    int xvl_var(int record);
    int xvl_cmp();
    void xvl_setflagrt();
    XVL_T_UTIME xvl_time(XVL_T_DATE *date);

    // ---- The clock ----
    XVL_T_UTIME xvl_getevtdate();
    XVL_T_UTIME xvl_getwtime();
    void xvl_waittil(int record);
    void xvl_endwaittil(int code, int record, const char *type);
    void xvl_pause(XVL_T_UTIME duration);
    int xvl_intersend(const char *message, const char *destination);

    // Checks of a CALL: (has expected, input, expected, actual, record).
#define XVL_CALL_CHECK(name)                                                                                       \
    template <class I, class E, class A> void xvl_##name(int has_expected, const I &input, const E &expected,       \
                                                          const A &actual, int record)                             \
    {                                                                                                               \
        call_check(#name, has_expected, xvl_show(input), xvl_same(expected, actual), xvl_show(expected),           \
                   xvl_show(actual), record);                                                                       \
    }
    XVL_CALL_CHECK(int_c)
    XVL_CALL_CHECK(char_c)
    XVL_CALL_CHECK(long_c)
    XVL_CALL_CHECK(float_c)
    XVL_CALL_CHECK(double_c)
    XVL_CALL_CHECK(string_c)
    XVL_CALL_CHECK(pointer_c)
#undef XVL_CALL_CHECK
    template <class I, class E, class A> void xvl_nonil_c(int has_expected, const I &input, const E &expected,
                                                          const A &actual, int record)
    {
        const bool expected_set = !xvl_same(expected, 0);
        const bool actual_set = !xvl_same(actual, 0);
        call_check("nonil_c", has_expected, xvl_show(input), expected_set == actual_set, xvl_show(expected),
                   xvl_show(actual), record);
    }

    // Checks of a VAR: (record, actual, expected[, base], index, element).
#define XVL_VAR_CHECK(name)                                                                                        \
    template <class A, class E> void xvl_var_##name(int record, const A &actual, const E &expected, int base,      \
                                                     int index, int element)                                       \
    {                                                                                                               \
        var_check("var_" #name, record, xvl_same(expected, actual), xvl_show(expected), xvl_show(actual), base,    \
                  index, element);                                                                                  \
    }                                                                                                               \
    template <class A, class E> void xvl_var_##name(int record, const A &actual, const E &expected, int index,     \
                                                     int element)                                                  \
    {                                                                                                               \
        var_check("var_" #name, record, xvl_same(expected, actual), xvl_show(expected), xvl_show(actual), 0,       \
                  index, element);                                                                                  \
    }                                                                                                               \
    template <class A, class E> void xvl_cmp_##name(int record, const A &actual, const E &expected, int index,     \
                                                     int element)                                                  \
    {                                                                                                               \
        cmp_check("cmp_" #name, record, xvl_same(expected, actual), xvl_show(expected), xvl_show(actual), index,   \
                  element);                                                                                         \
    }                                                                                                               \
    template <class A> void xvl_dmp_##name(int record, const A &value, int index, int element)                     \
    {                                                                                                               \
        dump("dmp_" #name, record, xvl_show(value), 0, index, element);                                            \
    }                                                                                                               \
    template <class A> void xvl_dmp_##name(int record, const A &value, int base, int index, int element)           \
    {                                                                                                               \
        dump("dmp_" #name, record, xvl_show(value), base, index, element);                                         \
    }
    XVL_VAR_CHECK(int_c)
    XVL_VAR_CHECK(char_c)
    XVL_VAR_CHECK(byte_c)
    XVL_VAR_CHECK(bytetab_c)
    XVL_VAR_CHECK(long_c)
    XVL_VAR_CHECK(float_c)
    XVL_VAR_CHECK(double_c)
    XVL_VAR_CHECK(string_c)
    XVL_VAR_CHECK(nonil_c)
    XVL_VAR_CHECK(pointer_c)
#undef XVL_VAR_CHECK

    // Range checks: (record, actual, has min, min, has max, max[, base], index, element); a
    // floating one has no base (the C run time's report shows 0 for it).
#define XVL_RANGE_CHECK(name)                                                                                      \
    template <class A, class L, class H> void xvl_var_range_##name(int record, const A &actual, int has_min,       \
                                                                    const L &min, int has_max, const H &max,       \
                                                                    int base, int index, int element)              \
    {                                                                                                               \
        const bool ok = (!has_min || xvl_not_below(actual, min)) && (!has_max || xvl_not_below(max, actual));      \
        var_check("var_range_" #name, record, ok, xvl_bounds(has_min, min, has_max, max), xvl_show(actual), base,    \
                  index, element);                                                                                  \
    }                                                                                                               \
    template <class A, class L, class H> void xvl_var_range_##name(int record, const A &actual, int has_min,       \
                                                                    const L &min, int has_max, const H &max,       \
                                                                    int index, int element)                        \
    {                                                                                                               \
        xvl_var_range_##name(record, actual, has_min, min, has_max, max, 0, index, element);                       \
    }                                                                                                               \
    template <class A, class L, class H> void xvl_cmp_range_##name(int record, const A &actual, int has_min,       \
                                                                    const L &min, int has_max, const H &max,       \
                                                                    int index, int element)                        \
    {                                                                                                               \
        const bool ok = (!has_min || xvl_not_below(actual, min)) && (!has_max || xvl_not_below(max, actual));      \
        cmp_check("cmp_range_" #name, record, ok, xvl_bounds(has_min, min, has_max, max), xvl_show(actual), index,   \
                  element);                                                                                         \
    }                                                                                                               \
    template <class L, class H> void xvl_dmp_range_##name(int record, int has_min, const L &min, int has_max,      \
                                                           const H &max, int base, int index, int element)         \
    {                                                                                                               \
        dump("dmp_range_" #name, record, xvl_bounds(has_min, min, has_max, max), base, index, element);            \
    }                                                                                                               \
    template <class L, class H> void xvl_dmp_range_##name(int record, int has_min, const L &min, int has_max,      \
                                                           const H &max, int index, int element)                   \
    {                                                                                                               \
        xvl_dmp_range_##name(record, has_min, min, has_max, max, 0, index, element);                               \
    }
    XVL_RANGE_CHECK(int_c)
    XVL_RANGE_CHECK(byte_c)
    XVL_RANGE_CHECK(long_c)
    XVL_RANGE_CHECK(float_c)
    XVL_RANGE_CHECK(double_c)
#undef XVL_RANGE_CHECK

    // Every other call only leaves its line in the report.
#define XVL_RECORDED(name)                                                                                         \
    template <class... A> void xvl_##name(const A &...args)                                                        \
    {                                                                                                               \
        std::string text = #name;                                                                                   \
        ((text += ' ', text += xvl_show(args)), ...);                                                              \
        report(text);                                                                                               \
    }
    XVL_RECORDED(notify_tsf)
    XVL_RECORDED(declare_ni_tsf)
    XVL_RECORDED(startchronomarkloop)
    XVL_RECORDED(stopchronomarkloop)
    XVL_RECORDED(flush_circular_buffer)
    XVL_RECORDED(endoftester_tagtlk)
    XVL_RECORDED(special_block_tsf)
    XVL_RECORDED(binit)
    XVL_RECORDED(ainit)
    XVL_RECORDED(bexcep)
    XVL_RECORDED(aexcep)
    XVL_RECORDED(bterm)
    XVL_RECORDED(aterm)
    XVL_RECORDED(bproc)
    XVL_RECORDED(aproc)
    XVL_RECORDED(catch)
    XVL_RECORDED(comment)
    XVL_RECORDED(print)
    XVL_RECORDED(rioexit)
    XVL_RECORDED(error)
    XVL_RECORDED(nomsg)
    XVL_RECORDED(flush_trace)
    XVL_RECORDED(numofid)
    XVL_RECORDED(brdv)
    XVL_RECORDED(ardv)
    XVL_RECORDED(rdv_reached_tsf)
    XVL_RECORDED(msgdate)
    XVL_RECORDED(trace_on)
    XVL_RECORDED(trace_off)
    XVL_RECORDED(isend)
    XVL_RECORDED(intersend_tsf)
    XVL_RECORDED(irecv)
    XVL_RECORDED(end_irecv)
    XVL_RECORDED(interrecv_tsf)
    XVL_RECORDED(nodefmsg)
    XVL_RECORDED(noaddid)
    XVL_RECORDED(begin_waittil_tsf)
    XVL_RECORDED(end_waittil_tsf)
    XVL_RECORDED(waittil_tsf)
    XVL_RECORDED(rio_off)
    XVL_RECORDED(rio_on)
    XVL_RECORDED(evt)
    XVL_RECORDED(endevt)
    XVL_RECORDED(def_msg)
    XVL_RECORDED(state)
    XVL_RECORDED(send)
    XVL_RECORDED(send_tsf)
    XVL_RECORDED(endsend)
    XVL_RECORDED(vartab)
    XVL_RECORDED(varplage)
    XVL_RECORDED(varstruct)
    XVL_RECORDED(varreset)
    XVL_RECORDED(var_catch)
#undef XVL_RECORDED

    // Writes one line of the report (kept until the report is open).
    void report(const std::string &line);

private:
    void call_check(const char *name, int has_expected, const std::string &input, bool same,
                    const std::string &expected, const std::string &actual, int record);
    void var_check(const char *name, int record, bool ok, const std::string &expected, const std::string &actual,
                   int base, int index, int element);
    void cmp_check(const char *name, int record, bool ok, const std::string &expected, const std::string &actual,
                   int index, int element);
    void dump(const char *name, int record, const std::string &value, int base, int index, int element);
    void open_report(const char *stamp, const char *mode);

    std::string report_name_;
    FILE *report_ = nullptr;
    std::vector<std::string> pending_;
    int call_failures_ = 0;
    int var_failures_ = 0;
    int cmp_failures_ = 0;
    XVL_T_DATE waittil_start_ = 0;
    char instance_buffer_[4096] = {};
    char tester_buffer_[200] = {};
};

#endif // __cplusplus

#endif

#endif // USE_XVU
