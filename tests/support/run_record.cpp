/*
 * Stores program runs as text case files and reads such text back. With SUITE_RECORD_RUNS set,
 * record_run_if_asked saves the arguments, environment and directory content under a name hashed
 * from them. It remembers that case in last_case and last_dir, so that a later
 * record_build_if_asked for the same directory can append the build. The writers and
 * read_recorded_run share line words and escapes, so a change to the format must be made on both
 * sides.
 */
#include "run_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <unistd.h>

// These markers replace the run's directory and the source tree in recorded text, so that a case
// does not depend on where it was made.
const char *const record_dir_marker = "@DIR@";
const char *const record_source_marker = "@SRC@";

namespace {

namespace fs = std::filesystem;

// A directory bigger than this (the hostile-input tests' long scripts) is
// not recorded: the cases are kept in the source tree.
constexpr std::uintmax_t record_size_limit = 256 * 1024;
// Files deeper than this below the run's directory are left out.
constexpr int record_depth_limit = 4;

// The search resumes behind the inserted text, so replacing "a" by "aa" in "aa" gives "aaaa" and
// ends. An empty from would match everywhere and is refused.
std::string replace_all(std::string text, const std::string &from, const std::string &to)
{
    if (from.empty())
        return text;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// An empty result means the program is not recorded. Only the last path component counts, and
// ut_compile with -C forms a family of its own.
std::string family_of(const program_run &run, const std::string &path)
{
    const std::string name = fs::path(path).filename().string();
    if (name == "velkan_cpp" || name == "velkan")
        return name;
    if (name != "ut_compile")
        return {};
    for (const std::string &a : run.args)
        if (a == "-C")
            return "ut_compile_c";
    return name;
}

// The hash names the case file, so changing a constant would give known runs new names. Reading
// bytes as unsigned char keeps values above 127 from being sign-extended; the product wraps modulo
// 2^64.
std::uint64_t fnv1a(const std::string &text)
{
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string current_test()
{
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info)
        return "(outside a test)";
    return std::string(info->test_suite_name()) + "." + info->name();
}

// One line of the header: blanks and line ends inside a value are escaped.
std::string escape(const std::string &text)
{
    // The backslash itself is doubled, so that unescape can tell a literal backslash followed by n
    // from an escaped line end.
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\x01')
            out += "\\1";
        else
            out += c;
    }
    return out;
}

std::string unescape(const std::string &text)
{
    std::string out;
    // One pass from left to right consumes each pair whole: two backslashes and an n give a
    // backslash and an n, not a line end. A lone backslash at the end is kept.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == '1' ? '\x01' : next;
    }
    return out;
}

} // namespace

// Undoes the replacement made while recording. read_recorded_run leaves the markers in place, so
// its caller applies this with the directory of the new run.
std::string expand_record_markers(const std::string &text, const std::string &dir)
{
    return replace_all(replace_all(text, record_dir_marker, dir), record_source_marker, source_dir());
}

