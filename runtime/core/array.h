// The platform's arrays: 1-based and unbounded. Writing past the upper bound grows the array with fresh
// initial values; writing elements 1..n never truncates what lies beyond n; reading outside 1..UpperBound
// raises the array-bounds run-time error.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/core/runtime_error.h"

namespace vr {

template <class T>
class Array {
public:
    Array() = default;
    Array(std::initializer_list<T> init) : m_items(init) {}
    explicit Array(std::vector<T> items) : m_items(std::move(items)) {}

    long upperBound() const { return static_cast<long>(m_items.size()); }
    bool empty() const { return m_items.empty(); }

    // Read access; index outside 1..upperBound() raises the run-time error.
    const T& operator[](long index) const
    {
        if (index < 1 || index > upperBound()) boundsError(index);
        return m_items[static_cast<size_t>(index - 1)];
    }
    // Write access; an index past the end grows the array.
    T& operator[](long index)
    {
        if (index < 1) boundsError(index);
        if (index > upperBound()) m_items.resize(static_cast<size_t>(index));
        return m_items[static_cast<size_t>(index - 1)];
    }
    T& at(long index) { return (*this)[index]; }
    const T& at(long index) const { return (*this)[index]; }

    void append(T v) { m_items.push_back(std::move(v)); }
    void clear() { m_items.clear(); }
    void resize(long n) { m_items.resize(static_cast<size_t>(n < 0 ? 0 : n)); }

    const std::vector<T>& items() const { return m_items; }
    std::vector<T>& items() { return m_items; }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    bool operator==(const Array&) const = default;

private:
    [[noreturn]] static void boundsError(long index)
    {
        throw RuntimeError(ErrorCode::ArrayBounds, "Array boundary exceeded (index " + std::to_string(index) + ")");
    }
    std::vector<T> m_items;
};

}  // namespace vr
