// The test run time of the generated C++ drivers (see TP.h).
#include "TP.h"

#include <cstdarg>
#include <deque>
#include <pthread.h>

namespace {

// The fake clock: moves only through xvl_sleep.
XVL_T_DATE fake_now = 0;

} // namespace

// The string and memory wrappers add no checks, so the preconditions of the C functions hold here
// too: valid pointers, and room in d for the text and its terminator.
char *xvl_strcpy(char *d, const char *s)
{
    return strcpy(d, s);
}

char *xvl_strcat(char *d, const char *s)
{
    return strcat(d, s);
}

int xvl_strcmp(const char *a, const char *b)
{
    return strcmp(a, b);
}

size_t xvl_strlen(const char *s)
{
    return strlen(s);
}

void *xvl_memcpy(void *d, const void *s, size_t n)
{
    return memcpy(d, s, n);
}

int xvl_sprintf(char *d, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    // A variadic function cannot hand its "..." on to another one, so the arguments travel as a
    // va_list. The result is the number of characters written, without the terminator; d must have
    // room for one more.
    const int n = vsprintf(d, format, args);
    va_end(args);
    return n;
}

// No real time passes: the wait is added to fake_now and the call returns at once, so dates and
// durations in a report depend on the calls made, not on the machine. A duration of 0 or less
// leaves the clock where it is.
void xvl_sleep(XVL_T_UTIME duration)
{
    if (duration > 0)
        fake_now += duration;
}

void xvl_get_date(XVL_T_DATE *date)
{
    *date = fake_now;
}

// What NONIL points at: its address is the one NONIL stands for.
char xvl_nonil_mark;

XVL_T_DATE xvl_clock_now()
{
    return fake_now;
}

// Returns at once with 0, whatever name is given; no thread waits for another here.
int xvl_rdv(const char *)
{
    return 0;
}

void xvl_thr_exit(int status)
{
    // The cast through intptr_t brings the int to pointer width before it becomes the thread's
    // void * result; whoever joins the thread gets the status back by the reverse casts.
    // pthread_exit does not return.
    pthread_exit(reinterpret_cast<void *>(static_cast<intptr_t>(status)));
}

// Makes no connection: the three out parameters are cleared and 0 is returned, and both text
// arguments are ignored.
int priv_boot_tagtlk(int *socket, const char *, const char *, int *timeout, int *activated)
{
    *socket = 0;
    *timeout = 0;
    *activated = 0;
    return 0;
}

// Answers 1 without waiting and with no message: the buffer, if there is one with room, gets just
// a terminator.
int priv_interrecv(int *, int, char *buffer, int size, char **emitter, char **info)
{
    if (buffer && size > 0)
        buffer[0] = '\0';
    // Static, so that the pointers handed out stay valid after the return. Both out parameters
    // point at this same array, which the caller must not free.
    static char empty[] = "";
    *emitter = empty;
    *info = empty;
    return 1;
}

void priv_close_tagtlk(int *socket)
{
    *socket = 0;
}

// The two public name pointers start on the object's own buffers, so a name can be read through
// them before any setter has run.
XVL_C_RUNTIME::XVL_C_RUNTIME() : xvl_instancename(instance_buffer_), xvl_ctxtesternaming(tester_buffer_) {}

XVL_C_RUNTIME::~XVL_C_RUNTIME()
{
    // Covers a run that stops without xvl_end, which closes the file itself and sets report_ to
    // null so that it is not closed twice.
    if (report_)
        fclose(report_);
}

// The way by which the methods of this class write their lines. Until a file is open, the lines
// wait in pending_, because the setters that run before xvl_initrio report as well.
void XVL_C_RUNTIME::report(const std::string &line)
{
    if (!report_) {
        pending_.push_back(line);
        return;
    }
    fprintf(report_, "%s\n", line.c_str());
    // Flushed after each line, so that the lines already reported are in the file if the driver
    // under test crashes.
    fflush(report_);
}

