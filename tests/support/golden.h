// Pixel-for-pixel comparison of a frame with a stored PNG.
//
// PIC_UPDATE_GOLDEN=1 rewrites the stored PNG instead of comparing. On a
// mismatch the actual, expected and diff pictures go to
// <dump>/<suite>/<name>_{actual,expected,diff}.png, where <dump> is
// $PIC_GOLDEN_DUMP or else golden_dump/ in the folder the test program
// started in, and <suite> is the folder holding the golden folder (ui,
// bgi, ...). The diff shows differing pixels red over a darkened copy.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/display.h"

namespace prueba {

// Taken before main: tests move into scratch folders before comparing.
inline const std::filesystem::path& start_folder() {
    static const std::filesystem::path p = std::filesystem::current_path();
    return p;
}
inline const bool start_folder_taken = (start_folder(), true);

inline bool update_requested() {
    const char* e = std::getenv("PIC_UPDATE_GOLDEN");
    return e != nullptr && std::string(e) == "1";
}

inline std::filesystem::path dump_folder() {
    const char* e = std::getenv("PIC_GOLDEN_DUMP");
    return e != nullptr && *e != '\0' ? std::filesystem::path(e) : start_folder() / "golden_dump";
}

// Compares `actual` with the PNG `golden` (or rewrites it, see above).
// Empty when they match; otherwise what went wrong and where the dump is.
inline std::string compare(const pc::Frame& actual, const std::filesystem::path& golden) {
    namespace fs = std::filesystem;
    if (update_requested()) {
        std::error_code ec;
        fs::create_directories(golden.parent_path(), ec);
        return pc::write_png(golden.string(), actual) ? "" : "cannot write " + golden.string();
    }
    pc::Frame expected;
    if (!pc::read_png(golden.string(), &expected))
        return "no golden " + golden.string() + " (PIC_UPDATE_GOLDEN=1 makes it)";

    const bool same_size = actual.width == expected.width && actual.height == expected.height;
    size_t differ = 0;
    pc::Frame diff = actual;
    if (same_size) {
        for (size_t i = 0; i < actual.pixels.size(); ++i) {
            const bool d = actual.pixels[i] != expected.pixels[i];
            differ += d ? 1 : 0;
            diff.pixels[i] = d ? 0xFF0000u : (actual.pixels[i] >> 2) & 0x3F3F3Fu;
        }
        if (differ == 0) return "";
    }

    const fs::path dump = dump_folder() / golden.parent_path().parent_path().filename();
    std::error_code ec;
    fs::create_directories(dump, ec);
    const std::string base = (dump / golden.stem()).string();
    pc::write_png(base + "_actual.png", actual);
    pc::write_png(base + "_expected.png", expected);
    std::string why = golden.string() + ": ";
    if (same_size) {
        pc::write_png(base + "_diff.png", diff);
        why += std::to_string(differ) + " pixels differ";
    } else {
        fs::remove(base + "_diff.png", ec);   // from an earlier run, would mislead
        why += "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) + ", expected " +
               std::to_string(expected.width) + "x" + std::to_string(expected.height);
    }
    return why + "; see " + base + (same_size ? "_{actual,expected,diff}.png" : "_{actual,expected}.png");
}

// The same, as a test failure.
inline void expect_matches(const pc::Frame& actual, const std::filesystem::path& golden) {
    const std::string why = compare(actual, golden);
    if (!why.empty()) ADD_FAILURE() << why;
}

// With golden/<nombre_png> beside the test file `fuente` (its __FILE__).
inline void compara_golden(const pc::Frame& actual, const std::string& nombre_png, const char* fuente) {
    expect_matches(actual, std::filesystem::path(fuente).parent_path() / "golden" / nombre_png);
}

// The frame a script's "snap" line wrote.
inline pc::Frame lee_snap(const std::string& ruta) {
    pc::Frame f;
    EXPECT_TRUE(pc::read_png(ruta, &f)) << ruta;
    return f;
}

}  // namespace prueba
