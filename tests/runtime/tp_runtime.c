/* The C test run time (see tp_c.h): the functions a generated C driver
 * calls. Each appends its report line in the form of the C++ run time. */
#include "TP.h"

#include <pthread.h>
#include <stdarg.h>
#include <stdint.h>
#include <string.h>

// Records what a generated C test driver does: its calls format their arguments into text lines,
// and checks compare an actual with an expected value and count failures until a summary call
// reports and clears the count. Set-up comes first: xvl_set_trace_functions resets the run state,
// an initrio call opens the report, xvl_end closes it. Time is simulated, so a wait advances a
// counter instead of blocking. The second half serves the unit-test programs in the same way, but
// through one global trace file between xvu_c_opf and xvu_c_clf, with a single failure flag that
// becomes the exit status.
XVL_T_INT I0, I1, I2, I3, I4, I5, I6, I7, I8, I9, I10, I11, I12, I13, I14, I15, I16, I17, I18, I19, I20;
XVL_T_INT J0, J1, J2, J3, J4, J5, J6, J7, J8, J9, J10, J11, J12, J13, J14, J15, J16, J17, J18, J19, J20;

/* The fake clock: moves only through xvl_sleep. */
static XVL_T_DATE fake_now = 0;
/* The run state of the latest set-up, for the calls that carry none. */
static XVL_PT_RUNCTX current_run = NULL;

/* ---- Report lines ---- */