void XVL_C_RUNTIME::open_report(const char *stamp, const char *mode)
{
    // Opens the file once: a second call while it is open goes on in the same file. With no name
    // set, or if fopen fails, report_ stays null and the lines keep gathering in pending_.
    if (!report_ && !report_name_.empty())
        report_ = fopen(report_name_.c_str(), "w");
    std::vector<std::string> kept;
    // The waiting lines are moved out first, because report() may push onto pending_ again when no
    // file could be opened, and that must not change the vector being walked. The initrio line
    // comes first, then the kept lines in their old order.
    kept.swap(pending_);
    report("initrio " + xvl_show(stamp) + " " + xvl_show(mode));
    for (const std::string &line : kept)
        report(line);
}

void XVL_C_RUNTIME::xvl_set_trace_functions()
{
    report("set_trace_functions");
}

void XVL_C_RUNTIME::xvl_set_lstflt(int, char **, const char *letters)
{
    // Each capital letter switches on its entry, counted from 'A': "BD" sets entries 1 and 3.
    // Other characters are skipped, and a null text sets nothing. Entries already set stay set.
    for (const char *c = letters; c && *c; ++c)
        if (*c >= 'A' && *c <= 'Z')
            xvl_ctxfilter[*c - 'A'] = 1;
    report("set_lstflt " + xvl_show(letters));
}

void XVL_C_RUNTIME::xvl_set_riofilename(int argc, char **argv, const char *name)
{
    // "-rio=FILE" on the driver's command line takes the place of the name.
    for (int k = 1; argv && k < argc; ++k)
        if (strncmp(argv[k], "-rio=", 5) == 0)
            name = argv[k] + 5;
    // A null name becomes an empty one, for which open_report opens no file. The name counts only
    // if it is set before the report is opened; when several -rio= options are given, the last one
    // wins.
    report_name_ = name ? name : "";
    report("set_riofilename " + xvl_show(name));
}

void XVL_C_RUNTIME::xvl_set_instancename(int argc, char **argv, const char *name)
{
    // The 10 is the length of "-instance=", so "-instance=A1" gives "A1". The scan starts at 1 to
    // pass over the program's name, and the last such option wins over the argument.
    for (int k = 1; argv && k < argc; ++k)
        if (strncmp(argv[k], "-instance=", 10) == 0)
            name = argv[k] + 10;
    // The caller may pass xvl_instancename itself as the name; snprintf must not copy a buffer
    // onto itself, so that case is left alone. A longer name is cut to the size of the buffer.
    if (name && name != xvl_instancename)
        snprintf(instance_buffer_, sizeof instance_buffer_, "%s", name);
    report("set_instancename " + xvl_show(static_cast<const char *>(xvl_instancename)));
}

void XVL_C_RUNTIME::xvl_set_occid(int, char **, const char *text)
{
    report("set_occid " + xvl_show(text));
}

void XVL_C_RUNTIME::xvl_set_testernaming()
{
    report("set_testernaming");
}

void XVL_C_RUNTIME::xvl_set_instancevalid(int valid)
{
    report("set_instancevalid " + std::to_string(valid));
}

void XVL_C_RUNTIME::xvl_set_instancerequired(int required)
{
    report("set_instancerequired " + std::to_string(required));
}

// The three xvl_initrio variants do the same thing here: with or without dynamic following, the
// report opens in the same way and its line reads "initrio".
void XVL_C_RUNTIME::xvl_initrio_with_dynamicfollowing(const char *stamp, const char *mode)
{
    open_report(stamp, mode);
}

void XVL_C_RUNTIME::xvl_initrio_no_dynamicfollowing(const char *stamp, const char *mode)
{
    open_report(stamp, mode);
}

void XVL_C_RUNTIME::xvl_initrio(const char *stamp, const char *mode)
{
    open_report(stamp, mode);
}

void XVL_C_RUNTIME::xvl_end()
{
    // The closing line must be written before the file is closed. With report_ null again, later
    // lines go to pending_ instead of a closed file.
    report("end");
    if (report_) {
        fclose(report_);
        report_ = nullptr;
    }
}

void XVL_C_RUNTIME::xvl_setfilter(const char *letters, int record)
{
    for (const char *c = letters; c && *c; ++c)
        if (*c >= 'A' && *c <= 'Z')
            xvl_ctxfilter[*c - 'A'] = 1;
    report("setfilter " + xvl_show(letters) + " " + std::to_string(record));
}

