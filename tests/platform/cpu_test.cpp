// The vector paths chosen at run time, and the setting that turns them off.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/cpu.h"

namespace {

constexpr pc::VectorPath kPaths[] = {pc::VectorPath::Shuffles, pc::VectorPath::PlaneSplit, pc::VectorPath::Filters,
                                     pc::VectorPath::LevelTables, pc::VectorPath::LevelShuffles, pc::VectorPath::Samples};

TEST(VectorPaths, PlainCodeForcedAndBack) {
    // The report depends on the processor, so the test takes it as found and only asks that the
    // same text comes back after forcing is turned off.
    const std::string chosen = pc::vector_report();
    pc::force_plain_code(true);
    for (pc::VectorPath p : kPaths) EXPECT_FALSE(pc::vector_path(p)) << static_cast<int>(p);
    // rfind with position 0 can only match at the start, so a result of 0 means the report begins
    // with these words.
    EXPECT_EQ(pc::vector_report().rfind("plain code", 0), 0u) << pc::vector_report();
    pc::force_plain_code(false);
    EXPECT_EQ(pc::vector_report(), chosen);
    // One item a path, each naming what it needs.
    if (chosen.rfind("plain code", 0) != 0) {
        // On a processor without usable vector paths the report may already be the plain one, and
        // then there are no items to look for.
        for (const char* item : {"byte shuffles ", ", plane split ", ", filters ", ", level tables ", ", level shuffles ", ", samples "})
            EXPECT_NE(chosen.find(item), std::string::npos) << chosen;
    }
}

TEST(VectorPaths, SettingFromTheEnvironment) {
    const char* old = std::getenv("PIC_VECTORS");
    // Copied before the first setenv, which may invalidate the pointer from getenv. Afterwards old
    // only tells whether the variable was set.
    const std::string saved = old ? old : "";
    struct Case {
        const char* value;   // nullptr: unset
        bool plain;
    };
    // Only "0" asks for plain code; unset, empty and "1" leave the vector paths on.
    for (const Case& c : {Case{nullptr, false}, Case{"", false}, Case{"1", false}, Case{"0", true}}) {
        if (c.value) setenv("PIC_VECTORS", c.value, 1);
        else unsetenv("PIC_VECTORS");
        EXPECT_EQ(pc::plain_code_from_environment(), c.plain) << (c.value ? c.value : "unset");
    }
    // These values end the process, so each runs in a child and the parent's variable stays as the
    // loop above left it.
    for (const char* bad : {"2", "no", "00"})
        EXPECT_EXIT(
            {
                setenv("PIC_VECTORS", bad, 1);
                pc::plain_code_from_environment();
            },
            ::testing::ExitedWithCode(2), "PIC_VECTORS")
            << bad;
    if (old) setenv("PIC_VECTORS", saved.c_str(), 1);
    else unsetenv("PIC_VECTORS");
}

}  // namespace
