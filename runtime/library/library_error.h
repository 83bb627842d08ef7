// The error of a library operation, naming the library file and the place in it (a JSON pointer, or a line
// and column for text that is not JSON at all), and a small result type that carries a value or such an error.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace vr::library {

struct LibraryError {
    // The answers SetLibraryList gives for the two families of failure.
    static constexpr int kMissing = -2;  // missing or unreadable file
    static constexpr int kInvalid = -3;  // not a valid library

    int code = kInvalid;
    std::string file;  // the library as it was named
    std::string place;  // "/entries/3/controls/0/kind", "line 4, column 7", or "" for the whole file
    std::string message;

    // "file: place: message", leaving out what is empty.
    std::string text() const;
};

template <class T>
class Expected {
public:
    Expected(T value) : m_value(std::move(value)) {}
    Expected(LibraryError error) : m_error(std::move(error)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() { return *m_value; }
    const T& value() const { return *m_value; }
    T* operator->() { return &*m_value; }
    const T* operator->() const { return &*m_value; }
    const LibraryError& error() const { return m_error; }

private:
    std::optional<T> m_value;
    LibraryError m_error;
};

}  // namespace vr::library