void XVL_C_RUNTIME::xvl_unsetfilter(const char *letters, int record)
{
    // The reverse of xvl_setfilter: after "AC" is set and "A" unset, entry 2 is still on.
    for (const char *c = letters; c && *c; ++c)
        if (*c >= 'A' && *c <= 'Z')
            xvl_ctxfilter[*c - 'A'] = 0;
    report("unsetfilter " + xvl_show(letters) + " " + std::to_string(record));
}

void XVL_C_RUNTIME::xvl_bcf(int record)
{
    // Starts a call's checks from zero, so that failures counted earlier are not charged to the
    // xvl_cf that ends them.
    call_failures_ = 0;
    report("bcf " + std::to_string(record));
}

// Returns how many call_check comparisons failed since the last xvl_bcf or xvl_cf, and clears the
// count. 0 means that none failed.
int XVL_C_RUNTIME::xvl_cf(int record)
{
    const int failures = call_failures_;
    call_failures_ = 0;
    report("cf " + std::to_string(record) + " " + std::to_string(failures));
    return failures;
}

int XVL_C_RUNTIME::xvl_var(int record)
{
    const int failures = var_failures_;
    // Read and cleared in one call, so each xvl_var answers for the var_check failures since the
    // one before it.
    var_failures_ = 0;
    report("var " + std::to_string(record) + " " + std::to_string(failures));
    return failures;
}

int XVL_C_RUNTIME::xvl_cmp()
{
    const int failures = cmp_failures_;
    cmp_failures_ = 0;
    report("cmp " + std::to_string(failures));
    // The sense is the opposite of xvl_cf and xvl_var, which return the number of failures: here 1
    // means that no comparison failed and 0 that at least one did.
    return failures == 0;
}

void XVL_C_RUNTIME::xvl_setflagrt()
{
    // Counts as a failed comparison, so the next xvl_cmp returns 0 even if its cmp_check calls all
    // pass.
    ++cmp_failures_;
    report("setflagrt");
}

XVL_T_UTIME XVL_C_RUNTIME::xvl_time(XVL_T_DATE *date)
{
    // The clock runs in finer units than the result: the difference is divided by
    // XVL_WTIME_TO_TIME, the factor by which xvl_pause multiplies.
    return (fake_now - *date) / XVL_WTIME_TO_TIME;
}

XVL_T_UTIME XVL_C_RUNTIME::xvl_getevtdate()
{
    return fake_now;
}

XVL_T_UTIME XVL_C_RUNTIME::xvl_getwtime()
{
    // Measured from the last xvl_waittil, which sets waittil_start_; a new wait starts the count
    // again.
    return (fake_now - waittil_start_) / XVL_WTIME_TO_TIME;
}

void XVL_C_RUNTIME::xvl_waittil(int record)
{
    waittil_start_ = fake_now;
    report("waittil " + std::to_string(record));
}

void XVL_C_RUNTIME::xvl_endwaittil(int code, int record, const char *type)
{
    report("endwaittil " + std::to_string(code) + " " + std::to_string(record) + " " + xvl_show(type) +
           " at " + std::to_string(fake_now));
}

void XVL_C_RUNTIME::xvl_pause(XVL_T_UTIME duration)
{
    report("pause " + std::to_string(duration));
    // The inverse of the division in xvl_getwtime: a pause of 5 after xvl_waittil, with no other
    // sleep, makes xvl_getwtime return 5.
    xvl_sleep(duration * XVL_WTIME_TO_TIME);
}

int XVL_C_RUNTIME::xvl_intersend(const char *message, const char *destination)
{
    report("intersend " + xvl_show(message) + " " + xvl_show(destination));
    return 0;
}

// Writes one line for a parameter or result of a call. With an expected value it gives a verdict,
// and a FAIL adds to the count that xvl_cf returns; without one it shows the value and counts
// nothing. The caller has already made the comparison and passes it in same.
void XVL_C_RUNTIME::call_check(const char *name, int has_expected, const std::string &input, bool same,
                               const std::string &expected, const std::string &actual, int record)
{
    std::string line = std::string(name) + " " + std::to_string(record) + " input=" + input;
    if (has_expected) {
        line += same ? " PASS" : " FAIL";
        line += " expected=" + expected + " got=" + actual;
        if (!same)
            ++call_failures_;
    } else {
        line += " value=" + actual;
    }
    report(line);
}

