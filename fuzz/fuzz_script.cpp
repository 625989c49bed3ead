// An event script on arbitrary bytes (fuzz_script, or fuzz_script_replay):
// checked as PIC_INPUT's file is, never run (its snap lines name files).
// A refusal names a line the script has.
#include <algorithm>

#include "comun.h"
#include "platform/input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string texto(reinterpret_cast<const char*>(data), size);
    std::string por_que;
    if (pc::Input::check_script(texto, &por_que)) return 0;
    const size_t lineas = static_cast<size_t>(std::count(texto.begin(), texto.end(), '\n')) + 1;
    if (por_que.rfind("input line ", 0) != 0) fuzz::falla("a refusal that names no line");
    const unsigned long n = std::strtoul(por_que.c_str() + 11, nullptr, 10);
    if (n < 1 || n > lineas) fuzz::falla("a refusal that names a line the script lacks");
    return 0;
}

PIC_FUZZ_REPLAY
