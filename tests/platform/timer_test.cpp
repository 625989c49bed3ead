// Virtual time, the 1Ch tick and Ctrl-Break.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "headless.h"
#include "platform/devices.h"
#include "platform/machine.h"
#include "platform/vga.h"

using testing_pc::headless;
using testing_pc::headless_config;

namespace {

// File-wide because an interrupt handler takes no arguments; the counts outlive a test, so a test
// that reads them calls reset_counters() first.
int g_ticks = 0;
int g_depth = 0;
int g_max_depth = 0;
void counting_tick() { ++g_ticks; }
// The depth goes up before the delay and down after it, so a tick delivered during the delay would
// record a depth of 2.
void slow_tick() {
    ++g_ticks;
    ++g_depth;
    g_max_depth = std::max(g_max_depth, g_depth);
    delay(200);   // longer than a tick: would nest if ticks were re-entered
    --g_depth;
}
InterruptHandler g_old = nullptr;
int g_chained = 0;
// g_old must already hold the previous routine when this is installed, since it is called without
// a null check.
void chaining_tick() {
    ++g_chained;
    g_old();
}

void reset_counters() { g_ticks = g_depth = g_max_depth = g_chained = 0; }

}  // namespace

TEST(VirtualTime, DelayAndEmptyPollsAdvanceTheClock) {
    pc::Machine& m = headless();
    ASSERT_TRUE(m.clock().is_virtual());
    const uint64_t t0 = m.clock().now_ms();
    delay(1500);
    EXPECT_EQ(m.clock().now_ms() - t0, 1500u);
    kbhit();   // nothing there: one idle step
    EXPECT_EQ(m.clock().now_ms() - t0, 1500u + pc::kIdleStepMs);
}

TEST(VirtualTime, TimeOfDayAndCalendarFollowTheClock) {
    pc::Config cfg = headless_config();
    // 15:45:30 is 56730 seconds into the day.
    cfg.clock_start_s = 15 * 3600 + 45 * 60 + 30;
    pc::reset_machine(cfg);
    dostime t{};
    gettime(&t);
    EXPECT_EQ(t.ti_hour, 15);
    EXPECT_EQ(t.ti_min, 45);
    EXPECT_EQ(t.ti_sec, 30);
    EXPECT_EQ(t.ti_hund, 0);
    // Taken on a whole second, so 1234 ms crosses just one second boundary: 30.00 becomes 31.23,
    // the last 4 ms being cut off.
    const long s0 = dos::time(nullptr);
    delay(1234);
    gettime(&t);
    EXPECT_EQ(t.ti_sec, 31);
    EXPECT_EQ(t.ti_hund, 23);
    long s1 = 0;
    EXPECT_EQ(dos::time(&s1), s0 + 1);
    EXPECT_EQ(s1, s0 + 1);
    EXPECT_EQ(dos::difftime(s1, s0), 1.0);
    // Midnight wraps the time of day.
    delay(8 * 3600 * 1000 + 14 * 60 * 1000 + 29 * 1000);
    // 15:45:31.234 plus 8:14:29 is 24:00:00.234, which must read as hour 0 and not 24.
    gettime(&t);
    EXPECT_EQ(t.ti_hour, 0);
    EXPECT_EQ(t.ti_min, 0);
}

TEST(VirtualTime, TheHeadlessCalendarIsFixedUnlessNamed) {
    struct Case {
        long start_s, day, want_time;
    };
    const Case cases[] = {
        {-1, -1, 1797854400L},           // 2026-12-21 12:00:00 UTC, whatever the host's day or zone
        {10 * 3600 + 8 * 60 + 30, -1, 1797847710L},
        {0, 0, 0L},                      // a day the run names
        {3661, 3652, 315536461L},       // 1980-01-01 01:01:01
    };
    for (const Case& c : cases) {
        pc::Config cfg = headless_config();
        cfg.clock_start_s = c.start_s;
        cfg.clock_day = c.day;
        pc::reset_machine(cfg);
        EXPECT_EQ(dos::time(nullptr), c.want_time) << c.start_s << " " << c.day;
    }
}

TEST(Tick, DefaultRoutineExistsAndChains) {
    headless();
    reset_counters();
    g_old = getvect(0x1C);
    ASSERT_NE(g_old, nullptr);
    setvect(0x1C, &chaining_tick);
    delay(1000);
    EXPECT_EQ(g_chained, 18);   // 18.2 a second
    setvect(0x1C, g_old);
    delay(1000);
    EXPECT_EQ(g_chained, 18);
}

TEST(Tick, HeldWhileMaskedDeliveredAfter) {
    headless();
    reset_counters();
    setvect(0x1C, &counting_tick);
    disable();
    // Ten ticks at 18.2 a second take a little over 549 ms, so 550 ms makes exactly ten fall due.
    // They are held one by one, not merged, and enable() itself delivers them.
    delay(550);
    kbhit();
    EXPECT_EQ(g_ticks, 0);
    enable();
    EXPECT_EQ(g_ticks, 10);
}

