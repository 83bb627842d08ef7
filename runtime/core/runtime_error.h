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
    // The place defaults to the statement that constructs the error (the builtins work where
    // std::source_location is missing from the standard library).
    RuntimeError(ErrorCode code, const std::string& text, const char* file = __builtin_FILE(), int line = __builtin_LINE())
        : std::runtime_error(text), m_number(static_cast<int>(code)), m_line(line), m_file(file)
    {
    }
    RuntimeError(int number, const std::string& text, const char* file = __builtin_FILE(), int line = __builtin_LINE())
        : std::runtime_error(text), m_number(number), m_line(line), m_file(file)
    {
    }

    int number() const { return m_number; }
    std::string text() const { return what(); }
    // Line and source file of the statement that raised the error.
    int line() const { return m_line; }
    const char* file() const { return m_file; }

    // Where the error happened, as the error object reports it; stamped by the innermost event or function
    // called through the runtime while the error passes through it.
    bool hasContext() const { return m_hasContext; }
    void setContext(std::string windowMenu, std::string object, std::string script)
    {
        m_windowMenu = std::move(windowMenu);
        m_object = std::move(object);
        m_script = std::move(script);
        m_hasContext = true;
    }
    const std::string& windowMenu() const { return m_windowMenu; }
    const std::string& object() const { return m_object; }
    const std::string& script() const { return m_script; }

private:
    int m_number;
    int m_line;
    const char* m_file;
    bool m_hasContext = false;
    std::string m_windowMenu;
    std::string m_object;
    std::string m_script;
};

[[noreturn]] inline void throwNullReference(const std::string& what = "Null object reference",
                                            const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    throw RuntimeError(ErrorCode::NullObjectReference, what, file, line);
}

}  // namespace vr
