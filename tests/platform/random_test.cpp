#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/machine.h"
#include "headless.h"

namespace {

TEST(Random, SeedOneGivesTheClassicSequence) {
    dos::srand(1);
    EXPECT_EQ(dos::rand(), 16838);
    EXPECT_EQ(dos::rand(), 5758);
    EXPECT_EQ(dos::rand(), 10113);
}

TEST(Random, SameSeedSameSequenceAndAlwaysInRange) {
    dos::srand(12345);
    std::vector<int> first;
    for (int i = 0; i < 2000; ++i) {
        int r = dos::rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
        first.push_back(r);
    }
    dos::srand(12345);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(dos::rand(), first[i]) << i;
}

// Loops that step the generator themselves see the same numbers and leave
// the state where rand() would.
TEST(Random, TheStepAndTheStateAreRandsOwn) {
    dos::srand(777);
    uint32_t s = dos::rand_state();
    EXPECT_EQ(s, 777u);
    for (int i = 0; i < 1000; ++i) {
        s = dos::rand_step(s);
        ASSERT_EQ(dos::rand(), dos::rand_value(s)) << i;
        ASSERT_EQ(dos::rand_state(), s) << i;
    }
}

TEST(Random, RandomizeSeedsFromTheClockSeconds) {
    testing_pc::headless();
    long now = dos::time(nullptr);
    dos::randomize();
    int a = dos::rand();
    dos::srand(static_cast<unsigned>(now));
    int b = dos::rand();
    // The second may tick over between the two reads.
    dos::srand(static_cast<unsigned>(now + 1));
    int c = dos::rand();
    EXPECT_TRUE(a == b || a == c);
}

}  // namespace
