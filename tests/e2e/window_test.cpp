// A program in a real window on a virtual X server of the test's own,
// started from no terminal at all: the mode prompt appears in the window,
// '1' typed into the window starts the picture, a key ends the program.
// What the window shows is read back from the X server.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "platform/frame_scale.h"
#include "platform/text_output.h"
#include "platform/vga.h"
#include "run_program.h"
#include "tests/support/xvfb.h"

namespace {

const std::string kConv = PIC_PICCONV_EXE;
const std::string kView = PIC_PICVIEW_EXE;
// The display of the test's X server (Window::SetUp).
std::string g_display;

// Returns what the command wrote on standard output, or an empty string if popen fails. The exit
// status is dropped, so callers judge by the text alone.
std::string shell(const std::string& cmd) {
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        // Appending by count keeps zero bytes, which the binary xwd dump contains.
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

bool have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

// A process started with posix_spawn, ended by its id if still there.
struct Child {
    // -1 means there is no process to end: nothing was started, the start failed, or wait_exit
    // already collected it.
    pid_t pid = -1;
    ~Child() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
    // Exit status within `seconds`, or -1.
    int wait_exit(int seconds) {
        // Twenty polls of 50 ms make one second, so wait_exit(10) gives up after 200 polls.
        for (int i = 0; i < seconds * 20; ++i) {
            int st = 0;
            if (::waitpid(pid, &st, WNOHANG) == pid) {
                // The id is free for reuse once waitpid has collected it, so the destructor must
                // not signal it.
                pid = -1;
                // Death by a signal is reported as the shell does, for example 139 for signal 11,
                // and so never looks like the -1 of a process still running.
                return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
};

// Returns the new process id, or -1 if the start failed. argv[0] must be a path, because
// posix_spawn does not search PATH, and the child gets exactly `env`, with nothing inherited.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& cwd,
            const std::string& out) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);   // no terminal, no keys
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    // File actions run in the order they were added, so a relative `out` is opened from the
    // caller's folder, before this change of folder.
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
    std::vector<char*> a, e;
    for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    for (const auto& s : env) e.push_back(const_cast<char*>(s.c_str()));
    e.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0].c_str(), &fa, nullptr, a.data(), e.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

std::vector<std::string> window_environment() {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string kv = *e;
        if ((kv.rfind("PIC_", 0) == 0 && kv.rfind("PIC_VECTORS=", 0) != 0) || kv.rfind("DISPLAY=", 0) == 0 || kv.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
            kv.rfind("LSAN_OPTIONS=", 0) == 0)
            continue;
        env.push_back(kv);
    }
    // Scale 1, and no mouse driver: no pointer over the picture.
    for (const char* kv : {"PIC_DISPLAY=window", "PIC_SCALE=1", "PIC_MOUSE=0"}) env.push_back(kv);
    env.push_back(std::string("DISPLAY=") + g_display);
    env.push_back(std::string("LSAN_OPTIONS=suppressions=") + PIC_SOURCE_DIR + "/tests/e2e/desktop_leaks.supp");
    return env;
}

// The window's pixels as the X server holds them (xwd's dump format: a
// big-endian header, then the pixels in the server's byte order).
pc::Frame grab(const std::string& window) {
    pc::Frame f;
    const std::string d = shell(std::string("DISPLAY=") + g_display + " xwd -silent -id " + window + " 2>/dev/null");
    auto u32 = [&](size_t i) {
        const auto* p = reinterpret_cast<const unsigned char*>(d.data()) + 4 * i;
        return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
    };
    if (d.size() < 100) return f;
    const uint32_t header = u32(0), w = u32(4), h = u32(5), order = u32(7), bpp = u32(11), line = u32(12), ncolors = u32(19);
    const size_t start = header + 12 * size_t{ncolors};
    if (bpp != 32 || w > 4096 || h > 4096 || d.size() < start + size_t{line} * h) return f;
    f.width = static_cast<int>(w);
    f.height = static_cast<int>(h);
    f.pixels.resize(size_t{w} * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(d.data()) + start + size_t{y} * line + 4 * size_t{x};
            const uint32_t v = order == 0 ? (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0])
                                          : (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]);
            f.pixels[size_t{y} * w + x] = v & 0xFFFFFF;
        }
    return f;
}

