/*
 * Gives the command-line tests both sides of their comparisons: the exact error and message texts
 * to expect, and the means to obtain the real output. That output comes either from a child
 * process started by run_in() or from this process through stderr_capture. The capture works on
 * file descriptor 2, so it also catches output that bypasses the stdio stream.
 */
#include "cmdline_support.h"

#include <unistd.h>

const std::string velkan_usage =
    "\nUsage VELKAN:\n"
    "\t<scn>\n"
    "\t<interface_file>[,interface_file]\n"
    "\t<root>\n"
    "\t[-INCL=<directory_list>[,directory_list]]\n"
    "\t[-SET=<letters>]\n"
    "\t[-DEFINE=<compiler_option>[,compiler_option]]\n"
    "\t[-STD_DEFINE=<file>]\n"
    "\t[-KESTRUN_LOG=<file>]\n"
    "\t[-SCN=<scenario_name>[,scenario_name]]\n"
    "\t[-EXSCN=<exscenario_name>[,exscenario_name]]\n"
    "\t[-FAMILY=<family_name>[,family_name]]\n"
    "\t[-EXFAMILY=<exfamily_name>[,exfamily_name]]\n"
    "\t[-INSTANCE=<instance_name>]\n"
    "\t[-RESTRICTION=<ANSI|KR>]\n"
    "\t[-FAST|-NOFAST]\n"
    "\t[-PROBE=<CUSTOM|DEFAULT>]\n"
    "\t[-LOG|-NOLOG]\n"
    "\t[-ALLOCATION[=<DYNAMIC|STACK>]]\n"
    "\t[-THREAD[=<routine_name>]]\n"
    "\t[-NOTSHARED]\n"
    "\t[-NOPATH]\n"
    "\t[-NOCOMMENT]\n"
    "\t[-SPVGEN]\n"
    "\t[-TRACE=<ERROR|TIME|SCN|CIRCULAR>]\n"
    "\t[-BUFSIZE=<buffer_size>]\n";

std::string engine_error(const std::string &text_and_word)
{
    return "Quenby Veldra Command analysis : " + text_and_word + velkan_usage + "\n";
}

std::string message_line(char letter, const std::string &code, const std::string &text)
{
    return std::string("Veldra-") + letter + "-" + code + ",  " + text + "\n";
}

program_result run_in(const std::string &program, const std::string &cwd, std::vector<std::string> args,
                      std::map<std::string, std::string> env)
{
    program_run run;
    run.program = program;
    run.args = std::move(args);
    run.env = std::move(env);
    // emplace() leaves an existing key alone, so these are defaults: a variable already given by
    // the caller in env keeps its value.
    run.env.emplace("RAREZIZED", stage_dir());
    run.env.emplace("LANG", "C");
    run.env.emplace("LC_ALL", "\x01unset");
    run.env.emplace("XVS_PTS", "\x01unset");
    run.env.emplace("XVS_LIS", "\x01unset");
    run.cwd = cwd;
    return run_program(run);
}

stderr_capture::stderr_capture()
{
    // Sends text still buffered to its real destination before descriptor 2 is redirected, so that
    // it is not taken for captured output.
    fflush(stderr);
    file_ = tmpfile();
    saved_ = dup(2);
    dup2(fileno(file_), 2);
}

std::string stderr_capture::finish()
{
    // A negative saved_ means already finished, which makes the destructor harmless after an
    // explicit finish() and a second call return an empty string.
    if (saved_ < 0)
        return {};
    fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
    std::string text;
    rewind(file_);
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file_)) > 0)
        text.append(buffer, n);
    fclose(file_);
    file_ = nullptr;
    return text;
}

stderr_capture::~stderr_capture() { finish(); }
