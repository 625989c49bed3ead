// picconv from its command line to its last key, headless, next to the
// netpbm pipeline that decodes the same TGA file to grey.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/maquina.h"

namespace fs = std::filesystem;

namespace {

// The sample's path comes from the source path the compiler was given, two levels up. BM_picconv
// changes folder before using it, so it has to be absolute.
const fs::path kSource = fs::path(__FILE__).parent_path().parent_path();

fs::path picconv() {
    // The benchmark lives in <build>/bench, the program in <build>.
    return fs::canonical("/proc/self/exe").parent_path().parent_path() / "picconv";
}

// Each iteration times a new shell as well as the programs it starts. A non-zero status ends the
// run with the command in the error text.
void run_shell(benchmark::State& state, const std::string& cmd) {
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError(("failed: " + cmd).c_str());
            break;
        }
    }
}

void BM_picconv(benchmark::State& state, const char* keys) {
    fs::path exe = picconv();
    const prueba::Carpeta carpeta("bench_picconv", false);
    const fs::path& dir = carpeta.ruta();
    // The keys are printf's format string inside single quotes, so a percent sign or a quote in
    // them would alter the command. The pipeline returns picconv's status, as its last command.
    std::string cmd = "cd '" + dir.string() + "' && printf '" + keys + "' | PIC_DISPLAY=none '" + exe.string() + "' '" +
                      (kSource / "data/samples/paisaje.tga").string() + "' out.vev >/dev/null";
    run_shell(state, cmd);
}

void BM_netpbm_tgatoppm_ppmtopgm(benchmark::State& state) {
    std::string cmd =
        "tgatoppm '" + (kSource / "data/samples/paisaje.tga").string() + "' 2>/dev/null | ppmtopgm >/dev/null 2>&1";
    // Probed before the timed loop, so that a missing tool is reported as such instead of as a
    // failed command.
    if (std::system("command -v tgatoppm >/dev/null && command -v ppmtopgm >/dev/null") != 0) {
        state.SkipWithError("netpbm not installed");
        return;
    }
    run_shell(state, cmd);
}

}   // namespace

BENCHMARK_CAPTURE(BM_picconv, colours16, "1 ")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_picconv, colours256, "2  ")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_netpbm_tgatoppm_ppmtopgm)->Unit(benchmark::kMillisecond);
