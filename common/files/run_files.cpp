// The identities of the files one run reads and writes.
#include "run_files.h"

#include "messages.h"

#include <QString>

#include <string>
#include <vector>

namespace {

struct known_file {
    dev_t device;
    ino_t inode;
    std::string path;
};

// Both lists last until run_files_reset. The functions that add to them look the identity up
// first, so a file stands at most once in each list and keeps the path it was first noted under.
std::vector<known_file> inputs;
std::vector<known_file> outputs;

const message_entry same_file_row[] = {
    {"SAMEINOUT", "File error", "Output file %1 is the file %2 that this run reads: nothing is written",
     "Error code is \"SAMEINOUT\""},
};

// Compares device and inode, never the path, so two hard links or a symbolic link and its target
// count as one file. The pointer leads into the vector and holds only until that vector changes.
const known_file *find(const std::vector<known_file> &files, const struct stat &status)
{
    for (const known_file &file : files)
        if (file.device == status.st_dev && file.inode == status.st_ino)
            return &file;
    return nullptr;
}

[[noreturn]] void refuse(const std::string &output, const std::string &input)
{
    // The row is registered only when the code has no text yet, so a text already registered for
    // it is kept.
    if (msg_text(QStringLiteral("SAMEINOUT")).isNull())
        msg_register_entries(same_file_row, 1);
    msg_fatal("SAMEINOUT", QString::fromLocal8Bit(output.c_str()), QString::fromLocal8Bit(input.c_str()));
}

} // namespace

void run_files_reset()
{
    inputs.clear();
    outputs.clear();
}

void run_input_opened(const char *path, const struct stat &status)
{
    // The outputs are searched before the input is noted, which catches a file written first and
    // read later; run_output_check covers the opposite order.
    if (const known_file *output = find(outputs, status))
        refuse(output->path, path ? path : "");
    if (!find(inputs, status))
        inputs.push_back({status.st_dev, status.st_ino, path ? path : ""});
}

void run_input_named(const char *path)
{
    struct stat status;
    // Only regular files are noted, so a device such as /dev/null can be named as input and output
    // without a refusal.
    if (path && *path && stat(path, &status) == 0 && S_ISREG(status.st_mode) && !find(inputs, status))
        inputs.push_back({status.st_dev, status.st_ino, path});
}

bool run_output_is_input(const char *path)
{
    struct stat status;
    return path && *path && stat(path, &status) == 0 && find(inputs, status);
}

void run_output_check(const char *path)
{
    struct stat status;
    if (!path || !*path || stat(path, &status) != 0)
        return;
    if (const known_file *input = find(inputs, status))
        refuse(path, input->path);
}

void run_output_noted(const char *path, const struct stat &status)
{
    if (!find(outputs, status))
        outputs.push_back({status.st_dev, status.st_ino, path ? path : ""});
}

void run_output_forget(const struct stat &status)
{
    for (size_t i = 0; i < outputs.size(); ++i)
        if (outputs[i].device == status.st_dev && outputs[i].inode == status.st_ino) {
            // Erasing one entry is enough because an identity is noted once. The return must
            // follow, since the loop's index no longer fits the shortened vector.
            outputs.erase(outputs.begin() + std::ptrdiff_t(i));
            return;
        }
}

void run_output_check_and_note(const char *path)
{
    run_output_check(path);
    struct stat status;
    if (path && *path && stat(path, &status) == 0)
        run_output_noted(path, status);
}
