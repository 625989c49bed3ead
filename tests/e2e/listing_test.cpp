// A test program started on a desktop (an X server of the test's own):
// listing its tests opens no window and waits for nothing.
#include <gtest/gtest.h>

#include <string>

#include "run_program.h"
#include "tests/support/xvfb.h"

namespace {

TEST(TestPrograms, ListOnADesktopWithoutWaiting) {
    prueba::ServidorX x;
    if (x.display().empty()) GTEST_SKIP() << x.por_que();
    e2e::Carpeta dir("listing");
    e2e::Options o;
    o.timeout_s = 20;
    // PIC_DISPLAY empty: a window wherever there is a desktop.
    const auto r = e2e::run(PIC_UI_TESTS_EXE, {"--gtest_list_tests"}, dir.ruta().string(), "",
                            {{"DISPLAY", x.display()}, {"PIC_DISPLAY", ""}}, o);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(".\n  "), std::string::npos) << r.out;   // a suite and its first test
}

}  // namespace