static void report(XVL_PT_RUNCTX run, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Appends one formatted line to the run's report; the newline is added here, so formats carry
// none. Without a run or an open stream the line is dropped silently, which lets xvl_pause work
// before any set-up and lets a driver go on when its report could not be opened.
static void report(XVL_PT_RUNCTX run, const char *format, ...)
{
    va_list args;
    if (run == NULL || run->xvl_report == NULL)
        return;
    va_start(args, format);
    vfprintf(run->xvl_report, format, args);
    va_end(args);
    fputc('\n', run->xvl_report);
    // Flushed line by line, so that the lines written so far are in the file even if the driver
    // crashes later.
    fflush(run->xvl_report);
}

/* A text as the C++ run time shows it: quoted, or (null). */
static const char *shown(const char *text, char *buffer, size_t size)
{
    if (text == NULL)
        return "(null)";
    // A text too long for the buffer is cut and loses its closing quote: with the usual 4096
    // bytes, up to 4093 characters keep both quotes and the terminator.
    snprintf(buffer, size, "\"%s\"", text);
    return buffer;
}

// The buffer must be a true array, since its size is taken with sizeof. Two texts shown in one
// report call need two buffers, because both pointers are read only when the line is formatted.
#define SHOW(text, buffer) shown((text), (buffer), sizeof(buffer))

/* A character as the C++ run time shows it: between quotes, a quote, a
 * backslash and every character outside the printable range escaped
 * ('\0', '\x02'), so that no report line holds a NUL or a control character. */
static void shown_char(char *out, size_t size, int value)
{
    // Through unsigned char, a negative char gives its byte value: -1 becomes 255 and is shown as
    // '\xff' instead of a sign-extended number.
    const unsigned char c = (unsigned char)value;
    if (c == 0)
        snprintf(out, size, "'\\0'");
    else if (c == '\'' || c == '\\')
        snprintf(out, size, "'\\%c'", c);
    else if (c >= 32 && c < 127)
        snprintf(out, size, "'%c'", c);
    else
        snprintf(out, size, "'\\x%02x'", c);
}

/* A number of a check in its format; the character format "'%c'" goes
 * through shown_char. */
#define CHAR_FORMAT "'%c'"
// The choice between the two forms is made at run time by comparing the format text, so both
// branches must compile for each type: that is why v is cast to int in the one and to CAST in the
// other. The buffer must be an array here too.
#define SHOW_NUMBER(buffer, FORMAT, CAST, v)                                                                     \
    do {                                                                                                         \
        if (strcmp(FORMAT, CHAR_FORMAT) == 0)                                                                    \
            shown_char(buffer, sizeof buffer, (int)(v));                                                         \
        else                                                                                                     \
            snprintf(buffer, sizeof buffer, FORMAT, (CAST)(v));                                                  \
    } while (0)

// A fixed word stands for a non-null pointer, because real addresses can change from run to run
// and would make two reports of the same test differ.
static const char *shown_pointer(const void *p)
{
    return p ? "<address>" : "0";
}

/* ---- Library functions ---- */

char *xvl_strcpy_n(char *d, size_t size, const char *s)
{
    // Measured before the size test, so s must be a terminated text even when nothing will be
    // copied.
    size_t n = strlen(s);
    if (size == 0)
        return d;
    // Keeps one byte for the terminator: with size 8, a text of 10 characters is cut to 7. A size
    // of (size_t)-1, which XVL_DEST_SIZE gives for a pointer, is never reached, so such a copy is
    // not cut.
    if (n >= size)
        n = size - 1;
    // memmove rather than memcpy, so that a driver may copy a text onto an overlapping part of
    // itself.
    memmove(d, s, n);
    d[n] = '\0';
    return d;
}

// Finds the end of the text in d, then lets xvl_strcpy_n fill the room that is left. With size 8,
// "abc" in d and "defghij" to append, used is 3, the room is 5, and d ends as "abcdefg".
char *xvl_strcat_n(char *d, size_t size, const char *s)
{
    size_t used = 0;
    while (used < size && d[used] != '\0')
        ++used;
    // No terminator within the array: there is no end to append to, so d is left as it is.
    if (used >= size)
        return d;
    xvl_strcpy_n(d + used, size - used, s);
    return d;
}

// Returns what vsnprintf returns: the length the whole text would have had, which is size or more
// when the text was cut, or a negative number on a format error.
int xvl_snprintf_n(char *d, size_t size, const char *format, ...)
{
    va_list args;
    int n;
    va_start(args, format);
    // The "unknown size" marker (size_t)-1 is replaced by INT32_MAX, because vsnprintf may refuse
    // a size larger than an int can count and then write no text.
    n = vsnprintf(d, size == (size_t)-1 ? (size_t)INT32_MAX : size, format, args);
    va_end(args);
    return n;
}

int xvl_strcmp(const char *a, const char *b)
{
    return strcmp(a, b);
}

int xvl_strncmp(const char *a, const char *b, size_t n)
{
    return strncmp(a, b, n);
}

char *xvl_strstr(const char *text, const char *part)
{
    return strstr(text, part);
}

size_t xvl_strlen(const char *s)
{
    return strlen(s);
}

void *xvl_memcpy(void *d, const void *s, size_t n)
{
    // Overlapping blocks are allowed, unlike with the standard memcpy.
    return memmove(d, s, n);
}

void *xvl_malloc(size_t n)
{
    // The block comes zeroed, so a driver reads the same contents from fresh memory on each run.
    void *p = calloc(1, n);
    // Ends the whole process with status 2, so callers get no null pointer to test for.
    if (p == NULL)
        exit(2);
    return p;
}

void xvl_free(void *p)
{
    free(p);
}

// Advances the simulated clock by a duration in clock units and returns at once. A zero or
// negative duration changes nothing, so the clock cannot run backwards.
void xvl_sleep(XVL_T_UTIME duration)
{
    if (duration > 0)
        fake_now += duration;
}

// Takes script units, where xvl_sleep takes clock units: a pause of 5 moves the clock by 5000. It
// has no run argument, so the line goes to the report of the run that was set up last.
void xvl_pause(XVL_T_UTIME duration)
{
    report(current_run, "pause %lld", duration);
    xvl_sleep(duration * XVL_WTIME_TO_TIME);
}

void xvl_get_date(XVL_T_DATE *date)
{
    *date = fake_now;
}

// Script units elapsed since *date, with the remainder dropped: a date of 1000 read at clock 3500
// gives 2.
XVL_T_UTIME xvl_time(XVL_T_DATE *date)
{
    return (fake_now - *date) / XVL_WTIME_TO_TIME;
}

// What NONIL points at: its address is the one NONIL stands for.
char xvl_nonil_mark;

XVL_T_DATE xvl_clock_now(void)
{
    return fake_now;
}

int xvl_rdv(const char *name)
{
    (void)name;
    // Reports success at once, without waiting for another party.
    return 0;
}

void xvl_thr_exit(int status)
{
    // Ends the calling thread, not the process. The status travels inside the pointer value
    // itself, so a joining thread must convert it back to an integer and not dereference it.
    pthread_exit((void *)(intptr_t)status);
}

int priv_boot_tagtlk(int *socket, const char *instance, const char *tester, int *timeout, int *activated)
{
    (void)instance;
    (void)tester;
    *socket = 0;
    *timeout = 0;
    *activated = 0;
    // Success, yet with the socket, the time-out and the activated flag all cleared.
    return 0;
}

int priv_interrecv(int *socket, int timeout, char *buffer, int size, char **emitter, char **info)
{
    // Static, because the caller goes on reading *emitter and *info after the return. Both point
    // at the same byte, so neither may be written to or freed.
    static char empty[] = "";
    (void)socket;
    (void)timeout;
    // The buffer may be null or have no room, but emitter and info are written without a test and
    // must be valid pointers.
    if (buffer && size > 0)
        buffer[0] = '\0';
    *emitter = empty;
    *info = empty;
    // A fixed result: nothing is read from the socket and the time-out is not waited for.
    return 1;
}

int xvl_pollevt(int *ids, int n)
{
    /* One event per step of the clock: a poll within the same step finds
     * none, so that a wait goes on sleeping and can end by time-out. */
    static XVL_T_DATE last_event = -1;
    // Since last_event starts at -1, the first poll at clock 0 already finds an event. A second
    // poll at clock 0 returns 0, and so do the following ones until xvl_sleep moves the clock. The
    // memory is shared by all callers, whichever ids they pass.
    if (ids == NULL || n <= 0 || last_event == fake_now)
        return 0;
    // Noted before returning, so that the same clock value cannot give a second event.
    last_event = fake_now;
    return ids[0];
}

void priv_close_tagtlk(int *socket)
{
    *socket = 0;
}

/* ---- Set-up and the report ---- */

static void set_filters(XVL_PT_RUNCTX run, const char *letters, int value)
{
    const char *c;
    // Accepts null letters as none. Characters other than capitals are skipped, which keeps the
    // index within the 26 entries: 'A' is 0 and 'Z' is 25.
    for (c = letters; c && *c; ++c)
        if (*c >= 'A' && *c <= 'Z')
            run->xvl_ctxfilter[*c - 'A'] = value;
}

// Must run before the first initrio call on a context: open_report tests xvl_report, and the
// checks add to the counters set here.
void xvl_set_trace_functions(XVL_PT_RUNCTX run)
{
    /* The context may come from the stack or the heap: the run time's own
     * fields and the driver's run state start here. */
    memset(run->xvl_ctxfilter, 0, sizeof run->xvl_ctxfilter);
    run->xvl_ctxtagtsocket = 0;
    run->xvl_ctxtagttimeout = 0;
    run->xvl_ctxtagtcommactivated = 0;
    run->xvl_ctxwtime = 0;
    run->xvl_ctxlwait = 0;
    run->xvl_ctxtimeout = 0;
    run->xvl_ctxrcvtime = 0;
    run->xvl_ctxlogdate = 0;
    run->xvl_ctxusrdate = 0;
    // Overwritten without being looked at, because a new context holds an indeterminate value
    // here. A run whose report is open has to go through xvl_end first, or its stream is lost.
    run->xvl_report = NULL;
    // Leaves a mark for the next initrio call, which writes the set_trace_functions line. It
    // cannot be written here, as no report is open yet.
    run->xvl_pending_trace_functions = 1;
    run->xvl_call_failures = 0;
    run->xvl_var_failures = 0;
    run->xvl_cmp_failures = 0;
    run->xvl_waittil_start = 0;
    // The context must outlive later xvl_pause calls, which reach it through this pointer.
    current_run = run;
}

// Common body of the three initrio variants. It turns the given filters on, opens the report on
// first use and writes the set-up lines, whose order is fixed.
static void open_report(XVL_PT_RUNCTX run, const char *name, const char *filters, int valid, int required,
                        const char *instance, const char *stamp, const char *mode)
{
    char a[4096], b[4096];
    set_filters(run, filters, 1);
    // A report that is already open is kept, and the name is then just written into it. If the
    // file cannot be opened, the stream stays null and report() drops the lines, while the failure
    // counters go on working.
    if (run->xvl_report == NULL && name && name[0])
        run->xvl_report = fopen(name, "w");
    report(run, "initrio %s %s", SHOW(stamp, a), SHOW(mode, b));
    // Written by the first initrio after a set-up; the flag is cleared below so that a repeated
    // initrio does not write it again.
    if (run->xvl_pending_trace_functions)
        report(run, "set_trace_functions");
    run->xvl_pending_trace_functions = 0;
    report(run, "set_lstflt %s", SHOW(filters ? filters : "", a));
    report(run, "set_riofilename %s", SHOW(name, a));
    if (instance)
        report(run, "set_instancename %s", SHOW(instance, a));
    report(run, "set_occid (null)");
    report(run, "set_instancevalid %d", valid);
    report(run, "set_instancerequired %d", required);
}

void xvl_initrio_with_dynamicfollowing(XVL_PT_RUNCTX run, const char *name, const char *filters, int valid,
                                       int required, const char *instance, int occid, const char *stamp,
                                       const char *mode)
{
    (void)occid;
    // The occurrence number is not passed on: the set_occid line has a fixed text, whatever the
    // driver gives.
    open_report(run, name, filters, valid, required, instance, stamp, mode);
}

void xvl_initrio_no_dynamicfollowing(XVL_PT_RUNCTX run, const char *name, const char *filters, int valid,
                                     int required, const char *instance, int occid, const char *stamp,
                                     const char *mode)
{
    (void)occid;
    open_report(run, name, filters, valid, required, instance, stamp, mode);
}

void xvl_initrio(XVL_PT_RUNCTX run, const char *name, const char *filters, int valid, int required,
                 const char *instance, int occid, const char *stamp, const char *mode)
{
    (void)occid;
    open_report(run, name, filters, valid, required, instance, stamp, mode);
}

// Writes the last line before closing. Clearing the pointer makes later report() calls do nothing
// instead of writing to a closed stream, and lets a later initrio open a file again.
void xvl_end(XVL_PT_RUNCTX run)
{
    report(run, "end");
    if (run->xvl_report) {
        fclose(run->xvl_report);
        run->xvl_report = NULL;
    }
}

void xvl_setfilter(XVL_PT_RUNCTX run, const char *letters, int record)
{
    char a[4096];
    // Changes just the filters that are named; the others keep their state.
    set_filters(run, letters, 1);
    report(run, "setfilter %s %d", SHOW(letters, a), record);
}

void xvl_unsetfilter(XVL_PT_RUNCTX run, const char *letters, int record)
{
    char a[4096];
    set_filters(run, letters, 0);
    report(run, "unsetfilter %s %d", SHOW(letters, a), record);
}

/* ---- Calls and their checks ---- */

void xvl_bcf(XVL_PT_RUNCTX run, int record)
{
    // Starts a call's checks from zero, so that failures left by an earlier call are not counted
    // again.
    run->xvl_call_failures = 0;
    report(run, "bcf %d", record);
}

// Ends a call's checks: returns the number that failed since xvl_bcf and clears it. The count is
// copied first because the reset comes before the report line.
int xvl_cf(XVL_PT_RUNCTX run, int record)
{
    const int failures = run->xvl_call_failures;
    run->xvl_call_failures = 0;
    report(run, "cf %d %d", record, failures);
    return failures;
}

// Writes the line of one parameter check. The caller supplies the texts and the verdict, so this
// function needs no knowledge of types. The counter is touched before report() tests for a null
// run, so run must be valid.
static void call_check(XVL_PT_RUNCTX run, const char *name, int has, const char *input, int same,
                       const char *expected, const char *actual, int record)
{
    // Without an expected value there is nothing to judge: the line shows input and actual value,
    // and the counter stays as it is even if same is 0.
    if (has) {
        if (!same)
            ++run->xvl_call_failures;
        report(run, "%s %d input=%s %s expected=%s got=%s", name, record, input, same ? "PASS" : "FAIL", expected,
               actual);
    } else {
        report(run, "%s %d input=%s value=%s", name, record, input, actual);
    }
}

// Compares the typed values, not their texts, so formatting cannot hide a difference. For float
// and double this is exact equality, and a NaN differs from itself and gives FAIL.
#define NUMBER_CALL_CHECK(word, T, FORMAT, CAST)                                                                  \
    void xvl_##word(XVL_PT_RUNCTX run, int has, T input, T expected, T actual, int record)                        \
    {                                                                                                             \
        char i[64], e[64], a[64];                                                                                 \
        SHOW_NUMBER(i, FORMAT, CAST, input);                                                                      \
        SHOW_NUMBER(e, FORMAT, CAST, expected);                                                                   \
        SHOW_NUMBER(a, FORMAT, CAST, actual);                                                                     \
        call_check(run, #word, has, i, expected == actual, e, a, record);                                         \
    }
// The real formats use 17 significant digits, enough to tell two different doubles apart. A float
// is widened first, so 0.1f is shown as 0.10000000149011612.
NUMBER_CALL_CHECK(int_c, XVL_T_INT, "%d", int)
NUMBER_CALL_CHECK(char_c, XVL_T_CAR, "'%c'", int)
NUMBER_CALL_CHECK(long_c, XVL_T_LONG, "%ld", long)
NUMBER_CALL_CHECK(float_c, XVL_T_REAL, "%.17g", double)
NUMBER_CALL_CHECK(double_c, XVL_T_DOUBLE, "%.17g", double)

static int same_text(const char *a, const char *b)
{
    // A null text equals another null and nothing else; the test also keeps null away from strcmp.
    if (a == NULL || b == NULL)
        return a == b;
    return strcmp(a, b) == 0;
}

void xvl_string_c(XVL_PT_RUNCTX run, int has, const char *input, const char *expected, const char *actual,
                  int record)
{
    char i[4096], e[4096], a[4096];
    call_check(run, "string_c", has, SHOW(input, i), same_text(expected, actual), SHOW(expected, e),
               SHOW(actual, a), record);
}

void xvl_nonil_c(XVL_PT_RUNCTX run, int has, const void *input, const void *expected, const void *actual,
                 int record)
{
    // Compares nullness, not addresses: an expected NONIL passes for any non-null actual pointer,
    // and an expected null passes for null alone.
    call_check(run, "nonil_c", has, shown_pointer(input), (expected != NULL) == (actual != NULL),
               shown_pointer(expected), shown_pointer(actual), record);
}

void xvl_pointer_c(XVL_PT_RUNCTX run, int has, const void *input, const void *expected, const void *actual,
                   int record)
{
    // Here the addresses themselves must match. A FAIL line can therefore read expected=<address>
    // got=<address>, when both are non-null but different.
    call_check(run, "pointer_c", has, shown_pointer(input), expected == actual, shown_pointer(expected),
               shown_pointer(actual), record);
}

/* ---- VAR checks ---- */

static void var_check(XVL_PT_RUNCTX run, const char *name, int record, int ok, const char *expected,
                      const char *actual, int base, int index, int element)
{
    // Feeds the counter that var_record reports and clears; the line itself is written for passes
    // as well.
    if (!ok)
        ++run->xvl_var_failures;
    report(run, "%s %d %s expected=%s got=%s base=%d index=%d element=%d", name, record, ok ? "PASS" : "FAIL",
           expected, actual, base, index, element);
}

static void cmp_check(XVL_PT_RUNCTX run, const char *name, int record, int ok, const char *expected,
                      const char *actual, int index, int element)
{
    // Counted apart from the VAR failures, so evaluating a condition between two VAR checks does
    // not alter the VAR result.
    if (!ok)
        ++run->xvl_cmp_failures;
    report(run, "%s %d %s expected=%s got=%s index=%d element=%d", name, record, ok ? "PASS" : "FAIL", expected,
           actual, index, element);
}

static void dump(XVL_PT_RUNCTX run, const char *name, int record, const char *value, int base, int index,
                 int element)
{
    // Shows a value without judging it: no PASS or FAIL, and no counter changes.
    report(run, "%s %d %s base=%d index=%d element=%d", name, record, value, base, index, element);
}

/* How a value of each check word is shown and compared. */

#define NUMBER_CHECKS_BASE(word, T, FORMAT, CAST)                                                                \
    void xvl_var_##word(XVL_PT_RUNCTX run, int record, T actual, T expected, int base, int index, int element)   \
    {                                                                                                            \
        char e[64], a[64];                                                                                       \
        SHOW_NUMBER(e, FORMAT, CAST, expected);                                                                  \
        SHOW_NUMBER(a, FORMAT, CAST, actual);                                                                    \
        var_check(run, "var_" #word, record, expected == actual, e, a, base, index, element);                    \
    }                                                                                                            \
    void xvl_cmp_##word(XVL_PT_RUNCTX run, int record, T actual, T expected, int index, int element)             \
    {                                                                                                            \
        char e[64], a[64];                                                                                       \
        SHOW_NUMBER(e, FORMAT, CAST, expected);                                                                  \
        SHOW_NUMBER(a, FORMAT, CAST, actual);                                                                    \
        cmp_check(run, "cmp_" #word, record, expected == actual, e, a, index, element);                          \
    }                                                                                                            \
    void xvl_dmp_##word(XVL_PT_RUNCTX run, int record, T value, int base, int index, int element)                \
    {                                                                                                            \
        char v[64];                                                                                              \
        SHOW_NUMBER(v, FORMAT, CAST, value);                                                                     \
        dump(run, "dmp_" #word, record, v, base, index, element);                                                \
    }

// Like the variant with a base, for words whose functions take none: 0 is put in the base column,
// so that both kinds share one line layout.
#define NUMBER_CHECKS_PLAIN(word, T, FORMAT, CAST)                                                               \
    void xvl_var_##word(XVL_PT_RUNCTX run, int record, T actual, T expected, int index, int element)             \
    {                                                                                                            \
        char e[64], a[64];                                                                                       \
        SHOW_NUMBER(e, FORMAT, CAST, expected);                                                                  \
        SHOW_NUMBER(a, FORMAT, CAST, actual);                                                                    \
        var_check(run, "var_" #word, record, expected == actual, e, a, 0, index, element);                       \
    }                                                                                                            \
    void xvl_cmp_##word(XVL_PT_RUNCTX run, int record, T actual, T expected, int index, int element)             \
    {                                                                                                            \
        char e[64], a[64];                                                                                       \
        SHOW_NUMBER(e, FORMAT, CAST, expected);                                                                  \
        SHOW_NUMBER(a, FORMAT, CAST, actual);                                                                    \
        cmp_check(run, "cmp_" #word, record, expected == actual, e, a, index, element);                          \
    }                                                                                                            \
    void xvl_dmp_##word(XVL_PT_RUNCTX run, int record, T value, int index, int element)                          \
    {                                                                                                            \
        char v[64];                                                                                              \
        SHOW_NUMBER(v, FORMAT, CAST, value);                                                                     \
        dump(run, "dmp_" #word, record, v, 0, index, element);                                                   \
    }

// Each line here defines three functions, so int_c gives xvl_var_int_c, xvl_cmp_int_c and
// xvl_dmp_int_c. The base is only recorded in the line: a value of 255 with base 16 is still shown
// as 255.
NUMBER_CHECKS_BASE(int_c, XVL_T_INT, "%d", int)
NUMBER_CHECKS_BASE(char_c, XVL_T_CAR, "'%c'", int)
NUMBER_CHECKS_BASE(byte_c, XVL_T_CAR, "'%c'", int)
NUMBER_CHECKS_BASE(bytetab_c, XVL_T_CAR, "'%c'", int)
NUMBER_CHECKS_BASE(long_c, XVL_T_LONG, "%ld", long)
NUMBER_CHECKS_PLAIN(float_c, XVL_T_REAL, "%.17g", double)
NUMBER_CHECKS_PLAIN(double_c, XVL_T_DOUBLE, "%.17g", double)

void xvl_var_string_c(XVL_PT_RUNCTX run, int record, const char *actual, const char *expected, int index,
                      int element)
{
    char e[4096], a[4096];
    // One buffer per text, since both are read together when the line is formatted. Texts longer
    // than the buffers are cut in the line but compared in full.
    var_check(run, "var_string_c", record, same_text(expected, actual), SHOW(expected, e), SHOW(actual, a), 0,
              index, element);
}

void xvl_cmp_string_c(XVL_PT_RUNCTX run, int record, const char *actual, const char *expected, int index,
                      int element)
{
    char e[4096], a[4096];
    cmp_check(run, "cmp_string_c", record, same_text(expected, actual), SHOW(expected, e), SHOW(actual, a), index,
              element);
}

void xvl_dmp_string_c(XVL_PT_RUNCTX run, int record, const char *value, int index, int element)
{
    char v[4096];
    dump(run, "dmp_string_c", record, SHOW(value, v), 0, index, element);
}

// SAME is an expression written with the names actual and expected, and it is evaluated inside the
// generated functions. Renaming those parameters would break the uses below.
#define POINTER_CHECKS(word, SAME)                                                                               \
    void xvl_var_##word(XVL_PT_RUNCTX run, int record, const void *actual, const void *expected, int index,      \
                        int element)                                                                             \
    {                                                                                                            \
        var_check(run, "var_" #word, record, SAME, shown_pointer(expected), shown_pointer(actual), 0, index,     \
                  element);                                                                                      \
    }                                                                                                            \
    void xvl_cmp_##word(XVL_PT_RUNCTX run, int record, const void *actual, const void *expected, int index,      \
                        int element)                                                                             \
    {                                                                                                            \
        cmp_check(run, "cmp_" #word, record, SAME, shown_pointer(expected), shown_pointer(actual), index,        \
                  element);                                                                                      \
    }                                                                                                            \
    void xvl_dmp_##word(XVL_PT_RUNCTX run, int record, const void *value, int index, int element)                \
    {                                                                                                            \
        dump(run, "dmp_" #word, record, shown_pointer(value), 0, index, element);                                \
    }
// The same two rules as in the call checks: nonil_c asks whether both pointers are null or both
// are not, pointer_c whether they are the same address.
POINTER_CHECKS(nonil_c, (expected != NULL) == (actual != NULL))
POINTER_CHECKS(pointer_c, expected == actual)

#define RANGE_OK(actual, has_min, min, has_max, max) \
    ((!(has_min) || !((actual) < (min))) && (!(has_max) || !((max) < (actual))))

/* The bounds of a range, "-" for one the check does not have. */
#define RANGE_SHOW(buffer, FORMAT, CAST, has_min, min, has_max, max)                                       \
    do {                                                                                                         \
        char l_[64] = "-", h_[64] = "-";                                                                         \
        if (has_min)                                                                                             \
            SHOW_NUMBER(l_, FORMAT, CAST, min);                                                                  \
        if (has_max)                                                                                             \
            SHOW_NUMBER(h_, FORMAT, CAST, max);                                                                  \
        snprintf(buffer, sizeof buffer, "%s..%s", l_, h_);                                                       \
    } while (0)

#define RANGE_CHECKS(word, T, FORMAT, CAST, BASE_PARAM, BASE_VALUE)                                              \
    void xvl_var_range_##word(XVL_PT_RUNCTX run, int record, T actual, int has_min, T min, int has_max, T max,  \
                              BASE_PARAM int index, int element)                                                 \
    {                                                                                                            \
        char e[160], a[64];                                                                                      \
        RANGE_SHOW(e, FORMAT, CAST, has_min, min, has_max, max);                                                 \
        SHOW_NUMBER(a, FORMAT, CAST, actual);                                                                    \
        var_check(run, "var_range_" #word, record, RANGE_OK(actual, has_min, min, has_max, max), e, a,           \
                  BASE_VALUE, index, element);                                                                   \
    }                                                                                                            \
    void xvl_cmp_range_##word(XVL_PT_RUNCTX run, int record, T actual, int has_min, T min, int has_max, T max,  \
                              int index, int element)                                                            \
    {                                                                                                            \
        char e[160], a[64];                                                                                      \
        RANGE_SHOW(e, FORMAT, CAST, has_min, min, has_max, max);                                                 \
        SHOW_NUMBER(a, FORMAT, CAST, actual);                                                                    \
        cmp_check(run, "cmp_range_" #word, record, RANGE_OK(actual, has_min, min, has_max, max), e, a, index,    \
                  element);                                                                                      \
    }                                                                                                            \
    void xvl_dmp_range_##word(XVL_PT_RUNCTX run, int record, int has_min, T min, int has_max, T max,            \
                              BASE_PARAM int index, int element)                                                 \
    {                                                                                                            \
        char v[160];                                                                                             \
        RANGE_SHOW(v, FORMAT, CAST, has_min, min, has_max, max);                                            \
        dump(run, "dmp_range_" #word, record, v, BASE_VALUE, index, element);                                    \
    }
#define WITH_BASE int base,
#define NO_BASE
RANGE_CHECKS(int_c, XVL_T_INT, "%d", int, WITH_BASE, base)
RANGE_CHECKS(byte_c, XVL_T_CAR, "'%c'", int, WITH_BASE, base)
RANGE_CHECKS(long_c, XVL_T_LONG, "%ld", long, WITH_BASE, base)
RANGE_CHECKS(float_c, XVL_T_REAL, "%.17g", double, NO_BASE, 0)
RANGE_CHECKS(double_c, XVL_T_DOUBLE, "%.17g", double, NO_BASE, 0)

static int var_record(XVL_PT_RUNCTX run, int record)
{
    // Reads and clears the VAR counter in one step, so a second call with no check in between
    // reports 0. The three functions below share it and write the same "var" line.
    const int failures = run->xvl_var_failures;
    run->xvl_var_failures = 0;
    report(run, "var %d %d", record, failures);
    return failures;
}

void xvl_var_va(XVL_PT_RUNCTX run, int record)
{
    // The count is reported and cleared but not returned, so the checks that follow start from
    // zero.
    var_record(run, record);
}

int xvl_end_var_va(XVL_PT_RUNCTX run, int record)
{
    return var_record(run, record);
}

int xvl_var(XVL_PT_RUNCTX run, int record)
{
    return var_record(run, record);
}

// Returns a truth value, not a count: 1 when no comparison failed since the last call, 0
// otherwise. With no comparison at all it returns 1. This is the reverse of xvl_var, where 0 means
// success.
int xvl_cmp(XVL_PT_RUNCTX run)
{
    const int failures = run->xvl_cmp_failures;
    run->xvl_cmp_failures = 0;
    report(run, "cmp %d", failures);
    return failures == 0;
}

void xvl_setflagrt(XVL_PT_RUNCTX run)
{
    // Counts as one failed comparison, so the next xvl_cmp returns 0 even if its comparisons all
    // pass.
    ++run->xvl_cmp_failures;
    report(run, "setflagrt");
}

void xvl_vartab(XVL_PT_RUNCTX run, int record)
{
    report(run, "vartab %d", record);
}

void xvl_varplage(XVL_PT_RUNCTX run, int record, int low, int high)
{
    report(run, "varplage %d %d %d", record, low, high);
}

void xvl_varstruct(XVL_PT_RUNCTX run, int record)
{
    report(run, "varstruct %d", record);
}

void xvl_varreset(XVL_PT_RUNCTX run)
{
    report(run, "varreset");
}

/* ---- The clock and WAITTIL ---- */

XVL_T_UTIME xvl_getevtdate(XVL_PT_RUNCTX run)
{
    (void)run;
    // In clock units, whereas xvl_getwtime below divides down to script units.
    return fake_now;
}

XVL_T_UTIME xvl_getwtime(XVL_PT_RUNCTX run)
{
    // Time since the latest xvl_waittil, in whole script units: a wait begun at 2000 and read at
    // 4500 gives 2. Before the first wait it counts from 0, the value given at set-up.
    return (fake_now - run->xvl_waittil_start) / XVL_WTIME_TO_TIME;
}

void xvl_waittil(XVL_PT_RUNCTX run, int record)
{
    // Starts the time that xvl_getwtime measures. There is one start per run, so a new wait
    // replaces that of the wait before.
    run->xvl_waittil_start = fake_now;
    report(run, "waittil %d", record);
}

void xvl_endwaittil(XVL_PT_RUNCTX run, int code, int record, const char *type)
{
    char a[4096];
    // The clock is written in clock units, not in the units of xvl_getwtime. Being simulated, it
    // depends on the sleeps made and not on the speed of the machine.
    report(run, "endwaittil %d %d %s at %lld", code, record, SHOW(type, a), fake_now);
}

// Defines a function that does nothing but write its own name and one number: RECORD_1(comment)
// gives xvl_comment, which writes "comment 12" for record 12. The joined text remains a literal,
// so the compiler can still check the format.
#define RECORD_1(name)                                                                                           \
    void xvl_##name(XVL_PT_RUNCTX run, int record)                                                               \
    {                                                                                                            \
        report(run, #name " %d", record);                                                                        \
    }
// The number is a record for most of these, but a file for declare_ni_tsf and a priority for
// flush_circular_buffer, as their declarations name it.
RECORD_1(nodefmsg)
RECORD_1(noaddid)
RECORD_1(endevt)
RECORD_1(def_msg)
RECORD_1(numofid)
RECORD_1(declare_ni_tsf)
RECORD_1(flush_circular_buffer)
RECORD_1(bproc)
RECORD_1(aproc)
RECORD_1(comment)
RECORD_1(rioexit)
RECORD_1(error)
RECORD_1(nomsg)
RECORD_1(msgdate)
RECORD_1(flush_trace)
RECORD_1(trace_on)
RECORD_1(trace_off)
RECORD_1(irecv)

void xvl_begin_waittil_tsf(XVL_PT_RUNCTX run, int event, int file)
{
    report(run, "begin_waittil_tsf %d %d", event, file);
}

void xvl_end_waittil_tsf(XVL_PT_RUNCTX run, int event, int file, int code)
{
    report(run, "end_waittil_tsf %d %d %d", event, file, code);
}

void xvl_waittil_tsf(XVL_PT_RUNCTX run, const char *type, int event, int file)
{
    char a[4096];
    report(run, "waittil_tsf %s %d %d", SHOW(type, a), event, file);
}

void xvl_rio_off(XVL_PT_RUNCTX run)
{
    report(run, "rio_off");
}

void xvl_rio_on(XVL_PT_RUNCTX run)
{
    report(run, "rio_on");
}

void xvl_evt(XVL_PT_RUNCTX run, int type, int channel, int flag, const char *text)
{
    char a[4096];
    report(run, "evt %d %d %d %s", type, channel, flag, SHOW(text, a));
}

void xvl_state(XVL_PT_RUNCTX run, int condition, int record)
{
    // Only records the condition, which the driver has already evaluated; no counter changes.
    report(run, "state %d %d", condition, record);
}

void xvl_send(XVL_PT_RUNCTX run, int record, const char *variable)
{
    char a[4096];
    report(run, "send %d %s", record, SHOW(variable, a));
}

void xvl_send_tsf(XVL_PT_RUNCTX run, int event, int file)
{
    report(run, "send_tsf %d %d", event, file);
}

void xvl_end_send(XVL_PT_RUNCTX run, int status, int record)
{
    // The status comes before the record, the reverse of the send line. A status of 0 is
    // XVL_MESSAGE_SENT.
    report(run, "endsend %d %d", status, record);
}

/* ---- Scenarios, blocks, procedures ---- */

void xvl_notify_tsf(XVL_PT_RUNCTX run, int index, unsigned int identity, long long key)
{
    report(run, "notify_tsf %d %u %lld", index, identity, key);
}

void xvl_startchronomarkloop(XVL_PT_RUNCTX run, int end, int record, int depth, int loop, const char *text,
                             int event, int file)
{
    char a[4096];
    report(run, "startchronomarkloop %d %d %d %d %s %d %d", end, record, depth, loop, SHOW(text, a), event, file);
}

void xvl_stopchronomarkloop(XVL_PT_RUNCTX run, int state, int end, int depth, int loop, const char *text,
                            int event, int file)
{
    char a[4096];
    report(run, "stopchronomarkloop %d %d %d %d %s %d %d", state, end, depth, loop, SHOW(text, a), event, file);
}

void xvl_endoftester_tagtlk(XVL_PT_RUNCTX run)
{
    report(run, "endoftester_tagtlk");
}

void xvl_special_block_tsf(XVL_PT_RUNCTX run, int event, int file, int kind, int phase)
{
    report(run, "special_block_tsf %d %d %d %d", event, file, kind, phase);
}

// Like RECORD_1, with four numbers written in the order of the arguments.
#define RECORD_4(name)                                                                                           \
    void xvl_##name(XVL_PT_RUNCTX run, int a, int b, int c, int d)                                               \
    {                                                                                                            \
        report(run, #name " %d %d %d %d", a, b, c, d);                                                           \
    }
// The columns differ between the two groups: binit, bterm and bexcep take end, record, depth,
// loop, while ainit, aterm and aexcep take failed, end, depth, loop. Swapping two arguments would
// compile without a message, since all are int.
RECORD_4(binit)
RECORD_4(bterm)
RECORD_4(bexcep)
RECORD_4(ainit)
RECORD_4(aterm)
RECORD_4(aexcep)

void xvl_enable(XVL_PT_RUNCTX run, XVL_T_INT (*procedure)())
{
    // shown_pointer is not used because standard C has no conversion from a function pointer to
    // const void *. The procedure is not called or stored.
    report(run, "enable %s", procedure ? "<address>" : "0");
}

void xvl_disable(XVL_PT_RUNCTX run, XVL_T_INT (*procedure)())
{
    report(run, "disable %s", procedure ? "<address>" : "0");
}

/* ---- Simple statements ---- */

void xvl_print(XVL_PT_RUNCTX run, int record, XVL_T_ULONG value)
{
    report(run, "print %d %lu", record, value);
}

void xvl_brdv(XVL_PT_RUNCTX run, int record, const char *name)
{
    char a[4096];
    report(run, "brdv %d %s", record, SHOW(name, a));
}

void xvl_ardv(XVL_PT_RUNCTX run, int record, int failed, const char *name)
{
    char a[4096];
    report(run, "ardv %d %d %s", record, failed, SHOW(name, a));
}

void xvl_rdv_reached_tsf(XVL_PT_RUNCTX run, int reached, int event, int file)
{
    // The reached flag is written ahead of the event and file numbers.
    report(run, "rdv_reached_tsf %d %d %d", reached, event, file);
}

int xvl_intersend(XVL_PT_RUNCTX run, const char *message, const char *destination)
{
    char a[4096], b[4096];
    report(run, "intersend %s %s", SHOW(message, a), SHOW(destination, b));
    // Reports success: the message is written into the report and goes nowhere else.
    return 0;
}

void xvl_isend(XVL_PT_RUNCTX run, int record, int failed, const char *message, const char *destination)
{
    char a[4096], b[4096];
    report(run, "isend %d %d %s %s", record, failed, SHOW(message, a), SHOW(destination, b));
}

void xvl_intersend_tsf(XVL_PT_RUNCTX run, int event, int file, const char *destination)
{
    char a[4096];
    report(run, "intersend_tsf %d %d %s", event, file, SHOW(destination, a));
}

void xvl_end_irecv(XVL_PT_RUNCTX run, int record, int code, const char *emitter, const char *info)
{
    char a[4096], b[4096];
    // Emitter first, then info; interrecv_tsf below takes and writes them the other way round.
    report(run, "end_irecv %d %d %s %s", record, code, SHOW(emitter, a), SHOW(info, b));
}

void xvl_interrecv_tsf(XVL_PT_RUNCTX run, int event, int file, const char *info, const char *emitter)
{
    char a[4096], b[4096];
    report(run, "interrecv_tsf %d %d %s %s", event, file, SHOW(info, a), SHOW(emitter, b));
}

/* ---- The unit-test programs' run time (USE_XVU) ----
 * Every call appends one line to the trace file that OPF_C opened, in the
 * records of the C++ run time; a failed check makes the exit status 1. */
/* The unit-test programs have a NONIL of their own. */
#undef NONIL
// Makes the second inclusion bring in the unit-test declarations, which have an include guard of
// their own. From here on NONIL is the pointer value -1 and no longer the address of
// xvl_nonil_mark, so code moved across this point changes meaning.
#define USE_XVU 1
#include "TP.h"

// Storage for the two variables that the unit-test header declares extern; the functions here do
// not read or change them.
int NUM_OPERATION;
int NUM_TEST;

// Null whenever no trace is open, which xvu_report, xvu_c_opf and xvu_c_clf rely on.
static FILE *xvu_trace = NULL;
// Sticky: a later pass, or a new trace file, does not clear it. The program's exit status thus
// covers all checks since xvu_c_init_data.
static int xvu_failed = 0;

static void xvu_report(const char *format, ...) __attribute__((format(printf, 1, 2)));

static void xvu_report(const char *format, ...)
{
    va_list args;
    // The line is dropped, but a failure still counts: the verdict is worked out as an argument,
    // before this function is entered.
    if (xvu_trace == NULL)
        return;
    va_start(args, format);
    vfprintf(xvu_trace, format, args);
    va_end(args);
    fputc('\n', xvu_trace);
    fflush(xvu_trace);
}

// Gives the last word of a check line and, as a side effect, sets the failure flag. It must
// therefore be called once for each judged check, even where the text is of little interest.
static const char *xvu_verdict(int same, int ok)
{
    // A value that is just recorded is not judged, so ok is ignored and the flag left alone.
    if (same)
        return "RECORDED";
    if (!ok)
        xvu_failed = 1;
    return ok ? "PASS" : "FAIL";
}

/* One check line as the C++ run time writes it: the value and its bounds
 * with the verdict, or the value alone and RECORDED for EV ==. */
static void xvu_check(const char *call, int same, int number, const char *value, const char *low, const char *high,
                      int ok)
{
    // Example: value 5 with bounds 1 and 5 under number 3 gives "EDV_INTEGER_CPP 3 5 [1,5] PASS",
    // and with same set "EDV_INTEGER_CPP 3 5 RECORDED".
    if (same)
        xvu_report("%s %d %s RECORDED", call, number, value);
    else
        xvu_report("%s %d %s [%s,%s] %s", call, number, value, low, high, xvu_verdict(0, ok));
}

// Nine significant digits, fewer than a double holds, while the checks compare the full values. A
// check can therefore fail although value and bounds print alike.
static void xvu_real_text(char *out, size_t size, double value) { snprintf(out, size, "%.9g", value); }

// A negative char is widened to a negative int here; shown_char turns it back into its byte.
static void xvu_char_text(char *out, size_t size, char c) { shown_char(out, size, c); }

void xvu_c_opf(const char *name)
{
    // Opening a second trace without closing the first would leak the stream, so the old one is
    // closed here, without a CLF_CPP line.
    if (xvu_trace != NULL)
        fclose(xvu_trace);
    // An existing file is emptied. If the open fails, the lines that follow are dropped, but
    // failed checks still set the exit status.
    xvu_trace = fopen(name, "w");
    xvu_report("OPF_CPP %s", name);
}

void xvu_c_clf(const char *name)
{
    // Written before the stream is closed, so that it becomes the last line of the trace.
    xvu_report("CLF_CPP %s", name);
    if (xvu_trace != NULL)
        fclose(xvu_trace);
    xvu_trace = NULL;
}

void xvu_c_dcl_op(int record, const char *name) { xvu_report("DCL_OP_CPP %d %s", record, name); }
void xvu_c_dcl_tst(int record, const char *name) { xvu_report("DCL_TST_CPP %d %s", record, name); }
void xvu_c_dcl_fac_rep(int record, int count) { xvu_report("DCL_FAC_REP_CPP %d %d", record, count); }
// The text goes through "%s", so a percent sign in it is written as it stands and not taken for a
// format.
void xvu_c_line(const char *text) { xvu_report("%s", text); }
void xvu_c_rupt(int depth) { xvu_report("RUPT_CPP %d", depth); }
void xvu_c_bracket(const char *name, int record) { xvu_report("%s %d", name, record); }
// Forgets earlier failures, so it belongs before the first check. The trace file is not affected.
void xvu_c_init_data(void) { xvu_failed = 0; }
// 0 or 1, not the number of failures.
int xvu_c_exit_status(void) { return xvu_failed; }
void xvu_c_fail(void) { xvu_failed = 1; }

// Passes when low <= value <= high, both bounds included; with low equal to high, that one number
// passes. The base is ignored and values are shown in decimal.
void xvu_c_edv_integer(int runtime, int same, long value, int number, int base, long low, long high)
{
    char v[32], l[32], h[32];
    (void)runtime;
    (void)base;
    snprintf(v, sizeof v, "%ld", value);
    snprintf(l, sizeof l, "%ld", low);
    snprintf(h, sizeof h, "%ld", high);
    xvu_check("EDV_INTEGER_CPP", same, number, v, l, h, low <= value && value <= high);
}

void xvu_c_edv_unsigned(int runtime, int same, unsigned long value, int number, int base, unsigned long low,
                        unsigned long high)
{
    char v[32], l[32], h[32];
    (void)runtime;
    (void)base;
    snprintf(v, sizeof v, "%lu", value);
    snprintf(l, sizeof l, "%lu", low);
    snprintf(h, sizeof h, "%lu", high);
    // A separate function, because values above LONG_MAX would turn negative as long and be
    // ordered wrongly.
    xvu_check("EDV_UNSIGNED_CPP", same, number, v, l, h, low <= value && value <= high);
}

void xvu_c_edv_char(int runtime, int same, char value, int number, char low, char high)
{
    char v[16], l[16], h[16];
    (void)runtime;
    xvu_char_text(v, sizeof v, value);
    xvu_char_text(l, sizeof l, low);
    xvu_char_text(h, sizeof h, high);
    // Compares plain char values: where char is signed, bytes from 0x80 up are negative and lie
    // below '\0'. The 16-byte buffers are ample, as the longest form, '\xff', takes 6 characters.
    xvu_check("EDV_CHAR_CPP", same, number, v, l, h, low <= value && value <= high);
}

void xvu_c_edv_double(int runtime, int same, double value, int number, double low, double high)
{
    char v[64], l[64], h[64];
    (void)runtime;
    xvu_real_text(v, sizeof v, value);
    xvu_real_text(l, sizeof l, low);
    xvu_real_text(h, sizeof h, high);
    // Any comparison with NaN is false, so a NaN value or bound gives FAIL unless the value is
    // only recorded.
    xvu_check("EDV_DOUBLE_CPP", same, number, v, l, h, low <= value && value <= high);
}

void xvu_c_edv_float(int runtime, int same, float value, int number, float low, float high)
{
    char v[64], l[64], h[64];
    (void)runtime;
    xvu_real_text(v, sizeof v, value);
    xvu_real_text(l, sizeof l, low);
    xvu_real_text(h, sizeof h, high);
    // Compared as floats and widened only for the text: 0.1f is shown as 0.100000001.
    xvu_check("EDV_FLOAT_CPP", same, number, v, l, h, low <= value && value <= high);
}

/* A text between double quotes, cut to fit the line buffer. */
static void xvu_quoted(char *out, size_t size, const char *text)
{
    snprintf(out, size, "\"%s\"", text);
}

// Checks that a text lies between two bounds in strcmp order, both included: "b" passes between
// "a" and "c", and with equal bounds just that text passes.
void xvu_c_edv_str(int runtime, int same, const char *value, int number, const char *low, const char *high)
{
    // 256 * 4 + 3 is 1027 bytes: 1024 characters, two quotes and the terminator. Being static, the
    // buffers are overwritten by the next call, which does no harm as the line is written before
    // the return.
    static char v[XVU_STRING_SIZE * 4 + 3], l[XVU_STRING_SIZE * 4 + 3], h[XVU_STRING_SIZE * 4 + 3];
    const char *lo = low ? low : "", *hi = high ? high : "";
    /* A null pointer matches only bounds that are null too (a stub's
     * recorded string input expected NIL). */
    int ok = value != NULL ? strcmp(lo, value) <= 0 && strcmp(value, hi) <= 0 : low == NULL && high == NULL;
    (void)runtime;
    // A null value is shown between quotes as well, unlike in the scenario reports, where (null)
    // stands bare.
    xvu_quoted(v, sizeof v, value ? value : "(null)");
    xvu_quoted(l, sizeof l, lo);
    xvu_quoted(h, sizeof h, hi);
    xvu_check("EDV_STR_CPP", same, number, v, l, h, ok);
}

void xvu_c_edv_pointer(int runtime, int same, const void *value, int number, const void *expected)
{
    // NONIL is a special value that stands for "anything but null", so it has to be recognised
    // before the addresses are compared.
    int any = expected == NONIL;
    const char *wanted = any ? "NONIL" : expected ? "address" : "NIL";
    // Chosen so that a mismatch shows as different words: a wrong non-null pointer against an
    // expected address reads "NONIL [address,address] FAIL", a null one "NIL [address,address]
    // FAIL". This local variable hides the function shown in this body.
    const char *shown = value == expected ? wanted : value ? "NONIL" : "NIL";
    (void)runtime;
    xvu_check("EDV_POINTER_CPP", same, number, shown, wanted, wanted, any ? value != NULL : value == expected);
}

void xvu_c_edv_funcpointer(const char *name, int runtime, int same, int number, int ok)
{
    (void)runtime;
    // The EDV_...FUNCPOINTER_C macros do the comparison, since they know the pointer's type; just
    // the result and the name to write arrive here.
    xvu_report("%s %d %s", name, number, xvu_verdict(same, ok));
}

/* Up to eight texts joined, in a ring of buffers: both bounds of one check
 * may be joined texts. A longer text is cut. */
const char *xvu_c_concat(const char *first, ...)
{
    // Four results are valid at a time: the fifth call reuses the buffer of the first. Callers may
    // not keep a result for long, nor free it.
    static char ring[4][1024];
    static int next = 0;
    char *out = ring[next];
    const char *part = first;
    size_t used = 0;
    va_list args;
    next = (next + 1) % 4;
    out[0] = '\0';
    va_start(args, first);
    // The argument list must end with a null char pointer, as the loop has no other way to stop. A
    // null first text gives an empty result.
    while (part != NULL) {
        size_t n = strlen(part);
        // used never exceeds 1023, so this unsigned subtraction cannot wrap. With 1020 bytes used,
        // a part of 10 is cut to 3 and the terminator goes to the last byte, index 1023. Further
        // parts then add 0 bytes.
        if (n > sizeof ring[0] - 1 - used)
            n = sizeof ring[0] - 1 - used;
        memcpy(out + used, part, n);
        used += n;
        out[used] = '\0';
        part = va_arg(args, const char *);
    }
    va_end(args);
    return out;
}

void xvu_c_ini_str(char *destination, int print, int number, const char *value)
{
    // Copying a text onto itself is undefined for strcpy, hence the last test. A null value leaves
    // the destination as it was. No size is passed, so the destination must have room for the
    // value and its terminator.
    if (destination != NULL && value != NULL && destination != value)
        strcpy(destination, value);
    // The line shows the value asked for, even where the copy above was skipped.
    if (print)
        xvu_report("INI_STR_CPP %d \"%s\"", number, value ? value : "(null)");
}

void xvu_c_ptu_integer(long value, int number, int base)
{
    (void)base;
    // The PTU functions record a value without a bound or a verdict, so they cannot change the
    // exit status.
    xvu_report("PTU_INTEGER_CPP %d %ld", number, value);
}
void xvu_c_ptu_unsigned(unsigned long value, int number, int base)
{
    (void)base;
    xvu_report("PTU_UNSIGNED_CPP %d %lu", number, value);
}
// The number is written as given, not reduced to 0 or 1: a value of 2 is shown as 2.
void xvu_c_ptu_boolean(long value, int number) { xvu_report("PTU_BOOLEAN_CPP %d %ld", number, value); }
void xvu_c_ptu_char(char value, int number)
{
    char v[16];
    xvu_char_text(v, sizeof v, value);
    xvu_report("PTU_CHAR_CPP %d %s", number, v);
}
void xvu_c_ptu_double(double value, int number)
{
    char v[64];
    xvu_real_text(v, sizeof v, value);
    xvu_report("PTU_DOUBLE_CPP %d %s", number, v);
}
void xvu_c_ptu_float(float value, int number)
{
    char v[64];
    // The same nine-digit text as in the float checks, so one value reads alike in both kinds of
    // line.
    xvu_real_text(v, sizeof v, value);
    xvu_report("PTU_FLOAT_CPP %d %s", number, v);
}

void xvu_c_chrono_muet(int record, int failed, int calls)
{
    // The argument says failed where xvu_verdict wants ok, hence the negation. The line has the
    // number of calls ahead of the verdict, although the parameters come the other way round.
    xvu_report("CHRONO_MUET_CPP %d %d %s", record, calls, xvu_verdict(0, !failed));
}

/* A stub's summary line; record 0 (the end of the stub checks) names no
 * stub and writes none. */
void xvu_c_muet_check(int record, int failed)
{
    // Returns before the verdict is worked out, so with record 0 the failure flag stays unchanged
    // too.
    if (record == 0)
        return;
    xvu_report("MUET_CHECK_CPP %d %s", record, xvu_verdict(0, !failed));
}

// Returns 1 when the texts differ and 0 when they are equal, the opposite sense of same_text. Two
// null pointers are equal; a null and a text differ.
int xvu_c_comp_str(const char *a, const char *b)
{
    if (a == NULL || b == NULL)
        return a != b;
    return strcmp(a, b) != 0;
}
