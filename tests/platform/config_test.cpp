// The PIC_ settings read from the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace {

// SetUp clears and TearDown restores just the names listed here, so a variable set by a test in
// this fixture must be in the list or it leaks into later tests.
const char* const kVars[] = {"PIC_DISPLAY", "PIC_SCALE", "PIC_INPUT", "PIC_SNAPSHOT", "PIC_CLOCK", "PIC_DATE", "PIC_VESA",
                             "PIC_MOUSE",   "PIC_HEAP",  "PIC_DRIVES", "PIC_SOUNDLOG"};

// Each test starts from an environment without any PIC_ variable.
class Environment : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* v : kVars) {
            const char* old = std::getenv(v);
            // The optional keeps an unset variable apart from one set to an empty string, and
            // TearDown needs that difference. The value is copied because unsetenv may invalidate
            // the pointer from getenv.
            saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
            unsetenv(v);
        }
    }
    void TearDown() override {
        for (auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST_F(Environment, DefaultsAndGoodValues) {
    pc::Config c = pc::Config::from_environment();
    EXPECT_EQ(c.display, pc::DisplayKind::Auto);
    EXPECT_TRUE(c.vesa);
    EXPECT_TRUE(c.mouse);
    EXPECT_EQ(c.clock_start_s, -1);
    EXPECT_EQ(c.clock_day, -1);
    EXPECT_EQ(c.drives, "C:=/");

    const std::string script = (std::filesystem::temp_directory_path() / "pic_cfg_script.txt").string();
    // The temporary stream closes at the end of this statement, so the script exists before the
    // settings are read. A path to a missing script is refused.
    std::ofstream(script) << "key a\n";
    setenv("PIC_DISPLAY", "none", 1);
    setenv("PIC_SCALE", "3", 1);
    setenv("PIC_INPUT", script.c_str(), 1);
    setenv("PIC_SNAPSHOT", "/tmp/x.png", 1);
    setenv("PIC_CLOCK", "15:45:30", 1);
    setenv("PIC_DATE", "2000-02-29", 1);
    setenv("PIC_VESA", "0", 1);
    setenv("PIC_MOUSE", "0", 1);
    setenv("PIC_HEAP", "100000", 1);
    setenv("PIC_DRIVES", "C:=/;D:=/tmp", 1);
    setenv("PIC_SOUNDLOG", "/tmp/s.log", 1);
    c = pc::Config::from_environment();
    EXPECT_EQ(c.display, pc::DisplayKind::Headless);
    EXPECT_EQ(c.scale, 3);
    EXPECT_EQ(c.input_script, script);
    EXPECT_EQ(c.snapshot, "/tmp/x.png");
    EXPECT_EQ(c.clock_start_s, 15 * 3600 + 45 * 60 + 30);
    // Days since 1970-01-01: 30 years of 365 days plus 7 leap days make 10957 for 2000-01-01, and
    // 31 + 28 more reach 29 February.
    EXPECT_EQ(c.clock_day, 11016);
    EXPECT_FALSE(c.vesa);
    EXPECT_FALSE(c.mouse);
    EXPECT_EQ(c.heap_bytes, 100000ul);
    EXPECT_EQ(c.drives, "C:=/;D:=/tmp");
    EXPECT_EQ(c.sound_log, "/tmp/s.log");
    std::filesystem::remove(script);
}

TEST_F(Environment, BadValuesEndWithStatusTwo) {
    struct Case {
        const char* var;
        const char* value;
    };
    // Values just past a limit sit beside malformed ones: scales 0 and 9, hour 24, minute 60, a 29
    // February in a common year and the last day before 1980. "1:02:03" and "2026-1-01" fail for
    // lack of a leading zero.
    const Case cases[] = {
        {"PIC_DISPLAY", "tv"},        {"PIC_SCALE", "0"},          {"PIC_SCALE", "9"},
        {"PIC_SCALE", "2x"},          {"PIC_INPUT", "/nonexistent/script"}, {"PIC_INPUT", ""},
        {"PIC_CLOCK", "24:00:00"},    {"PIC_CLOCK", "1:02:03"},    {"PIC_CLOCK", "12:60:00"},
        {"PIC_DATE", "2026-13-01"},   {"PIC_DATE", "2027-02-29"},  {"PIC_DATE", "1979-12-31"},
        {"PIC_DATE", "2026-1-01"},
        {"PIC_VESA", "yes"},          {"PIC_MOUSE", "2"},          {"PIC_HEAP", "-1"},
        {"PIC_HEAP", "0"},            {"PIC_HEAP", "99999999999"}, {"PIC_DRIVES", "C:=/nonexistent/folder"},
        {"PIC_DRIVES", "1:=/"},       {"PIC_SNAPSHOT", ""},        {"PIC_SOUNDLOG", ""},
    };
    // EXPECT_EXIT runs the block in a child process, so neither the bad value nor the exit reaches
    // this one. The last argument is matched against stderr, so the message has to name the
    // variable.
    for (const Case& c : cases)
        EXPECT_EXIT(
            {
                setenv(c.var, c.value, 1);
                pc::Config::from_environment();
            },
            ::testing::ExitedWithCode(2), c.var)
            << c.var << "=" << c.value;
}

TEST_F(Environment, UnwritableSoundLogEndsWithStatusTwo) {
    pc::Config cfg;
    cfg.display = pc::DisplayKind::Headless;
    cfg.sound_log = "/nonexistent/folder/sound.log";
    // The config is filled by hand without reading the environment, so it is reset_machine that
    // must refuse the path, and its message still names the variable.
    EXPECT_EXIT(pc::reset_machine(cfg), ::testing::ExitedWithCode(2), "PIC_SOUNDLOG");
}