// Polls the window until it shows `want` (the X server draws a little
// after the program asked); the last grab otherwise.
pc::Frame wait_for(const std::string& window, const pc::Frame& want) {
    pc::Frame got;
    // About 5 s of pauses at most. On a timeout the caller still gets a frame, and differing()
    // tells how far off it was.
    for (int i = 0; i < 100; ++i) {
        got = grab(window);
        if (got.width == want.width && got.height == want.height && got.pixels == want.pixels) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return got;
}

// The 640 x 480 window of a text screen holding what the program wrote.
pc::Frame text_window(const std::string& written) {
    // The text goes through the same Vga, TextOutput and draw_screen code from the platform
    // headers, so the comparison needs no stored image.
    pc::Vga vga;
    vga.set_mode(pc::VideoMode::Text80x25);
    {
        pc::TextOutput out(vga);
        out.write(written.data(), written.size());
    }
    pc::Frame f;
    f.width = 640;
    f.height = 480;
    f.pixels.assign(640 * 480, 0);
    pc::draw_screen(vga, {}, pc::layout_for(vga.mode(), 640, 480), f.pixels.data(), 640, 640, 480);
    return f;
}

// Frames of different sizes give the largest size_t, never 0, so the empty frame of a failed grab
// cannot pass for a match.
size_t differing(const pc::Frame& a, const pc::Frame& b) {
    if (a.width != b.width || a.height != b.height) return ~size_t{0};
    size_t n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n;
}

class Window : public testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "xwd"})
            if (!have(tool)) GTEST_SKIP() << tool << " not installed (scripts/deps.sh)";
        server_ = std::make_unique<prueba::ServidorX>("1024x768x24");
        if (server_->display().empty()) GTEST_SKIP() << server_->por_que();
        g_display = server_->display();
    }
    void TearDown() override { server_.reset(); }

    std::unique_ptr<prueba::ServidorX> server_;
};

