// A small program of the screen and keyboard layer alone, for the end-to-end tests of the
// terminal: it shows the codes of the keys it reads, edits lines, draws the palette, and
// ends in each of the ways a program can end.
//   term_demo keys      shows each key's code; "#" ends the line ("end") and numbers the
//                       next one; "q" ends with status 0
//   term_demo line [n]  reads lines of at most n characters, shows each; an empty one ends
//   term_demo colours   the 16 text colours on the 16 backgrounds; any key ends
//   term_demo fatal     a fatal stop (status 0)
//   term_demo error     the general error report (status 1)
//   term_demo progress  steps shown one after the other, then a pause; "slow" shown and
//                       a long task (4 s) before "done" and a key, which ends
#include "platform/terminal/line_input.h"
#include "platform/terminal/program_end.h"
#include "platform/terminal/screen.h"
#include "platform/terminal/terminal.h"
#include "platform/text/dos_errors.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

void normal(dos::screen& s) {
    s.text_background(dos::blue);
    s.text_color(dos::cyan);
}

// Waits until the test leaves a file of the given name in the folder it named, and at least
// the given time has passed: the test says when each step of a long task is over.
void wait_for_word(const std::string& dir, const char* name, std::chrono::nanoseconds at_least) {
    const auto start = std::chrono::steady_clock::now();
    const std::string path = dir + "/" + name;
    while (access(path.c_str(), F_OK) != 0 || std::chrono::steady_clock::now() - start < at_least)
        std::this_thread::sleep_for(std::chrono::milliseconds(2)); // the interval of polling
}

void highlight(dos::screen& s, const char* text) {
    s.text_background(dos::cyan);
    s.text_color(dos::blue);
    s.write(text);
    normal(s);
}

[[noreturn]] void run(dos::screen& s, dos::terminal& t, const std::string& mode, int arg,
                      const std::string& word) {
    normal(s);
    s.clr_scr();
    if (mode == "keys") {
        s.write("keys:\r\n1: ");
        for (int n = 2;;) {
            char c = t.read_key();
            if (c == 'q') {
                s.write("\r\nbye\r\n");
                dos::end_program(0);
            }
            if (c == '#') {
                s.write("end\r\n");
                s.write_int(n++);
                s.write(": ");
                continue;
            }
            s.write_int(static_cast<unsigned char>(c));
            s.write(' ');
        }
    }
    if (mode == "line") {
        for (;;) {
            s.write("> ");
            std::string line = dos::read_line(s, t, arg > 0 ? static_cast<std::size_t>(arg) : 126);
            if (line.empty()) dos::end_program(0);
            s.write("[");
            s.write(line);
            s.write("]\r\n");
        }
    }
    if (mode == "colours") {
        for (int bg = 0; bg < 16; ++bg) {
            for (int fg = 0; fg < 16; ++fg) {
                s.text_background(bg);
                s.text_color(fg);
                s.write("\xdb"); // a full block
                s.write(static_cast<char>("0123456789ABCDEF"[fg]));
            }
            normal(s);
            s.write("\r\n");
        }
        s.write("\xc9\xcd\xcd\xbb \x82t\x82 end");
        t.read_key();
        dos::end_program(0);
    }
    if (mode == "progress") {
        for (int step = 1; step <= 20; ++step) {
            s.go_to(1, 1);
            s.write("step ");
            s.write_int(step);
            s.show_progress();
        }
        // A pause of at least a frame, so that the show after it is not put off; then a
        // long task, over when the test says.
        wait_for_word(word, "slow", std::chrono::nanoseconds(dos::screen::show_frame_ns));
        s.write("\r\nslow");
        s.show_progress();
        wait_for_word(word, "done", std::chrono::nanoseconds(0));
        s.write("\r\ndone");
        t.read_key();
        dos::end_program(0);
    }
    if (mode == "fatal") {
        s.go_to(1, 6);
        s.write("Something is wrong. Terminating.\r\n");
        highlight(s, " Can't get here from there! ");
        dos::end_program(0);
    }
    if (mode == "error") {
        s.write("Saving");
        dos::io_error(s, dos::err::access_denied, 0x0520);
    }
    dos::end_program(2);
}

} // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "keys";
    int arg = argc > 2 ? std::atoi(argv[2]) : 0;
    const std::string word = argc > 2 ? argv[2] : "";
    dos::screen s;
    std::unique_ptr<dos::terminal> t;
    int status = 0;
    try {
        t = dos::terminal::open(s);
        run(s, *t, mode, arg, word);
    } catch (const dos::program_exit& e) {
        status = e.status;
    }
    return status;
}