void XVL_C_RUNTIME::var_check(const char *name, int record, bool ok, const std::string &expected,
                              const std::string &actual, int base, int index, int element)
{
    // Kept apart from cmp_failures_ and call_failures_, so that xvl_var, xvl_cmp and xvl_cf each
    // answer for their own kind of check.
    if (!ok)
        ++var_failures_;
    report(std::string(name) + " " + std::to_string(record) + (ok ? " PASS" : " FAIL") + " expected=" + expected +
           " got=" + actual + " base=" + std::to_string(base) + " index=" + std::to_string(index) +
           " element=" + std::to_string(element));
}

void XVL_C_RUNTIME::cmp_check(const char *name, int record, bool ok, const std::string &expected,
                              const std::string &actual, int index, int element)
{
    if (!ok)
        ++cmp_failures_;
    report(std::string(name) + " " + std::to_string(record) + (ok ? " PASS" : " FAIL") + " expected=" + expected +
           " got=" + actual + " index=" + std::to_string(index) + " element=" + std::to_string(element));
}

// Shows a value with no verdict: no failure counter moves.
void XVL_C_RUNTIME::dump(const char *name, int record, const std::string &value, int base, int index, int element)
{
    report(std::string(name) + " " + std::to_string(record) + " " + value + " base=" + std::to_string(base) +
           " index=" + std::to_string(index) + " element=" + std::to_string(element));
}

// ---- The CUSTOM probe's trace reader: a test trace holds no records ----
#include "probecst.h"

struct xvl_probe_file {
    int unused;
};

XVL_CTX_PRB xvl_open_probe(XVL_CTX_PRB ctx, XVL_PT_CAR, XVL_PT_CAR, XVL_PT_CAR, XVL_T_UINT)
{
    return ctx;
}

// Returns 0 at the first call and leaves the out parameters untouched, so the caller must not read
// them.
int xvl_read_probe(XVL_CTX_PRB, XVL_T_DATE *, XVL_T_UINT *, XVL_T_UINT *, void **)
{
    return 0;
}

void xvl_close_probe(XVL_CTX_PRB) {}

void xvl_write_key(void *, XVL_T_UINT, XVL_T_UINT) {}

void xvl_end_probe(void *) {}

// ---- The unit-test programs' run time ----
// (which has a NIL of its own)
#undef NIL
// Must be defined before TP.h is included again, since the header's contents depend on it.
#define USE_XVU 1
#include "TP.h"

XVU_C_RUNTIME orlim_run;
int I1, I2, I3, I4, I5, I6, I7, I8, I9, I10, I11, I12, I13, I14, I15, I16;
int IPBOYER1, IPBOYER2, IPBOYER3, IPBOYER4, IPBOYER5, IPBOYER6, IPBOYER7, IPBOYER8, IPBOYER9, IPBOYER10, IPBOYER11, IPBOYER12, IPBOYER13, IPBOYER14, IPBOYER15, IPBOYER16;
int CPBOYER1, CPBOYER2, CPBOYER3, CPBOYER4, CPBOYER5, CPBOYER6, CPBOYER7, CPBOYER8, CPBOYER9, CPBOYER10, CPBOYER11, CPBOYER12, CPBOYER13, CPBOYER14, CPBOYER15, CPBOYER16;
// Its address is what matters, not its content: EDV_POINTER_CPP takes this address as "any pointer
// but null".
char xvu_nonil_mark;
void xvu_nonil_function() {}
int J1, J2, J3, J4, J5, J6, J7, J8, J9, J10, J11, J12, J13, J14, J15, J16, J17, J18, J19, J20, J21, J22, J23, J24, J25, J26, J27, J28, J29, J30, J31, J32, J33, J34, J35, J36, J37, J38, J39, J40, J41, J42, J43, J44, J45, J46, J47, J48, J49, J50, J51, J52, J53, J54, J55, J56, J57, J58, J59, J60, J61, J62, J63, J64;

