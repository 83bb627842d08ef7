// The platform's arrays: 1-based. An unbounded array grows when an element past its upper bound is written,
// with fresh initial values in between; writing elements 1..n never truncates what lies beyond n. Reading
// outside 1..UpperBound raises the array-bounds run-time error, whether the array is const or not. A bounded
// array (`string ls[20]`: Array<std::string>::bounded(20)) holds exactly its elements and never grows.
//
// Because C++ cannot tell a read from a write of `a[i]`, the non-const subscript answers a Slot: assigning
// to it writes (and grows), converting it reads (and checks). Reach members with `a[i]->member` (a checked
// read), and pass an element by reference, or write one of its members, through `a[i].ref()` (a write).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/runtime_error.h"

namespace vr {

template <class T>
class Array {
public:
    class Slot;

    Array() = default;
    Array(std::initializer_list<T> init) : m_items(init) {}
    explicit Array(std::vector<T> items) : m_items(std::move(items)) {}
    // A bounded array of `size` initial values.
    static Array bounded(long size)
    {
        Array a;
        a.m_items.resize(static_cast<size_t>(size < 0 ? 0 : size));
        a.m_bounded = true;
        return a;
    }

    long upperBound() const { return static_cast<long>(m_items.size()); }
    bool empty() const { return m_items.empty(); }
    bool isBounded() const { return m_bounded; }

    // Read access; an index outside 1..upperBound() raises the run-time error.
    const T& operator[](long index) const { return at(index); }
    Slot operator[](long index) { return Slot(*this, index); }
    const T& at(long index) const
    {
        if (index < 1 || index > upperBound()) boundsError(index);
        return m_items[static_cast<size_t>(index - 1)];
    }
    T& at(long index)
    {
        if (index < 1 || index > upperBound()) boundsError(index);
        return m_items[static_cast<size_t>(index - 1)];
    }
    // Write access: an index past the end of an unbounded array grows it.
    T& grow(long index)
    {
        if (index < 1 || (m_bounded && index > upperBound())) boundsError(index);
        if (index > upperBound()) m_items.resize(static_cast<size_t>(index));
        return m_items[static_cast<size_t>(index - 1)];
    }

    void append(T v)
    {
        if (m_bounded) boundsError(upperBound() + 1);
        m_items.push_back(std::move(v));
    }
    // Empties an unbounded array; a bounded one gets its initial values back.
    void clear()
    {
        if (m_bounded) m_items.assign(m_items.size(), T{});
        else m_items.clear();
    }
    void resize(long n)
    {
        if (m_bounded) boundsError(n);
        m_items.resize(static_cast<size_t>(n < 0 ? 0 : n));
    }

    const std::vector<T>& items() const { return m_items; }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    bool operator==(const Array& other) const { return m_items == other.m_items; }

    // One element of a non-const array, by index: the element is reached only when the slot is used.
    class Slot {
    public:
        Slot(Array& a, long index) : m_array(a), m_index(index) {}
        Slot(const Slot&) = default;
        // Writing: grows an unbounded array.
        template <class U>
        Slot& operator=(U&& v)
        {
            m_array.grow(m_index) = std::forward<U>(v);
            return *this;
        }
        Slot& operator=(const Slot& other)
        {
            if (this != &other) m_array.grow(m_index) = other.get();
            return *this;
        }
        // Reading: checked.
        const T& get() const { return std::as_const(m_array).at(m_index); }
        operator const T&() const { return get(); }
        T* operator->() const { return &m_array.at(m_index); }
        // The element for writing (by-reference arguments, member assignments): grows.
        T& ref() const { return m_array.grow(m_index); }

        template <class U>
        friend bool operator==(const Slot& s, const U& v)
        {
            return s.get() == v;
        }

    private:
        Array& m_array;
        long m_index;
    };

private:
    [[noreturn]] static void boundsError(long index)
    {
        throw RuntimeError(ErrorCode::ArrayBounds, "Array boundary exceeded (index " + std::to_string(index) + ")");
    }
    std::vector<T> m_items;
    bool m_bounded = false;
};

}  // namespace vr
