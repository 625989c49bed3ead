// The PIC_ variables on arbitrary bytes (fuzz_env, or fuzz_env_replay): one
// line a variable in the order below, a line beginning with a byte 1 unset.
// A refusal names the variable; what is taken is in its range. Names of
// files stay inside the target's own folder.
#include "comun.h"
#include "platform/input.h"
#include "platform/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kNombres[] = {"PIC_DISPLAY", "PIC_SCALE", "PIC_INPUT", "PIC_SNAPSHOT",
                                           "PIC_CLOCK",   "PIC_DATE",  "PIC_VESA",  "PIC_MOUSE",
                                           "PIC_HEAP",    "PIC_DRIVES", "PIC_SOUNDLOG"};
    fuzz::carpeta();
    static const std::string guion = fuzz::carpeta().ruta("guion.txt");
    fuzz::escribe("guion.txt", data, size);
    std::vector<std::string> valores;
    std::string actual;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            valores.push_back(actual);
            actual.clear();
        } else if (data[i] != '\0') {
            actual.push_back(static_cast<char>(data[i]));
        }
    }
    valores.push_back(actual);
    auto variable = [&](const char* nombre) -> const char* {
        for (size_t k = 0; k < 11 && k < valores.size(); ++k) {
            if (std::strcmp(nombre, kNombres[k]) != 0) continue;
            if (!valores[k].empty() && valores[k][0] == '\x01') return nullptr;
            // An event script is read: only one of ours, never a name
            // the input makes up (a device is opened to be looked at).
            if (k == 2 && valores[k].find('/') != std::string::npos) return guion.c_str();
            return valores[k].c_str();
        }
        return nullptr;
    };
    pc::Config c;
    std::string por_que;
    if (!pc::Config::from_variables(variable, &c, &por_que)) {
        if (por_que.rfind("PIC_", 0) != 0) fuzz::falla("a refusal that names no variable");
        return 0;
    }
    if (c.scale < 0 || c.scale > 8 || c.heap_bytes < 1 || c.heap_bytes > (1ul << 30) || c.clock_start_s < -1 ||
        c.clock_start_s >= 86400 || c.clock_day < -1 || c.input_text.size() > pc::kMaxScriptBytes)
        fuzz::falla("a value taken outside its range");
    return 0;
}

PIC_FUZZ_REPLAY