namespace {

// The case this process recorded last and the directory of its run, until
// its build is added.
std::mutex last_mutex;
std::string last_case, last_dir;

// Returns quietly for other programs, for directories over the size limit and for cases already
// present. Filesystem errors may throw; record_run_if_asked catches them.
void record_run(const program_run &run, const std::string &path, const char *folder)
{
    const std::string family = family_of(run, path);
    if (family.empty())
        return;
    const std::string dir = fs::weakly_canonical(run.cwd).string();
    auto relative = [&](const std::string &text) {
        // The order matters. With cwd /tmp/x resolving to /private/tmp/x, replacing the short form
        // first would leave "/private@DIR@". The source tree comes last, because a run directory
        // inside it would otherwise lose its prefix and no longer match.
        return replace_all(replace_all(replace_all(text, dir, record_dir_marker), run.cwd, record_dir_marker),
                           source_dir(), record_source_marker);
    };
    std::ostringstream body;
    for (const std::string &a : run.args)
        body << "arg " << escape(relative(a)) << "\n";
    // The map yields names in sorted order, so the order of insertion does not influence the hash.
    for (const auto &[name, value] : run.env)
        body << "env " << name << "=" << escape(relative(value)) << "\n";
    std::error_code ec;
    std::uintmax_t total = 0;
    std::ostringstream files;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Direct entries have depth 0, so a/b/c/f at depth 3 is kept and a/b/c/d/f at depth 4 is
        // not.
        if (it.depth() >= record_depth_limit) {
            it.disable_recursion_pending();
            continue;
        }
        // lexically: a link is named where it stands, not where it leads
        const std::string name = it->path().lexically_relative(dir).string();
        // Tested before is_regular_file, which follows links and would store the target's content
        // as a file.
        if (it->is_symlink()) {
            body << "link " << escape(name) << " " << escape(relative(fs::read_symlink(it->path()).string())) << "\n";
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file())
            continue;
        // Going over the limit drops the whole case, not just this file: 200 KiB and then 100 KiB
        // exceed 256 KiB. The check comes before the content is read.
        total += it->file_size();
        if (total > record_size_limit)
            return;
        const std::string content = read_file(it->path().string());
        // The byte count lets the content stand unescaped. The line end added behind it is not
        // counted: "x" plus a line end has size 2 and is followed by one more line end.
        files << "file " << escape(name) << " " << content.size() << "\n" << content << "\n";
    }
    // The "from" line is left out of the hashed text, so the same run made by two tests gives one
    // case, which names the first.
    const std::string text = "program " + family + "\n" + body.str() + files.str();
    // Sixteen hexadecimal digits and the terminating null.
    char id[17];
    snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(fnv1a(text)));
    const fs::path target = fs::path(folder) / family / (std::string(id) + ".case");
    fs::create_directories(target.parent_path(), ec);
    if (fs::exists(target))
        return;
    // written beside and renamed: test processes record side by side
    const fs::path part = target.string() + "." + std::to_string(getpid()) + ".part";
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(part, std::ios::binary);
        out << "from " << escape(current_test()) << "\n" << text;
        if (!out.flush())
            return;
    }
    fs::rename(part, target, ec);
    // Only a case that reached its final name may receive a build.
    if (!ec) {
        std::lock_guard<std::mutex> lock(last_mutex);
        last_case = target.string();
        last_dir = dir;
    }
}

} // namespace

void record_run_if_asked(const program_run &run, const std::string &path)
{
    const char *folder = std::getenv("SUITE_RECORD_RUNS");
    // Without a working directory of its own, a run has no file tree to record.
    if (!folder || !*folder || run.cwd.empty())
        return;
    try {
        record_run(run, path, folder);
    } catch (const std::exception &) {
        // a directory that cannot be read is left unrecorded; the run goes on
    }
}

// Call it after the run, in the same process and with the same directory; otherwise nothing is
// added.
void record_build_if_asked(const std::string &dir, const recorded_build &build)
{
    const char *folder = std::getenv("SUITE_RECORD_RUNS");
    if (!folder || !*folder)
        return;
    std::lock_guard<std::mutex> lock(last_mutex);
    std::error_code ec;
    const std::string canonical = fs::weakly_canonical(dir, ec).string();
    // Resolved paths are compared, so two spellings of one directory match.
    if (ec || last_case.empty() || canonical != last_dir)
        return;
    auto relative = [&](const std::string &text) {
        return replace_all(replace_all(replace_all(text, canonical, record_dir_marker), dir, record_dir_marker),
                           source_dir(), record_source_marker);
    };
    std::ostringstream lines;
    for (const std::string &s : build.sources)
        lines << "build-source " << escape(relative(s)) << "\n";
    for (const std::string &o : build.options)
        lines << "build-option " << escape(relative(o)) << "\n";
    for (const std::string &a : build.args)
        lines << "run-arg " << escape(relative(a)) << "\n";
    for (const auto &[name, value] : build.env)
        lines << "run-env " << name << "=" << escape(relative(value)) << "\n";
    lines << "report " << escape(relative(build.report)) << "\n";
    if (!build.records.empty())
        lines << "records " << escape(relative(build.records)) << "\n";
    // Appending leaves the file name unchanged: the hash covers the run but not its build.
    std::ofstream out(last_case, std::ios::binary | std::ios::app);
    out << lines.str();
    out.close();
    // Checked after close, so that an error in the final flush is noticed too.
    if (!out)
        std::cerr << "run recorder: the build could not be added to " << last_case << "\n";
    // Forgetting the case keeps a second build from being appended to it.
    last_case.clear();
    last_dir.clear();
}

