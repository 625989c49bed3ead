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

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "files/dir.h"
#include "platform/machine.h"
#include "tests/support/arranque.h"
#include "tests/support/ficheros.h"
#include "tests/support/golden.h"
#include "tests/support/guion.h"
#include "tests/support/modos.h"
#include "tests/support/pantalla.h"

namespace arbol_test {

using namespace prueba;
namespace fs = std::filesystem;

// `n` bytes of value `v`.
inline void fichero(const fs::path& p, size_t n, uint8_t v) {
    escribe(p, std::vector<uint8_t>(n, v));
    sella(p, hora_universal(2001, 2, 3, 4, 5, 6));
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
    Carpeta carpeta_{"gestor"};
    fs::path raiz_, datos_;
};

// As the dialogs start, with the tree as C: and any further drives.
inline void arranca_en(Modo modo, const Arbol& arbol, const std::string& guion = "",
                       const std::string& otras_unidades = "") {
    Arranque a = en_dialogo(modo, guion);
    a.unidades = "C:=" + arbol.raiz().string() + otras_unidades;
    arranca(a);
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

}  // namespace arbol_test
