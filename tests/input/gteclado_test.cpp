// The keyboard class.
#include <gtest/gtest.h>

#include "input/gteclado.h"
#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "tests/support/arranque.h"

namespace {

pc::Keyboard& teclado_nuevo() { return prueba::arranca().keyboard(); }

}   // namespace

TEST(Teclado, CodesOfOrdinaryAndExtendedKeys) {
    pc::Keyboard& kb = teclado_nuevo();
    kb.push_extended(59);   // F1
    kb.push_char('a');
    kb.push_extended(72);   // up
    kb.push_char(13);
    // An extended key reads as 256 plus its code, so F1 gives 256 + 59 = 315, while a plain key
    // keeps its character code.
    EXPECT_EQ(GTeclado::Recoge(), 315);
    EXPECT_EQ(GTeclado::Recoge(), 97);
    // Explora also removes the key it reports, or the next call would give 328 again instead of
    // 13.
    EXPECT_EQ(GTeclado::Explora(), 256 + 72);
    EXPECT_EQ(GTeclado::Explora(), 13);
}

TEST(Teclado, ExploraDoesNotWaitAndLimpiaEmptiesTheBuffer) {
    pc::Keyboard& kb = teclado_nuevo();
    EXPECT_EQ(GTeclado::Explora(), 0);
    kb.push_char('x');
    kb.push_extended(60);
    kb.push_char('y');
    // Three keys are queued, so dropping just one would leave kbhit() true.
    GTeclado::Limpia();
    EXPECT_FALSE(kbhit());
    EXPECT_FALSE(kb.waiting());
}