namespace {

// The one trace file of the unit-test part, opened by OPF_CPP and closed by CLF_CPP. While it is
// null, xvu_line drops its lines, but verdicts still count in xvu_failed.
FILE *xvu_trace = nullptr;
// Goes to 1 at the first failure and stays there until INIT_DATA_CPP clears it; exit_status
// returns it.
int xvu_failed = 0;
std::deque<std::string> xvu_texts;   // results of CONCAT_STR_CPP (their addresses stay)

void xvu_line(const char *format, ...)
{
    if (!xvu_trace)
        return;
    va_list arguments;
    va_start(arguments, format);
    vfprintf(xvu_trace, format, arguments);
    va_end(arguments);
    fputc('\n', xvu_trace);
    fflush(xvu_trace);
}

} // namespace

void XVU_C_RUNTIME::OPF_CPP(const char *name)
{
    // Opening a second trace without CLF_CPP closes the first one, so its handle is not lost.
    if (xvu_trace)
        fclose(xvu_trace);
    xvu_trace = fopen(name, "w");
    xvu_line("OPF_CPP %s", name);
}

void XVU_C_RUNTIME::CLF_CPP(const char *name)
{
    xvu_line("CLF_CPP %s", name);
    if (xvu_trace)
        fclose(xvu_trace);
    xvu_trace = nullptr;
    // Ends the life of the texts that CONCAT_STR_CPP returned: pointers to them must not be used
    // after this call.
    xvu_texts.clear();
}

namespace {

// One check line: the verdict, or none for EV ==; a FAIL makes the run fail.
void xvu_verdict(const char *call, int mode, int number, const std::string &value, const std::string &low,
                 const std::string &high, bool pass)
{
    // Mode 1 records the value without judging it: pass is ignored and xvu_failed does not move,
    // whatever the bounds are.
    if (mode == 1) {
        xvu_line("%s %d %s RECORDED", call, number, value.c_str());
        return;
    }
    if (!pass)
        xvu_failed = 1;
    xvu_line("%s %d %s [%s,%s] %s", call, number, value.c_str(), low.c_str(), high.c_str(), pass ? "PASS" : "FAIL");
}

std::string xvu_real(long double v)
{
    char text[64];
    // Nine significant digits, in long double so that one function serves the three real types.
    // The float 0.1f shows as 0.100000001, the double 0.1 as 0.1. The checks compare the values
    // themselves, so two that differ further on can print alike.
    snprintf(text, sizeof text, "%.9Lg", v);
    return text;
}

std::string xvu_char(char c) { return xvl_show(c); }

} // namespace

void XVU_C_RUNTIME::EDV_INTEGER_CPP(int, int mode, long value, int number, int, long low, long high)
{
#ifdef TP_WRONG_VERDICT
    // a test build that makes this comparison answer wrongly (see TP.h)
    const bool within = !(low <= value && value <= high);
#else
    const bool within = low <= value && value <= high;
#endif
    xvu_verdict("EDV_INTEGER_CPP", mode, number, std::to_string(value), std::to_string(low), std::to_string(high),
                within);
}

// Both bounds belong to the interval, as in the other range checks; a test for one exact value
// passes it as low and as high.
void XVU_C_RUNTIME::EDV_UNSIGNED_CPP(int, int mode, unsigned long value, int number, int, unsigned long low,
                                     unsigned long high)
{
    xvu_verdict("EDV_UNSIGNED_CPP", mode, number, std::to_string(value), std::to_string(low), std::to_string(high),
                low <= value && value <= high);
}

void XVU_C_RUNTIME::EDV_CHAR_CPP(int, int mode, char value, int number, char low, char high)
{
    xvu_verdict("EDV_CHAR_CPP", mode, number, xvu_char(value), xvu_char(low), xvu_char(high),
                low <= value && value <= high);
}

void XVU_C_RUNTIME::EDV_FLOAT_CPP(int, int mode, float value, int number, float low, float high)
{
    // A NaN fails, since both comparisons are false for it, and so does a range whose low is above
    // its high.
    xvu_verdict("EDV_FLOAT_CPP", mode, number, xvu_real(value), xvu_real(low), xvu_real(high),
                low <= value && value <= high);
}

void XVU_C_RUNTIME::EDV_DOUBLE_CPP(int, int mode, double value, int number, double low, double high)
{
    xvu_verdict("EDV_DOUBLE_CPP", mode, number, xvu_real(value), xvu_real(low), xvu_real(high),
                low <= value && value <= high);
}

