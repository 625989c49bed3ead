// The texts of a built message catalog (.mo), read as they are stored.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace catalogo_test {

// The catalog of `dominio` in `lengua` as the build left it.
inline std::string ruta(const char* lengua, const char* dominio) {
    return std::string(PIC_BINARY_DIR) + "/locale/" + lengua + "/LC_MESSAGES/" + dominio + ".mo";
}

// Every text and its translation, the header left out; empty when the file
// cannot be read as a catalog.
inline std::vector<std::pair<std::string, std::string>> lee(const std::string& mo) {
    std::ifstream f(mo, std::ios::binary);
    const std::string d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const auto palabra = [&d](size_t at) {
        uint32_t v = 0;
        if (at + 4 <= d.size()) std::memcpy(&v, d.data() + at, 4);
        return static_cast<size_t>(v);
    };
    std::vector<std::pair<std::string, std::string>> textos;
    if (palabra(0) != 0x950412deu) return textos;
    const size_t n = palabra(8), originales = palabra(12), traducciones = palabra(16);
    const auto cadena = [&](size_t tabla, size_t i) {
        const size_t largo = palabra(tabla + 8 * i), desde = palabra(tabla + 8 * i + 4);
        return desde + largo <= d.size() ? d.substr(desde, largo) : std::string();
    };
    for (size_t i = 0; i < n; ++i)
        if (!cadena(originales, i).empty()) textos.emplace_back(cadena(originales, i), cadena(traducciones, i));
    return textos;
}

}  // namespace catalogo_test
