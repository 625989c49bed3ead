// The far heap: blocks with guard bytes over a byte budget, so that the
// system's out-of-memory paths are real and a block whose bounds were
// overwritten is found by the heap checks (see dos.h for the free calls).
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

class Heap {
public:
    explicit Heap(unsigned long budget_bytes);
    ~Heap();   // releases every block still held
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;

    void* allocate(unsigned long nbytes, bool clear);   // nullptr on failure
    void release(void* block);                          // nullptr and unknown blocks ignored
    unsigned long free_bytes() const;
    size_t blocks() const;

    int check() const;                // _HEAPOK, _HEAPEMPTY or _HEAPCORRUPT
    int fill_free(unsigned value);    // as farheapfillfree
    int check_free(unsigned value) const;

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace pc
