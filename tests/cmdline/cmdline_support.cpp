/*
 * Prepares what the command-line tests compare against and starts the programs they check. The
 * expected error text is a fixed prefix, the caller's words and the full usage text, so a change
 * to the options of the program has to be repeated here. Expected message lines depend on the
 * catalogues, which are registered before the lookup. Programs run with default settings that a
 * test can override.
 */
#include "cmdline_support.h"

#include "catalogues.h"
#include "messages.h"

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
    init_messages_compiler();
    init_messages_modbas();
    // A null text means that the code is not registered; the line then ends after the comma and
    // two spaces, whatever text the caller gave.
    const bool registered = !msg_text(QString::fromStdString(code)).isNull();
    return std::string("Veldra-") + letter + "-" + code + ",  " + (registered ? text : "") + "\n";
}

program_result run_in(const std::string &program, const std::string &cwd, std::vector<std::string> args,
                      std::map<std::string, std::string> env)
{
    program_run run;
    run.program = program;
    run.args = std::move(args);
    run.env = std::move(env);
    // emplace does not replace an existing key, so a value passed in by the test wins over each of
    // these defaults.
    run.env.emplace("RAREZIZED", stage_dir());
    run.env.emplace("LANG", "C");
    run.env.emplace("LC_ALL", "\x01unset");
    run.env.emplace("XVS_PTS", "\x01unset");
    run.env.emplace("XVS_LIS", "\x01unset");
    run.cwd = cwd;
    return run_program(run);
}
