// A small folder tree used as drive C: for the file-manager tests, with
// the process working in C:\DATOS, and a machine driven by a script.
//
//   C:\RAIZ.VEV
//   C:\DATOS\ALFA and C:\DATOS\ZETA, folders
//   C:\DATOS\FOTO.VEV (64000 bytes, stamped 31-12-1999 23:59:58)
//   C:\DATOS\GRANDE.VEV (64768 bytes)
//   C:\DATOS\README
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/dir.h"
#include "platform/machine.h"
#include "support/maquina.h"
#include "ui/dialogos.h"

namespace arbol_test {

using namespace dialogos_test;
namespace fs = std::filesystem;

// Headless, files' times read in universal time.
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

inline void sella(const fs::path& p, long cuando) {
    utimbuf u{static_cast<time_t>(cuando), static_cast<time_t>(cuando)};
    ::utime(p.c_str(), &u);
}

// `n` bytes of value `v`.
inline void fichero(const fs::path& p, size_t n, uint8_t v) {
    std::ofstream f(p, std::ios::binary);
    std::vector<char> d(n, static_cast<char>(v));
    f.write(d.data(), static_cast<std::streamsize>(d.size()));
    sella(p, hora_universal(2001, 2, 3, 4, 5, 6));
}

inline std::vector<uint8_t> contenido(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// Builds the tree in a fresh scratch folder; the working directory is
// C:\DATOS while the object lives.
class Arbol {
public:
    Arbol() : raiz_(carpeta_.ruta()), datos_(raiz_ / "DATOS") {
        fs::create_directories(datos_ / "ALFA");
        fs::create_directories(datos_ / "ZETA");
        fichero(raiz_ / "RAIZ.VEV", 64000, 1);
        fichero(datos_ / "FOTO.VEV", 64000, 2);
        fichero(datos_ / "GRANDE.VEV", 64768, 3);
        fichero(datos_ / "README", 10, 4);
        sella(datos_ / "FOTO.VEV", hora_universal(1999, 12, 31, 23, 59, 58));
        for (const char* d : {"ALFA", "ZETA"}) sella(datos_ / d, hora_universal(2001, 2, 3, 4, 5, 6));
        fs::current_path(datos_);
    }
    const fs::path& raiz() const { return raiz_; }
    const fs::path& datos() const { return datos_; }

private:
    maquina_test::Carpeta carpeta_{"gestor"};
    fs::path raiz_, datos_;
};

// As dialogos_test::arranca, with the tree as C: and any further drives.
inline void arranca_en(Modo modo, const Arbol& arbol, const std::string& guion = "",
                       const std::string& otras_unidades = "") {
    pc::Config cfg = maquina_test::config(guion);
    cfg.drives = "C:=" + arbol.raiz().string() + otras_unidades;
    arranca_con(modo, cfg);
}

inline std::vector<std::string> nombres(const dirinfo* l) {
    std::vector<std::string> v;
    for (; l != nullptr; l = l->next) v.emplace_back(l->nombre);
    return v;
}

inline std::string curdir() {
    char d[MAXDIR] = "";
    getcurdir(0, d);
    return std::string(1, static_cast<char>('A' + getdisk())) + ":\\" + d;
}

// Script pieces: a press at (x, y), then a pause so that the dialog reads
// the pointer before the next line moves it.
inline std::string click(int x, int y, const char* boton = "") {
    return "click " + std::to_string(x) + " " + std::to_string(y) + (*boton ? std::string(" ") + boton : "") +
           "\nwait 100\n";
}

}  // namespace arbol_test
