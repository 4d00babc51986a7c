// Runs a program of the suite as a child process and captures what it wrote.
#pragma once

#include <map>
#include <string>
#include <vector>

struct program_result {
    int status = -1;          // exit status, or 128 + signal number
    std::string out;          // standard output
    std::string err;          // standard error
};

struct program_run {
    std::string program;                      // path, or a name in the stage bin/ folder
    std::vector<std::string> args;
    std::map<std::string, std::string> env;   // set (or, with the value "\x01unset", removed)
    std::string cwd;                          // working directory, empty: unchanged
    std::string input;                        // standard input
};

program_result run_program(const program_run &run);

// Path of a program in the build's stage tree.
std::string stage_program(const std::string &name);
std::string stage_dir();
std::string source_dir();

// A fresh private temporary directory, removed with the object.
class temp_dir {
public:
    temp_dir();
    ~temp_dir();
    temp_dir(const temp_dir &) = delete;
    temp_dir &operator=(const temp_dir &) = delete;
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }
    void write(const std::string &name, const std::string &content) const;
private:
    std::string path_;
};

std::string read_file(const std::string &path);
bool file_exists(const std::string &path);