// A program waiting for input is woken at the ticks its routine draws in
// once it has seen two of them, is left asleep for the rest, and learns
// again when the routine changes its pace or stops drawing; every tick
// still runs, in order, and so does every tick while it polls the timer.
int g_cada = 18;
void drawing_tick() {
    ++g_ticks;
    if (g_cada != 0 && g_ticks % g_cada == 0) pc::machine().vga().put_pixel(0, 0, static_cast<uint8_t>(g_ticks));
}

TEST(Tick, AWaitEndsAtTheTicksThatDraw) {
    pc::Machine& m = headless();
    m.vga().set_mode(pc::VideoMode::Vesa640x480);   // something to draw on
    reset_counters();
    g_cada = 18;
    setvect(0x1C, &drawing_tick);
    auto espera = [&] { return m.ms_until_visible(1000); };
    auto tick_de = [](uint64_t t) { return pc::Timer::first_ms_of_tick(t); };
    // Ticks one at a time until two drew.
    for (int i = 0; i < 36; ++i) {
        EXPECT_LE(espera(), 55u) << i;
        m.clock().advance_ms(55);
        m.service();
    }
    // Then straight to the next tick that draws: every tick runs there.
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        const uint64_t t = m.timer().ticks(), siguiente = (t / 18 + 1) * 18;
        EXPECT_EQ(espera(), tick_de(siguiente) - m.clock().now_ms()) << vuelta;
        m.clock().advance_ms(espera());
        m.service();
        EXPECT_EQ(static_cast<uint64_t>(g_ticks), siguiente);
    }
    // A routine that draws at another pace: it is learnt from the ticks it
    // drew in, whenever they ran.
    g_cada = 7;
    for (int i = 0; i < 3; ++i) {
        m.clock().advance_ms(espera());
        m.service();
    }
    const uint64_t t = m.timer().ticks();
    EXPECT_EQ(espera(), tick_de((t / 7 + 1) * 7) - m.clock().now_ms());
    // One that never draws: a wait as long as allowed, after two seconds.
    g_cada = 0;
    m.clock().advance_ms(espera());
    m.service();
    for (int i = 0; i < 40; ++i) {
        m.clock().advance_ms(55);
        m.service();
    }
    EXPECT_EQ(espera(), 1000u);
    EXPECT_EQ(m.ms_until_work(1000), tick_de(m.timer().ticks() + 1) - m.clock().now_ms()) << "a delay sees every tick";
    setvect(0x1C, nullptr);
    EXPECT_EQ(espera(), 1000u);
}

TEST(Tick, NeverReentered) {
    headless();
    reset_counters();
    setvect(0x1C, &slow_tick);
    // The 18 calls spend 18 * 200 = 3600 ms of virtual time in their own delays, enough for some
    // 65 more ticks if those were counted too.
    delay(1000);
    EXPECT_EQ(g_max_depth, 1);
    // The ticks due when delivery began; the time the routines spent does
    // not keep the catch-up going.
    EXPECT_EQ(g_ticks, 18);
}

namespace {
int g_breaks = 0;
int go_on() {
    ++g_breaks;
    return 1;
}
int stop() { return 0; }
}  // namespace

TEST(CtrlBreak, HandlerRunsAtTheNextCallAndCanContinue) {
    headless();
    g_breaks = 0;
    ctrlbrk(&go_on);
    std::raise(SIGINT);
    EXPECT_EQ(g_breaks, 0) << "nothing happens inside the signal";
    kbhit();
    EXPECT_EQ(g_breaks, 1);
    // One signal gives one call of the handler; a second poll must not find it still pending.
    kbhit();
    EXPECT_EQ(g_breaks, 1);
}

TEST(CtrlBreakDeathTest, EndsTheProgramWithoutAHandlerOrWhenItSaysSo) {
    EXPECT_EXIT(
        {
            headless();
            std::raise(SIGINT);
            kbhit();
        },
        ::testing::ExitedWithCode(128 + SIGINT), "");
    EXPECT_EXIT(
        {
            headless();
            ctrlbrk(&stop);
            std::raise(SIGINT);
            delay(1);
        },
        ::testing::ExitedWithCode(128 + SIGINT), "");
}

TEST(Speaker, RecordsChangesOnly) {
    pc::Machine& m = headless();
    sound(440);
    sound(440);
    delay(100);
    nosound();
    // The repeated 440 adds no event; nosound() is recorded as a change to 0 Hz.
    ASSERT_EQ(m.speaker().events().size(), 2u);
    EXPECT_EQ(m.speaker().events()[0].hz, 440u);
    EXPECT_EQ(m.speaker().events()[1].at_ms - m.speaker().events()[0].at_ms, 100u);
    EXPECT_EQ(m.speaker().events()[1].hz, 0u);
}

TEST(Speaker, SoundLogHasOneLinePerChange) {
    const std::string path = (std::filesystem::temp_directory_path() / "pic_sound_log.txt").string();
    pc::Config cfg = headless_config();
    cfg.sound_log = path;
    pc::reset_machine(cfg);
    delay(10);
    sound(1000);
    delay(250);
    sound(1000);
    nosound();
    headless();   // the old machine closes its log
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    // The tone starts at 10 ms and stops at 10 + 250 = 260 ms; the second sound(1000) leaves no
    // line.
    EXPECT_EQ(all.str(), "10 1000\n260 0\n");
    std::filesystem::remove(path);
}
