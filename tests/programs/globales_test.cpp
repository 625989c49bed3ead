// The program-wide variables as a program finds them when main starts.
#include <gtest/gtest.h>

#include <algorithm>

#include "input/graton.h"
#include "palette/colores.h"
#include "platform/devices.h"
#include "platform/machine.h"

// One test only: it must see the process exactly as main would.
TEST(Globales, InitialStateBeforeMain) {
    EXPECT_EQ(BLANCO, 15);
    EXPECT_EQ(NEGRO, 0);
    EXPECT_EQ(CLARO, 7);
    EXPECT_EQ(OSCURO, 8);
    EXPECT_TRUE(std::all_of(std::begin(tabla), std::end(tabla), [](int8_t v) { return v == 0; }));
    for (const DACcolor* p : {paletagris, paletacolor, paletaimagen, paletaactiva, paletagradac})
        EXPECT_TRUE(std::all_of(p, p + 256, [](DACcolor c) { return c.R == 0 && c.G == 0 && c.B == 0; }));
    EXPECT_EQ(raton_posx, 0);
    EXPECT_EQ(raton_boton, 0);
    EXPECT_EQ(activa_paleta_imagen, 0);
    EXPECT_EQ(fondo_raton, nullptr);
    EXPECT_NE(buff_raton, nullptr);

    // `raton` and the mouse module's object: one reset, the pointer shown.
    EXPECT_EQ(GRaton::Activado, 2);
    EXPECT_EQ(GRaton::cual, 0);
    EXPECT_TRUE(pc::machine().mouse().visible());
    EXPECT_EQ(pc::machine().mouse().hide_counter(), 0);
}
