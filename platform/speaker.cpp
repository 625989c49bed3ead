#include "platform/devices.h"

namespace pc {

void Speaker::set(uint64_t now_ms, unsigned hz) {
    if (hz == hz_) return;
    hz_ = hz;
    // A program that beeps for days must not eat the memory.
    if (events_.size() >= 1000000) events_.erase(events_.begin(), events_.begin() + 500000);
    events_.push_back({now_ms, hz});
    if (on_change) on_change(hz);
}

}  // namespace pc