void XVU_C_RUNTIME::EDV_LONG_DOUBLE_CPP(int, int mode, long double value, int number, long double low,
                                        long double high)
{
    xvu_verdict("EDV_LONG_DOUBLE_CPP", mode, number, xvu_real(value), xvu_real(low), xvu_real(high),
                low <= value && value <= high);
}

void XVU_C_RUNTIME::EDV_STR_CPP(int, int mode, const char *value, int number, const char *low, const char *high)
{
    // A null pointer is shown NIL and matches only bounds that are null too
    // (EV = NIL); a null bound stands for the empty text against a text.
    const std::string v = value ? value : "", l = low ? low : "", h = high ? high : "";
    auto shown = [](const char *text) { return text ? xvl_quoted(text) : std::string("NIL"); };
    // Texts compare character by character, bounds included: "b" lies within "a" and "c". The
    // value "abc" with two null bounds gives FAIL, because "abc" is greater than the empty text.
    xvu_verdict("EDV_STR_CPP", mode, number, shown(value), shown(low), shown(high),
                value ? l <= v && v <= h : !low && !high);
}

void XVU_C_RUNTIME::EDV_POINTER_CPP(int, int mode, void *value, int number, void *expected)
{
    const bool any = expected == static_cast<void *>(&xvu_nonil_mark);
    const std::string shown = value ? "NONIL" : "NIL";
    const std::string wanted = any ? "NONIL" : expected ? "address" : "NIL";
    // Addresses are not printed, just the words NIL, NONIL and address. A pointer equal to the
    // expected one is shown with the expected word; a different non-null pointer reads "NONIL
    // [address,address] FAIL".
    xvu_verdict("EDV_POINTER_CPP", mode, number, value == expected ? wanted : shown, wanted, wanted,
                any ? value != nullptr : value == expected);
}

// The PTU calls trace a value and give no verdict, so they leave the exit status alone.
void XVU_C_RUNTIME::PTU_INTEGER_CPP(long value, int number, int) { xvu_line("PTU_INTEGER_CPP %d %ld", number, value); }
void XVU_C_RUNTIME::PTU_UNSIGNED_CPP(unsigned long value, int number, int)
{
    xvu_line("PTU_UNSIGNED_CPP %d %lu", number, value);
}
void XVU_C_RUNTIME::PTU_BOOLEAN_CPP(long value, int number) { xvu_line("PTU_BOOLEAN_CPP %d %ld", number, value); }
void XVU_C_RUNTIME::PTU_CHAR_CPP(char value, int number) { xvu_line("PTU_CHAR_CPP %d %s", number, xvu_char(value).c_str()); }
void XVU_C_RUNTIME::PTU_FLOAT_CPP(float value, int number) { xvu_line("PTU_FLOAT_CPP %d %s", number, xvu_real(value).c_str()); }
void XVU_C_RUNTIME::PTU_DOUBLE_CPP(double value, int number)
{
    xvu_line("PTU_DOUBLE_CPP %d %s", number, xvu_real(value).c_str());
}
void XVU_C_RUNTIME::PTU_LONG_DOUBLE_CPP(long double value, int number)
{
    xvu_line("PTU_LONG_DOUBLE_CPP %d %s", number, xvu_real(value).c_str());
}

void XVU_C_RUNTIME::INI_STR_CPP(char *variable, int print, int number, const char *value)
{
    const char *v = value ? value : "";
    // The script compiler refuses constants longer than the array; a value
    // computed at run time is the test's own business.
    memcpy(variable, v, strlen(v) + 1);
    if (print)
        xvu_line("INI_STR_CPP %d %s", number, xvl_quoted(v).c_str());
}

const char *XVU_C_RUNTIME::CONCAT_STR_CPP(const char *first, ...)
{
    std::string all;
    va_list arguments;
    va_start(arguments, first);
    // The list ends at the first null const char *, which the caller must pass last; without it
    // va_arg would read past the arguments. A null first argument gives an empty text.
    for (const char *p = first; p; p = va_arg(arguments, const char *))
        all += p;
    va_end(arguments);
    // The text is kept here because the caller gets a bare pointer to it. Adding to the end of a
    // deque does not move the elements already in it, so earlier results stay valid.
    xvu_texts.push_back(all);
    return xvu_texts.back().c_str();
}

