// Runs a program headless in a folder of its own and compares screens
// with golden pictures.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/maquina.h"

namespace e2e {

struct Result {
    int status = -1;   // exit status, or 128 + signal
    std::string out;
    std::string err;
};

struct Options {
    // The program is killed after this long (status 128 + SIGKILL): a test
    // of something that could hang fails instead of hanging.
    int timeout_s = 60;
    // Runs once the program has written its first output (the display
    // prompt), before it gets its input.
    std::function<void()> at_prompt;
    // Runs once the program has its input, while it runs (it may signal the
    // program, whose process id it gets).
    std::function<void(int)> running;
};

// Runs `exe args...` in `cwd` with PIC_DISPLAY=none plus `env`, feeding
// `input` on standard input.
Result run(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd,
           const std::string& input, const std::map<std::string, std::string>& env = {},
           const Options& options = {});

using prueba::Carpeta;

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& data);
bool exists(const std::string& path);

// Pixel-for-pixel comparison of a PNG with tests/e2e/golden/<name> (see
// support/golden.h). Empty string: equal; otherwise what differs.
std::string compare_golden(const std::string& actual_png, const std::string& name);

}  // namespace e2e
