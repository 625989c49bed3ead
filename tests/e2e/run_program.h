// Runs a program headless in a folder of its own and compares screens
// with golden pictures.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace e2e {

struct Result {
    int status = -1;   // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// Runs `exe args...` in `cwd` with PIC_DISPLAY=none plus `env`, feeding
// `input` on standard input.
Result run(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd,
           const std::string& input, const std::map<std::string, std::string>& env = {});

// A fresh empty folder under the build tree, removed by the destructor.
class TempDir {
public:
    explicit TempDir(const std::string& name);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& data);
bool exists(const std::string& path);

// Pixel-for-pixel comparison of a PNG with tests/e2e/golden/<name> (see
// support/golden.h). Empty string: equal; otherwise what differs.
std::string compare_golden(const std::string& actual_png, const std::string& name);

}  // namespace e2e