// The program's window, once it shows something.
std::string window_of(pid_t pid) {
    std::string window;
    for (int i = 0; i < 200 && window.empty(); ++i) {
        window = shell(std::string("DISPLAY=") + g_display + " xdotool search --onlyvisible --pid " + std::to_string(pid) +
                       " 2>/dev/null | head -1 | tr -d '\\n'");
        if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return window;
}

int type_into(const std::string& window, const std::string& key) {
    return std::system((std::string("DISPLAY=") + g_display + " xdotool windowfocus --sync " + window + " key " + key).c_str());
}

// One test, so that one X server serves every run.
void failure_message_stays_until_a_key();
void prompt_and_picture_without_a_terminal();
void help_and_scripts_open_no_window();

TEST_F(Window, StartedWithoutATerminal) {
    {
        SCOPED_TRACE("prompt and picture");
        prompt_and_picture_without_a_terminal();
    }
    {
        SCOPED_TRACE("a failure message");
        failure_message_stays_until_a_key();
    }
    {
        SCOPED_TRACE("help, version and --no-show");
        help_and_scripts_open_no_window();
    }
}

// Each ends at once with its text on standard output: a window would wait
// for a key before it let the text go.
void help_and_scripts_open_no_window() {
    e2e::Carpeta dir("window_none");
    const std::string tga = std::string(PIC_SOURCE_DIR) + "/data/samples/carta.tga";
    const std::vector<std::vector<std::string>> runs = {
        {kView, "--help"}, {kView, "--version"}, {kConv, "--help"}, {kConv, "--no-show", tga, "c.png"}};
    for (const auto& args : runs) {
        Child run;
        run.pid = spawn(args, window_environment(), dir.ruta().string(), dir.ruta("out.txt"));
        ASSERT_GT(run.pid, 0);
        EXPECT_EQ(run.wait_exit(20), 0) << args[1];
    }
    EXPECT_TRUE(e2e::exists(dir.ruta("c.png")));
}

// Asks for a picture that was never put in the scratch folder, and checks that the message stays
// on the window until a key is pressed.
void failure_message_stays_until_a_key() {
    // Declared before `view`, so that the child is ended before the folder object is destroyed.
    e2e::Carpeta dir("window_fail");
    Child view;
    view.pid = spawn({kView, "missing.vev"}, window_environment(), dir.ruta().string(), dir.ruta("out.txt"));
    ASSERT_GT(view.pid, 0);
    const std::string window = window_of(view.pid);
    ASSERT_FALSE(window.empty()) << "no window";
    const pc::Frame prompt = text_window(e2e::read_file(dir.ruta("out.txt")));
    ASSERT_EQ(differing(wait_for(window, prompt), prompt), 0u);
    // Marks where the prompt ends in the output file; what lies beyond this size is the failure
    // message.
    const size_t before = e2e::read_file(dir.ruta("out.txt")).size();
    ASSERT_EQ(type_into(window, "1"), 0);
    // Back in text mode the screen holds only what came after the prompt.
    std::string message;
    // Waits for a newline, since the file may be read while the message is still missing.
    for (int i = 0; i < 100 && message.find('\n') == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        message = e2e::read_file(dir.ruta("out.txt")).substr(before);
    }
    ASSERT_FALSE(message.empty());
    const pc::Frame shown = text_window(message);
    EXPECT_EQ(differing(wait_for(window, shown), shown), 0u) << "the message is not in the window";
    // Here -1 is the wanted answer: the process is still running one second later.
    EXPECT_EQ(view.wait_exit(1), -1) << "the window went before the message could be read";
    ASSERT_EQ(type_into(window, "space"), 0);
    const int status = view.wait_exit(10);
    // Two checks are needed, as -1 is also different from 0: the program must end by itself, and
    // with a failure status.
    EXPECT_NE(status, 0);
    EXPECT_NE(status, -1);
}

void prompt_and_picture_without_a_terminal() {
    e2e::Carpeta dir("window");
    for (const char* f : {"icons.zph", "GRADAC.COL"})
        e2e::write_file(dir.ruta(f), e2e::read_file(std::string(PIC_SOURCE_DIR) + "/data/" + f));
    ASSERT_EQ(e2e::run(kConv, {std::string(PIC_SOURCE_DIR) + "/data/samples/paisaje.tga", "p.vev"}, dir.ruta().string(), "1 ").status, 0);
    // What the picture looks like, from a headless run.
    ASSERT_EQ(e2e::run(kView, {"p.vev"}, dir.ruta().string(), "1 ", {{"PIC_SNAPSHOT", dir.ruta("want.png")}, {"PIC_MOUSE", "0"}}).status, 0);
    pc::Frame picture;
    ASSERT_TRUE(pc::read_png(dir.ruta("want.png"), &picture));

    Child view;
    view.pid = spawn({kView, "p.vev"}, window_environment(), dir.ruta().string(), dir.ruta("out.txt"));
    ASSERT_GT(view.pid, 0);
    const std::string window = window_of(view.pid);
    ASSERT_FALSE(window.empty()) << "no window";
    EXPECT_EQ(shell("DISPLAY=" + g_display + " xdotool getwindowname " + window + " | tr -d '\\n'"), "picview");

    // The prompt, as the program wrote it on standard output.
    const pc::Frame prompt = text_window(e2e::read_file(dir.ruta("out.txt")));
    EXPECT_EQ(differing(wait_for(window, prompt), prompt), 0u) << "the prompt is not in the window";

    ASSERT_EQ(type_into(window, "1"), 0);
    EXPECT_EQ(differing(wait_for(window, picture), picture), 0u) << "the picture is not in the window";
    ASSERT_EQ(type_into(window, "space"), 0);
    EXPECT_EQ(view.wait_exit(10), 0);
}

}  // namespace
