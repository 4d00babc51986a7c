// The object-like macro definitions of the system's headers, read as the
// expression tests and benchmarks take them.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// Collects the name and value of object-like macros from headers by scanning their text, with no
// preprocessor involved. For a fixed list of directories, the paths of the .h files are gathered
// in sorted order and each file is read in turn, appending its macros to one shared vector.
// Conditionals are not evaluated and includes are not followed, so a name defined in several
// branches or headers appears once for each definition.
struct define_value {
    std::string name;
    std::string value;
};

// The object-like macro definitions of a header: continuation lines joined,
// comments dropped, blanks around the value trimmed.
inline void read_defines(const std::string &path, std::vector<define_value> &out)
{
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string clean;
    clean.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Skips the backslash here and the newline through the loop's own increment, so a
        // continued value reaches the line reader as one line. Near the end of the text compare()
        // shortens its range, so looking at two characters is fine on the last one.
        if (text.compare(i, 2, "\\\n") == 0) {
            ++i;
            continue;
        }
        if (text.compare(i, 2, "/*") == 0) {
            const size_t end = text.find("*/", i + 2);
            if (end == std::string::npos)
                break;
            clean += ' ';
            i = end + 1;
            continue;
        }
        if (text.compare(i, 2, "//") == 0) {
            while (i < text.size() && text[i] != '\n')
                ++i;
            clean += '\n';
            continue;
        }
        clean += text[i];
    }
    std::istringstream lines(clean);
    for (std::string line; std::getline(lines, line);) {
        size_t p = line.find_first_not_of(" \t");
        if (p == std::string::npos || line[p] != '#')
            continue;
        p = line.find_first_not_of(" \t", p + 1);
        if (p == std::string::npos || line.compare(p, 6, "define") != 0)
            continue;
        p = line.find_first_not_of(" \t", p + 6);
        if (p == std::string::npos)
            continue;
        size_t e = p;
        while (e < line.size() && (isalnum(static_cast<unsigned char>(line[e])) || line[e] == '_'))
            ++e;
        // A parenthesis touching the name marks a function-like macro: F(x) is dropped, while F
        // (x) is kept with the value "(x)".
        if (e == p || (e < line.size() && line[e] == '('))
            continue;
        std::string value = line.substr(e);
        const size_t first = value.find_first_not_of(" \t");
        const size_t last = value.find_last_not_of(" \t\r");
        if (first == std::string::npos)
            continue;
        out.push_back({line.substr(p, e - p), value.substr(first, last - first + 1)});
    }
}

inline std::vector<std::string> headers_of(const std::string &directory)
{
    std::vector<std::string> files;
    // A directory that cannot be opened yields an empty list, so systems without one of the paths
    // simply contribute fewer macros.
    if (DIR *dir = opendir(directory.c_str())) {
        while (const dirent *entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 2 && name.compare(name.size() - 2, 2, ".h") == 0)
                files.push_back(directory + "/" + name);
        }
        closedir(dir);
    }
    // readdir() promises no order; sorting keeps the order of the macros stable between runs.
    std::sort(files.begin(), files.end());
    return files;
}

inline std::vector<define_value> system_defines()
{
    std::vector<define_value> defines;
    for (const char *directory : {"/usr/include", "/usr/include/sys", "/usr/include/x86_64-linux-gnu/sys",
                                  "/usr/include/linux"})
        for (const std::string &file : headers_of(directory))
            read_defines(file, defines);
    return defines;
}

