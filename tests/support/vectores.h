// Runs a test body with the vector paths the processor has and again with
// the plain code: both must give the same bytes.
#pragma once

#include <gtest/gtest.h>

#include "platform/cpu.h"

namespace prueba {

template <class Prueba>
void con_y_sin_vectores(Prueba prueba) {
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain code" : pc::vector_report());
        pc::force_plain_code(plain);
        prueba();
    }
    pc::force_plain_code(false);
}

}  // namespace prueba
