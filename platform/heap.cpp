// The far heap over a byte budget. Every block sits between two guard
// zones so that the heap checks can find writes past either end.
//
// Freed blocks are not handed back to the host at once: the most recent
// ones wait in a small quarantine. farheapfillfree fills them with a byte
// and farheapcheckfree verifies that byte, so a write through a dangling
// pointer after the fill reads as a bad value in free space. Quarantined
// bytes count as free for the budget.
#include "platform/heap.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <unordered_map>

#include "platform/dos.h"

namespace pc {

namespace {

constexpr size_t kGuard = 16;
constexpr uint8_t kGuardByte = 0xFD;
// Any size a 16-bit count can describe (screen blocks are sized that way).
constexpr unsigned long kMaxBlock = kBloqueLejanoMaximo;
constexpr size_t kQuarantine = 8;

struct Block {
    uint8_t* raw = nullptr;   // guard, user bytes, guard
    size_t size = 0;
    bool filled = false;      // quarantined and filled by fill_free
    uint8_t fill = 0;

    uint8_t* user() const { return raw + kGuard; }
    bool guards_intact() const {
        for (size_t i = 0; i < kGuard; ++i) {
            if (raw[i] != kGuardByte || raw[kGuard + size + i] != kGuardByte) return false;
        }
        return true;
    }
};

}  // namespace

struct Heap::Impl {
    unsigned long budget;
    unsigned long used = 0;
    std::unordered_map<void*, Block> live;
    std::deque<Block> freed;   // oldest first

    void drop_oldest_freed() {
        std::free(freed.front().raw);
        freed.pop_front();
    }
};

Heap::Heap(unsigned long budget_bytes) : impl_(new Impl{budget_bytes}) {}

Heap::~Heap() {
    for (auto& [ptr, b] : impl_->live) std::free(b.raw);
    while (!impl_->freed.empty()) impl_->drop_oldest_freed();
    delete impl_;
}

void* Heap::allocate(unsigned long nbytes, bool clear) {
    if (nbytes == 0 || nbytes > kMaxBlock) return nullptr;
    if (nbytes > impl_->budget - impl_->used) return nullptr;
    Block b;
    b.size = nbytes;
    b.raw = static_cast<uint8_t*>(std::malloc(nbytes + 2 * kGuard));
    if (!b.raw) return nullptr;
    std::memset(b.raw, kGuardByte, kGuard);
    std::memset(b.raw + kGuard + nbytes, kGuardByte, kGuard);
    // Fresh blocks are not zero on the real heap either; a recognisable
    // pattern shows reads of uninitialised memory.
    std::memset(b.user(), clear ? 0 : 0xCC, nbytes);
    impl_->used += nbytes;
    impl_->live.emplace(b.user(), b);
    return b.user();
}

void Heap::release(void* block) {
    if (!block) return;
    auto it = impl_->live.find(block);
    if (it == impl_->live.end()) return;
    Block b = it->second;
    impl_->live.erase(it);
    impl_->used -= b.size;
    b.filled = false;
    impl_->freed.push_back(b);
    while (impl_->freed.size() > kQuarantine) impl_->drop_oldest_freed();
}

unsigned long Heap::free_bytes() const { return impl_->budget - impl_->used; }

size_t Heap::blocks() const { return impl_->live.size(); }

int Heap::check() const {
    for (const auto& [ptr, b] : impl_->live) {
        if (!b.guards_intact()) return _HEAPCORRUPT;
    }
    for (const Block& b : impl_->freed) {
        if (!b.guards_intact()) return _HEAPCORRUPT;
    }
    return impl_->live.empty() ? _HEAPEMPTY : _HEAPOK;
}

int Heap::fill_free(unsigned value) {
    if (check() == _HEAPCORRUPT) return _HEAPCORRUPT;
    for (Block& b : impl_->freed) {
        b.fill = static_cast<uint8_t>(value);
        b.filled = true;
        std::memset(b.user(), b.fill, b.size);
    }
    return _HEAPOK;
}

int Heap::check_free(unsigned value) const {
    if (check() == _HEAPCORRUPT) return _HEAPCORRUPT;
    const uint8_t v = static_cast<uint8_t>(value);
    for (const Block& b : impl_->freed) {
        // Blocks freed since the last fill hold their old data; only the
        // filled ones can say anything about writes after release.
        if (!b.filled) continue;
        if (b.fill != v) return _BADVALUE;
        const uint8_t* p = b.user();
        for (size_t i = 0; i < b.size; ++i) {
            if (p[i] != v) return _BADVALUE;
        }
    }
    return _HEAPOK;
}

}  // namespace pc
