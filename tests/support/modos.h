// Tests run once in each 640 x 480 mode, each in a fresh folder: windows
// write their save files to the current directory.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/maquina.h"

namespace prueba {

class PorModo : public ::testing::TestWithParam<Modo> {
protected:
    Carpeta carpeta_;
};

inline std::string nombre_modo(const ::testing::TestParamInfo<Modo>& info) {
    return info.param == Modo::C16 ? "colores16" : "colores256";
}

}  // namespace prueba
