// Run-time errors of scripts. Any code of the runtime or the framework throws one of these where the
// platform raises a run-time error; the event-dispatch boundary catches it and routes it to the
// application's system-error event.
#pragma once

#include <stdexcept>
#include <string>

namespace vr {

// Error numbers the framework relies on (the application's system-error text shows them).
enum class ErrorCode : int {
    NullObjectReference = 502,
    MissingParent = 543,
    ArrayBounds = 504,
    DivisionByZero = 509,
    Overflow = 510,
    CreateFailed = 60,
    BadArgument = 0,
};

class RuntimeError : public std::runtime_error {
public:
    RuntimeError(ErrorCode code, const std::string& text)
        : std::runtime_error(text), m_number(static_cast<int>(code)) {}
    RuntimeError(int number, const std::string& text) : std::runtime_error(text), m_number(number) {}

    int number() const { return m_number; }
    std::string text() const { return what(); }

private:
    int m_number;
};

[[noreturn]] inline void throwNullReference(const std::string& what = "Null object reference")
{
    throw RuntimeError(ErrorCode::NullObjectReference, what);
}

}  // namespace vr
