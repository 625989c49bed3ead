// 8.3 names on arbitrary bytes (fuzz_names, or fuzz_names_replay): the
// lines are host names of one folder and, after a line "*", DOS masks and
// names typed on the file-name keyboard. Every host name gets a valid
// 8.3 name of its own, a name that is one keeps it, the aliases stay as
// they were when asked again; a typed name becomes at most 8 + 3.
#include <algorithm>
#include <set>
#include <unordered_map>

#include "comun.h"
#include "files/dir.h"
#include "platform/disk_impl.h"

namespace {

std::string mayusculas(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> lineas(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') lineas.emplace_back();
        else lineas.back().push_back(static_cast<char>(data[i]));
    }
    const auto corte = std::find(lineas.begin(), lineas.end(), "*");
    std::set<std::string> unicos;
    for (auto it = lineas.begin(); it != corte; ++it)
        if (!it->empty() && *it != "." && *it != ".." && it->find('/') == std::string::npos && it->find('\0') == std::string::npos)
            unicos.insert(*it);
    const std::vector<std::string> nombres(unicos.begin(), unicos.end());
    const std::vector<std::string> cortos = pc::short_names(nombres);
    if (cortos.size() != nombres.size()) fuzz::falla("not one short name a host name");
    std::set<std::string> vistos, propios;
    std::unordered_map<std::string, std::string> dados;
    for (size_t i = 0; i < nombres.size(); ++i) {
        if (!pc::valid_83(cortos[i])) fuzz::falla("a short name that is not 8.3");
        if (!vistos.insert(cortos[i]).second) fuzz::falla("two host names with one short name");
        const std::string m = mayusculas(nombres[i]);
        if (pc::valid_83(m) && propios.insert(m).second && cortos[i] != m) fuzz::falla("an 8.3 name not kept");
        if (!pc::dos_match("*.*", cortos[i])) fuzz::falla("*.* leaves a name out");
        if (cortos[i] != m) dados[nombres[i]] = cortos[i];
    }
    if (pc::short_names(nombres, &dados) != cortos) fuzz::falla("the aliases moved");
    for (auto it = corte; it != lineas.end(); ++it) {
        for (const std::string& c : cortos) pc::dos_match(*it, c);
        char tecleado[13] = {};
        std::memcpy(tecleado, it->data(), std::min<size_t>(it->size(), 12));
        nombre_83(tecleado);
        const size_t largo = std::strlen(tecleado);
        const char* punto = std::strchr(tecleado, '.');
        const size_t base = punto != nullptr ? static_cast<size_t>(punto - tecleado) : largo;
        if (largo > 12 || base > 8 || largo - base > 4) fuzz::falla("a typed name longer than 8 + 3");
    }
    return 0;
}

PIC_FUZZ_REPLAY
