// Test program: runs the analyser's preprocessor the way the scenario
// compiler does and prints the preprocessed text on the standard output; the
// messages go to the standard error stream, the exit status is that of the
// end of run (5 after errors, 3 after warnings, 7 after a fatal message).
//
//   prepro_run [-DTEXT] [-IDIR] [-pedantic] [-traditional] [-defs=FILE]
//              [-apply] [-stop] [-cbuild] [-mark] INPUT...
//
// Each INPUT is preprocessed by its own call: a file name is wrapped as an
// include directive (the text "#include \"NAME\"", named "prepro_run"), and
// -text=FILE passes the file's contents as the text itself, named FILE.
// -apply hands the passed-through "#pragma orlim sizeof/signof" lines of each
// output to the pragma handlers, as the declaration scanner does; -stop
// passes the ignore-stop flag 0, so that the stop pragmas skip text;
// -cbuild runs the C build of the preprocessor (velkan's); -mark writes a
// line "#input INPUT" (after a line end) before each input's output, so that
// the outputs of many inputs of one run can be told apart.
#include "catalogues.h"
#include "analyser_run.h"
#include "messages.h"
#include "prepro.h"
#include "sysio.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

static void apply_pragmas(const char *output)
{
    for (const char *line = output; *line;) {
        const char *eol = strchr(line, '\n');
        if (!eol)
            eol = line + strlen(line);
        if (strncmp(line, "#pragma", 7) == 0) {
            const char *p = line + 7;
            while (p < eol && (*p == ' ' || *p == '\t'))
                ++p;
            if (strncmp(p, "orlim", 5) == 0) {
                p += 5;
                while (p < eol && (*p == ' ' || *p == '\t'))
                    ++p;
                const char *w = p;
                while (p < eol && (isalnum(static_cast<unsigned char>(*p)) || *p == '_'))
                    ++p;
                const std::string word(w, size_t(p - w));
                if (!word.empty() && std::string("sizeof").compare(0, word.size(), word) == 0)
                    prepro_pragma_sizeof(p, eol);
                else if (!word.empty() && std::string("signof").compare(0, word.size(), word) == 0)
                    prepro_pragma_signof(p, eol);
            }
        }
        line = *eol ? eol + 1 : eol;
    }
}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    velkan_startup(&application);
    std::vector<std::string> defines, dirs, inputs;
    std::string defs_file;
    uint32_t pedantic = 0, traditional = 0;
    bool apply = false, mark = false;
    uint32_t ignore_stop = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("-D", 0) == 0)
            defines.push_back(a.substr(2));
        else if (a.rfind("-I", 0) == 0)
            dirs.push_back(a.substr(2));
        else if (a == "-pedantic")
            pedantic = 1;
        else if (a == "-traditional")
            traditional = 1;
        else if (a == "-apply")
            apply = true;
        else if (a == "-stop")
            ignore_stop = 0;
        else if (a == "-cbuild")
            prepro_set_c_build(1);
        else if (a == "-mark")
            mark = true;
        else if (a.rfind("-defs=", 0) == 0)
            defs_file = a.substr(6);
        else
            inputs.push_back(a);
    }
    std::vector<const char *> define_list, dir_list;
    for (const std::string &d : defines)
        define_list.push_back(d.c_str());
    define_list.push_back(nullptr);
    for (const std::string &d : dirs)
        dir_list.push_back(d.c_str());
    dir_list.push_back(nullptr);

    static macro_table table = {};
    // Messages of the initialisation (a malformed -D) go to our callback.
    C_CPP_current_callback = run_diagnostics;
    prepro_file(pedantic, traditional, 2, define_list.data(), dir_list.data(),
                defs_file.empty() ? nullptr : defs_file.c_str(), &table, 1);
    for (const std::string &input : inputs) {
        std::string text, name;
        if (input.rfind("-text=", 0) == 0) {
            name = input.substr(6);
            text = run_read_whole("prepro_run", name.c_str());
        } else {
            name = "prepro_run";
            text = "#include \"" + input + "\"";
        }
        if (mark) {
            printf("\n#input %s\n", input.c_str());
            fflush(stdout);
        }
        char *output = nullptr;
        prepro_text(text.c_str(), ignore_stop, name.c_str(), 1, &output, &table, run_diagnostics);
        fputs(output, stdout);
        fflush(stdout);
        if (apply)
            apply_pragmas(output);
        mem_free(output);
    }
    prepro_reset(&table, 1);
    end_of_run(0);
}