void XVU_C_RUNTIME::OPEN_BRA_CPP(int number) { xvu_line("OPEN_BRA_CPP %d", number); }
void XVU_C_RUNTIME::CLOSE_BRA_CPP(int number) { xvu_line("CLOSE_BRA_CPP %d", number); }
// Fails by being called: there is no condition to pass.
void XVU_C_RUNTIME::ERV_CPP(int number)
{
    xvu_failed = 1;
    xvu_line("ERV_CPP %d FAIL", number);
}
void XVU_C_RUNTIME::SET_MODE_CST_CPP(int number) { xvu_line("SET_MODE_CST_CPP %d", number); }
void XVU_C_RUNTIME::UNSET_MODE_CST_CPP(int number) { xvu_line("UNSET_MODE_CST_CPP %d", number); }
void XVU_C_RUNTIME::SET_MODE_TAB_CPP(int number) { xvu_line("SET_MODE_TAB_CPP %d", number); }
void XVU_C_RUNTIME::UNSET_MODE_TAB_CPP(int number) { xvu_line("UNSET_MODE_TAB_CPP %d", number); }

void XVU_C_RUNTIME::EDV_LST_ITEM_NOT_FOUND_CPP(const char *item, int number)
{
    xvu_failed = 1;
    xvu_line("EDV_LST_ITEM_NOT_FOUND_CPP %d \"%s\" FAIL", number, item ? item : "");
}
void XVU_C_RUNTIME::EDV_LST_TEST_ITEM_CPP(const char *item, int same, int number)
{
    // The comparison was made by the caller; a zero in same marks the run as failed.
    if (!same)
        xvu_failed = 1;
    xvu_line("EDV_LST_TEST_ITEM_CPP %d \"%s\" %s", number, item ? item : "", same ? "PASS" : "FAIL");
}
void XVU_C_RUNTIME::EDV_LST_ITEM_NOT_EXPECTED_CPP(int number)
{
    xvu_failed = 1;
    xvu_line("EDV_LST_ITEM_NOT_EXPECTED_CPP %d FAIL", number);
}

void XVU_C_RUNTIME::DCL_OP_CPP(int record, const char *name) { xvu_line("DCL_OP_CPP %d %s", record, name); }
void XVU_C_RUNTIME::DCL_TST_CPP(int record, const char *name) { xvu_line("DCL_TST_CPP %d %s", record, name); }
void XVU_C_RUNTIME::DCL_FAC_REP_CPP(int record, int count) { xvu_line("DCL_FAC_REP_CPP %d %d", record, count); }

void XVU_C_RUNTIME::EXCEP_CPP(int code, const char *type)
{
    // 2: another exception than the expected one; 5: the expected one was
    // not thrown; 6: it was.
    if (code == 2 || code == 5)
        xvu_failed = 1;
    // Code 6 with type "E" gives "EXCEP_CPP 6 E PASS", and with a null type "EXCEP_CPP 6 PASS".
    // Codes other than 2, 5 and 6 are traced without a verdict.
    const char *verdict = code == 6 ? " PASS" : code == 2 || code == 5 ? " FAIL" : "";
    xvu_line("EXCEP_CPP %d%s%s%s", code, type ? " " : "", type ? type : "", verdict);
}

void XVU_C_RUNTIME::START_CHRONO_CPP() { xvu_line("START_CHRONO_CPP"); }
void XVU_C_RUNTIME::STOP_CHRONO_CPP() { xvu_line("STOP_CHRONO_CPP"); }
void XVU_C_RUNTIME::RUPT_CPP(int number) { xvu_line("RUPT_CPP %d", number); }
void XVU_C_RUNTIME::END_TEST_CPP() { xvu_line("END_TEST_CPP"); }
// Clears the result, so it belongs before the first check: a failure recorded earlier would no
// longer show in exit_status.
void XVU_C_RUNTIME::INIT_DATA_CPP() { xvu_failed = 0; }
void XVU_C_RUNTIME::EDV_CHRONO_MUET_CPP(int record, int, int call) { xvu_line("EDV_CHRONO_MUET_CPP %d %d", record, call); }
// 0 when no check has failed since INIT_DATA_CPP, otherwise 1; it is a flag, not a count.
int XVU_C_RUNTIME::exit_status() { return xvu_failed; }
