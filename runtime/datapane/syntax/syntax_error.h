// The error of a DataPane syntax text, Modify text or Describe request: where it is and what is wrong.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vr::dp {

struct SyntaxError {
    std::size_t line = 0;    // 1-based
    std::size_t column = 0;  // 1-based, in bytes
    std::string message;

    // "Line n Column m: message"
    std::string text() const;

    // Builds an error at a byte offset of a text (lines counted by LF).
    static SyntaxError at(std::string_view text, std::size_t offset, std::string message);
};

}  // namespace vr::dp
