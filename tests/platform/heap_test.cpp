/*
 * Exercises the heap behind the far-memory calls, first as a pc::Heap object and then through
 * farmalloc, farcalloc, farfree and the farheap checks. The direct tests give each heap its own
 * small byte budget, so every figure can be worked out by hand. The fixture instead resets the
 * shared machine before its test, because the free functions take no heap argument and act on that
 * machine's heap. Damage is made on purpose by writing through raw pointers, then looked for with
 * the check calls.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/dos.h"
#include "platform/heap.h"
#include "platform/machine.h"
#include "headless.h"

namespace {

TEST(Heap, BudgetAndSizeLimits) {
    pc::Heap h(100000);
    EXPECT_EQ(h.allocate(0, false), nullptr);
    EXPECT_EQ(h.allocate(65536, false), nullptr);
    void* a = h.allocate(65535, false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(h.free_bytes(), 100000u - 65535u);
    EXPECT_EQ(h.allocate(40000, false), nullptr);   // over what is left
    void* b = h.allocate(34465, false);             // exactly what is left
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(h.free_bytes(), 0u);
    EXPECT_EQ(h.allocate(1, false), nullptr);
    h.release(a);
    EXPECT_EQ(h.free_bytes(), 65535u);
    EXPECT_EQ(h.blocks(), 1u);
    // 64000 bytes fit only because releasing a gave its 65535 back; b still holds the other 34465.
    EXPECT_NE(h.allocate(64000, false), nullptr);
}

TEST(Heap, ClearedBlocksAreZeroAndBlocksDoNotOverlap) {
    pc::Heap h(1 << 20);
    auto* a = static_cast<uint8_t*>(h.allocate(64000, false));
    std::memset(a, 0xAB, 64000);
    auto* b = static_cast<uint8_t*>(h.allocate(64000, true));
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < 64000; ++i) ASSERT_EQ(b[i], 0) << i;
    EXPECT_EQ(h.check(), _HEAPOK);
}

TEST(Heap, ReleaseIgnoresNullUnknownAndRepeatedPointers) {
    pc::Heap h(1000);
    void* a = h.allocate(10, false);
    int local = 0;
    h.release(nullptr);
    h.release(&local);
    h.release(a);
    h.release(a);
    EXPECT_EQ(h.free_bytes(), 1000u);
    EXPECT_EQ(h.blocks(), 0u);
    EXPECT_EQ(h.check(), _HEAPEMPTY);
}

TEST(Heap, WritesJustOutsideABlockAreFound) {
    // One byte before the block, one past its end, and the far end of the
    // trailing guard.
    for (long off : {-1L, 100L, 115L}) {
        // Each offset needs a new heap: the damage stays, so a shared one would already fail the
        // first check on the next pass.
        pc::Heap h(1000);
        auto* p = static_cast<uint8_t*>(h.allocate(100, false));
        h.allocate(50, false);
        EXPECT_EQ(h.check(), _HEAPOK);
        p[off] = 0;
        EXPECT_EQ(h.check(), _HEAPCORRUPT) << off;
        // A broken guard outranks the free-space result, so both free-space calls report it too.
        EXPECT_EQ(h.fill_free(1), _HEAPCORRUPT) << off;
        EXPECT_EQ(h.check_free(1), _HEAPCORRUPT) << off;
    }
}

TEST(Heap, FreeSpaceChecksFindWritesAfterRelease) {
    pc::Heap h(1000);
    auto* p = static_cast<uint8_t*>(h.allocate(100, false));
    h.allocate(10, false);
    h.release(p);
    EXPECT_EQ(h.fill_free(1), _HEAPOK);
    EXPECT_EQ(h.check_free(1), _HEAPOK);
    EXPECT_EQ(h.check_free(2), _BADVALUE);
    p[50] = 7;   // still ours: freed blocks wait in quarantine
    EXPECT_EQ(h.check_free(1), _BADVALUE);
    // A write inside a freed block is no guard damage, so only check_free sees it. The refill
    // below overwrites the 7, and the check passes again.
    EXPECT_EQ(h.check(), _HEAPOK);
    EXPECT_EQ(h.fill_free(1), _HEAPOK);
    EXPECT_EQ(h.check_free(1), _HEAPOK);
}

class FarHeap : public ::testing::Test {
protected:
    void SetUp() override {
        pc::Config cfg = testing_pc::headless_config();
        cfg.heap_bytes = 200000;
        pc::reset_machine(cfg);
    }
};

TEST_F(FarHeap, FreeCallsUseTheMachinesHeap) {
    EXPECT_EQ(farheapcheck(), _HEAPEMPTY);
    EXPECT_EQ(farcoreleft(), 200000ul);
    EXPECT_EQ(farmalloc(0), nullptr);
    auto* p = static_cast<uint8_t*>(farcalloc(1000, 64));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[63999], 0);
    EXPECT_EQ(farcoreleft(), 136000ul);
    EXPECT_EQ(farheapcheck(), _HEAPOK);
    // The true product is 2 to the 80th. The shifts themselves need a 64-bit unsigned long.
    EXPECT_EQ(farcalloc(1ul << 40, 1ul << 40), nullptr);   // product overflows
    EXPECT_EQ(farmalloc(136001), nullptr);
    EXPECT_GT(coreleft(), 0u);
    auto* q = static_cast<uint8_t*>(farmalloc(10));
    farfree(p);
    farfree(nullptr);
    // The 64000 bytes of p are back and only the 10 asked for q are charged; guard bytes do not
    // count against the budget.
    EXPECT_EQ(farcoreleft(), 200000ul - 10);
    EXPECT_EQ(farheapfillfree(1), _HEAPOK);
    EXPECT_EQ(farheapcheckfree(1), _HEAPOK);
    q[-1] = 0;
    EXPECT_EQ(farheapcheck(), _HEAPCORRUPT);
    EXPECT_EQ(farheapfillfree(1), _HEAPCORRUPT);
}

}  // namespace
