// What the test's child programs say on their output, and how they wait for the test: a line a step, and
// the end of their input as the word to go on.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

namespace vr::test {

inline void say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Until the test closes this program's input.
inline void waitForTheEnd()
{
    char c;
    while (::read(STDIN_FILENO, &c, 1) != 0) {
    }
}

}  // namespace vr::test
