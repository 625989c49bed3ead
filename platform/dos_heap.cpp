// The far-heap calls of dos.h: a thin layer over the machine's heap.
#include "platform/dos.h"
#include "platform/heap.h"
#include "platform/machine.h"

namespace {

pc::Heap& heap() {
    pc::Machine& m = pc::machine();
    m.service();
    return m.heap();
}

}  // namespace

void* farmalloc(unsigned long nbytes) { return heap().allocate(nbytes, false); }

void* farcalloc(unsigned long nunits, unsigned long unitsz) {
    pc::Heap& h = heap();
    if (nunits != 0 && unitsz > ~0ul / nunits) return nullptr;
    return h.allocate(nunits * unitsz, true);
}

void farfree(void* block) { heap().release(block); }

unsigned long farcoreleft() { return heap().free_bytes(); }

// The near heap is not modelled; the figure is what a small-model program
// typically had left beside its stack.
unsigned coreleft() {
    pc::machine().service();
    return 27648;
}

int farheapcheck() { return heap().check(); }

int farheapfillfree(unsigned fillvalue) { return heap().fill_free(fillvalue); }

int farheapcheckfree(unsigned fillvalue) { return heap().check_free(fillvalue); }
