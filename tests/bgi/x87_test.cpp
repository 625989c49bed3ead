// The coprocessor's rounding where the host's long double is wider: each
// value below, written exactly, is what the 8087 makes of the exact one.
// With an 80-bit long double the literals are already rounded (and x87()
// is nothing), so the same table holds on both.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/x87.h"

namespace {

TEST(X87, RoundsToTheSixtyFourBitSignificandToNearestTiesToEven) {
    struct Caso {
        long double exacto, redondeado;
    };
    const Caso casos[] = {
        {1.0L, 1.0L},
        {0x1.0000000000000001p0L, 1.0L},                              // a tie, 1 is even
        {0x1.0000000000000003p0L, 0x1.0000000000000004p0L},           // a tie, odd: up
        {0x1.0000000000000001000000001p0L, 0x1.0000000000000002p0L},  // past the tie: up
        {0x1.00000000000000008p0L, 1.0L},                             // below the tie: down
        {-0x1.0000000000000001000000001p0L, -0x1.0000000000000002p0L},   // the sign kept
        {0x1.fffffffffffffffffp0L, 2.0L},                             // the carry moves the exponent
        {0x1.6a09e667f3bcc908b2fb1366ea95p-1L, 0x1.6a09e667f3bcc908p-1L},   // the sine of 45 degrees
    };
    for (const Caso& c : casos) EXPECT_EQ(pc::x87(c.exacto), c.redondeado) << static_cast<double>(c.exacto);
    EXPECT_EQ(pc::x87(0.0L), 0.0L);
    EXPECT_TRUE(std::isinf(pc::x87(__builtin_huge_vall())));
}

}  // namespace
