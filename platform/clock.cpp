/*
 * Derives the calendar second and the time of day from one count of milliseconds since
 * construction. The constructor fixes both starting points, and each later reading adds now_ms()
 * to its own. In virtual mode the count moves only through advance_ms and sleep_ms; otherwise it
 * follows the steady clock, so setting the host's clock during a run does not shift it.
 */
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/devices.h"

namespace pc {

namespace {

uint64_t steady_ns() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

constexpr long kDayMs = 86400L * 1000L;

}  // namespace

Clock::Clock(bool virtual_time, long start_of_day_s, long day) : virtual_(virtual_time), real_start_ns_(steady_ns()) {
    if (virtual_) {
        // Headless runs are reproducible: a fixed day and hour unless the
        // run names them, never the host's calendar or time zone.
        if (day < 0) day = kHeadlessDay;
        if (start_of_day_s < 0) start_of_day_s = kHeadlessTimeOfDay;
    }
    // The host's time is read in both modes but used only where the hour or day is still negative,
    // which in virtual mode neither is.
    const auto now = std::chrono::system_clock::now();
    const std::time_t host_s = std::chrono::system_clock::to_time_t(now);
    const long host_ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&host_s, &local);
    const long host_of_day_s = local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
    if (start_of_day_s >= 0) {
        // Hours past midnight wrap without moving the day: 90000 s becomes 3600, one in the
        // morning.
        start_of_day_ms_ = (start_of_day_s % 86400L) * 1000L;
        // The calendar agrees with the chosen time of day: that day (today
        // when none is named) at that hour.
        const long midnight = day >= 0 ? day * 86400L : static_cast<long>(host_s) - host_of_day_s;
        start_calendar_s_ = midnight + start_of_day_s % 86400L;
    } else {
        start_of_day_ms_ = host_of_day_s * 1000L + host_ms;
        start_calendar_s_ = day >= 0 ? day * 86400L + host_of_day_s : static_cast<long>(host_s);
    }
}

uint64_t Clock::now_ms() const {
    if (virtual_) return virtual_ms_;
    return (steady_ns() - real_start_ns_) / 1000000u;
}

void Clock::advance_ms(uint64_t ms) {
    if (virtual_) virtual_ms_ += ms;
}

void Clock::sleep_ms(uint64_t ms) {
    if (virtual_) {
        virtual_ms_ += ms;
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

long Clock::calendar_seconds() const {
    return start_calendar_s_ + static_cast<long>(now_ms() / 1000u);
}

void Clock::time_of_day(dostime* t) const {
    if (t == nullptr) return;
    // Wraps at midnight, unlike the calendar: a start of 86399000 ms plus 2500 leaves 1500, read
    // as 00:00:01 and 50 hundredths.
    const long ms = static_cast<long>((static_cast<uint64_t>(start_of_day_ms_) + now_ms()) % kDayMs);
    t->ti_hour = static_cast<uint8_t>(ms / 3600000L);
    t->ti_min = static_cast<uint8_t>(ms / 60000L % 60);
    t->ti_sec = static_cast<uint8_t>(ms / 1000L % 60);
    t->ti_hund = static_cast<uint8_t>(ms / 10L % 100);
}

}  // namespace pc
