// Whole files in and out, and where the bundled data lies.
#pragma once

#include <utime.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace prueba {

// The checkout's data/ folder: the programs' data files and the samples.
inline const std::filesystem::path& datos() {
    static const std::filesystem::path d =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data";
    return d;
}

// The workbench's data files (pointer shapes, gradation palette) copied
// into `dir`: the programs read them from the current folder.
inline void copia_datos(const std::filesystem::path& dir) {
    for (const char* f : {"icons.zph", "GRADAC.COL"})
        std::filesystem::copy_file(datos() / f, dir / f, std::filesystem::copy_options::overwrite_existing);
}

inline std::vector<uint8_t> lee(const std::filesystem::path& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}
inline std::string lee_texto(const std::filesystem::path& ruta) {
    const std::vector<uint8_t> b = lee(ruta);
    return std::string(b.begin(), b.end());
}

// Replaces the file with `n` bytes.
inline void escribe(const std::filesystem::path& ruta, const void* bytes, size_t n) {
    std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
    f.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(n));
}
inline void escribe(const std::filesystem::path& ruta, const std::vector<uint8_t>& bytes) {
    escribe(ruta, bytes.data(), bytes.size());
}
inline void escribe_texto(const std::filesystem::path& ruta, const std::string& texto) {
    escribe(ruta, texto.data(), texto.size());
}

// Calendar seconds of a date and time in universal time, as a file's
// stamp (headless runs read files' times so).
inline long hora_universal(int anio, int mes, int dia, int h, int m, int s) {
    std::tm t{};
    t.tm_year = anio - 1900;
    t.tm_mon = mes - 1;
    t.tm_mday = dia;
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    return static_cast<long>(::timegm(&t));
}

// The file's access and modification times set to `cuando`.
inline void sella(const std::filesystem::path& p, long cuando) {
    utimbuf u{static_cast<time_t>(cuando), static_cast<time_t>(cuando)};
    ::utime(p.c_str(), &u);
}

}  // namespace prueba