// Adds to the lists in out, so pass a fresh object. On false, error holds the reason and out may
// be partly filled.
bool read_recorded_run(const std::string &text, recorded_run &out, std::string &error)
{
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        // Every line needs its line end, the last one included.
        if (end == std::string::npos) {
            error = "unfinished line at byte " + std::to_string(at);
            return false;
        }
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        // Without a blank, the whole line becomes the word and rest stays empty.
        const size_t blank = line.find(' ');
        const std::string word = line.substr(0, blank);
        const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (word == "from") {
            out.origin = unescape(rest);
        } else if (word == "program") {
            out.family = rest;
        } else if (word == "arg") {
            out.args.push_back(unescape(rest));
        } else if (word == "env") {
            // Split at the first equals sign, so "A=b=c" gives A the value "b=c".
            const size_t eq = rest.find('=');
            out.env[rest.substr(0, eq)] = eq == std::string::npos ? "" : unescape(rest.substr(eq + 1));
        } else if (word == "link") {
            const size_t sep = rest.find(' ');
            out.links[unescape(rest.substr(0, sep))] = sep == std::string::npos ? "" : unescape(rest.substr(sep + 1));
        } else if (word == "file") {
            // The size follows the last blank, so a name may contain blanks itself: "a b.txt 12"
            // is the file "a b.txt" of 12 bytes.
            const size_t sep = rest.rfind(' ');
            const std::string name = unescape(rest.substr(0, sep));
            const size_t size = sep == std::string::npos ? 0 : std::strtoull(rest.c_str() + sep + 1, nullptr, 10);
            // at + size must lie inside the text, because the line end behind the content has to
            // be there too. Absolute names and names containing ".." are refused, even "a..b", so
            // that entries stay below the run's directory.
            if (sep == std::string::npos || at + size >= text.size() || name.empty() || name[0] == '/' ||
                name.find("..") != std::string::npos) {
                error = "bad file entry: " + line;
                return false;
            }
            out.files[name] = text.substr(at, size);
            // Skips the content and its added line end: size 2 at byte 10 continues at byte 13.
            at += size + 1;
        } else if (word == "build-source") {
            // Only a source line marks the run as built; options, arguments and the report do not.
            out.built = true;
            out.build.sources.push_back(unescape(rest));
        } else if (word == "build-option") {
            out.build.options.push_back(unescape(rest));
        } else if (word == "run-arg") {
            out.build.args.push_back(unescape(rest));
        } else if (word == "run-env") {
            const size_t eq = rest.find('=');
            out.build.env[rest.substr(0, eq)] = eq == std::string::npos ? "" : unescape(rest.substr(eq + 1));
        } else if (word == "report") {
            out.build.report = unescape(rest);
        } else if (word == "records") {
            out.build.records = unescape(rest);
        } else if (!line.empty() && line[0] != '#') {
            error = "unknown line: " + line;
            return false;
        }
    }
    // The family is the one required entry; a missing "from" line is accepted.
    if (out.family.empty()) {
        error = "no program line";
        return false;
    }
    return true;
}
