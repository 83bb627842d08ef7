// The platform's value model: the typed scalar values, blobs, and `Value`, the variant that plays the
// platform's `any` (every type, NULL, or unset). Typed code uses the plain C++ types or Nullable<T>; a
// Value is used where a type is only known at run time (calls by name, DataPane cells, `any` arguments).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <variant>

#include "runtime/core/datetime.h"
#include "runtime/core/decimal.h"
#include "runtime/core/nullable.h"
#include "runtime/core/ref.h"

namespace vr {

// A counted byte sequence, distinct from a string.
struct Blob {
    std::string bytes;
    bool operator==(const Blob&) const = default;
    auto operator<=>(const Blob&) const = default;
};

// A copy of a C++ value that has no type of its own in an `any` (an array, a structure), so that it travels
// whole through calls by name. Immutable once made: a by-reference parameter is written back as a new box.
class BoxedValue {
public:
    virtual ~BoxedValue() = default;
    virtual const std::type_info& type() const = 0;
    // "array" or "structure", as ClassName of the `any` answers.
    virtual const char* kindName() const = 0;
    template <class T>
    const T* get() const;
};

template <class T>
class Array;

namespace detail {
template <class T>
struct IsArrayType : std::false_type {};
template <class T>
struct IsArrayType<Array<T>> : std::true_type {};
template <class T>
class BoxedOf final : public BoxedValue {
public:
    explicit BoxedOf(T v) : value(std::move(v)) {}
    const std::type_info& type() const override { return typeid(T); }
    const char* kindName() const override { return IsArrayType<T>::value ? "array" : "structure"; }
    T value;
};
}  // namespace detail

template <class T>
const T* BoxedValue::get() const
{
    if (type() != typeid(T)) return nullptr;
    return &static_cast<const detail::BoxedOf<T>*>(this)->value;
}

enum class ValueType : uint8_t {
    Unset,  // an `any` that was never assigned
    Integer,  // int16
    UInt,  // uint16
    Long,  // int32
    ULong,  // uint32
    LongLong,  // int64 (file sizes, counters that must not wrap)
    Real,  // float
    Double,
    Decimal,
    String,
    Boolean,
    Char,
    Date,
    Time,
    DateTime,
    Blob,
    Object,
    Boxed,  // an array or structure (BoxedValue)
};

// Lower-case type name as `ClassName(any)` answers it: "integer", "long", "string", ...
const char* typeName(ValueType t);

class Value {
public:
    using Payload = std::variant<std::monostate, int16_t, uint16_t, int32_t, uint32_t, int64_t, float, double,
                                 Decimal, std::string, bool, char, Date, Time, DateTime, Blob, Ref<Object>,
                                 std::shared_ptr<const BoxedValue>>;

    Value() = default;  // unset
    Value(int16_t v) : m_type(ValueType::Integer), m_payload(v) {}
    Value(uint16_t v) : m_type(ValueType::UInt), m_payload(v) {}
    Value(int32_t v) : m_type(ValueType::Long), m_payload(v) {}
    Value(uint32_t v) : m_type(ValueType::ULong), m_payload(v) {}
    Value(int64_t v) : m_type(ValueType::LongLong), m_payload(v) {}
    Value(float v) : m_type(ValueType::Real), m_payload(v) {}
    Value(double v) : m_type(ValueType::Double), m_payload(v) {}
    Value(const Decimal& v) : m_type(ValueType::Decimal), m_payload(v) {}
    Value(std::string v) : m_type(ValueType::String), m_payload(std::move(v)) {}
    Value(const char* v) : m_type(ValueType::String), m_payload(std::string(v)) {}
    Value(bool v) : m_type(ValueType::Boolean), m_payload(v) {}
    Value(char v) : m_type(ValueType::Char), m_payload(v) {}
    Value(const Date& v) : m_type(ValueType::Date), m_payload(v) {}
    Value(const Time& v) : m_type(ValueType::Time), m_payload(v) {}
    Value(const DateTime& v) : m_type(ValueType::DateTime), m_payload(v) {}
    Value(Blob v) : m_type(ValueType::Blob), m_payload(std::move(v)) {}
    template <class T>
    Value(const Ref<T>& r) : m_type(ValueType::Object), m_payload(Ref<Object>(r))
    {
    }
    Value(std::shared_ptr<const BoxedValue> v) : m_type(ValueType::Boxed), m_payload(std::move(v)) {}
    // A nullable enumeration is held as a long, like a plain one passed through toValue().
    template <class T>
    Value(const Nullable<T>& v) : Value(plainOf(v.value()))
    {
        if (v.isNull()) m_null = true;
    }

    // A NULL of the given type (NULL of an `any` answer is nullOf(ValueType::Unset)).
    static Value nullOf(ValueType t);

    ValueType type() const { return m_type; }
    bool isNull() const { return m_null || m_type == ValueType::Unset; }
    bool isUnset() const { return m_type == ValueType::Unset && !m_null; }
    bool isNumeric() const;
    void setNull() { m_null = true; }

    // Typed access by conversion between the numeric types (truncating toward zero), or failure:
    // these raise no error; callers test isNull()/type() first where the type matters.
    double toDouble() const;
    int64_t toInt64() const;
    Decimal toDecimal() const;
    bool toBool() const;
    // Text of the value ("" for NULL or unset), in the fixed forms of String(any), except that a real or
    // double shows every digit needed to read it back exactly (0.1 + 0.2 gives "0.30000000000000004"),
    // where the built-in String() shows 15 significant digits ("0.3"). Never an exponent.
    std::string toString() const;

    template <class T>
    const T* getIf() const
    {
        return std::get_if<T>(&m_payload);
    }
    const Payload& payload() const { return m_payload; }
    Ref<Object> toObject() const;
    // The array or structure held, or null (another type, or a box of another C++ type).
    const BoxedValue* boxed() const;

    // Equality of values: numeric values of different types compare by value; NULL equals nothing.
    Boolean equals(const Value& other) const;
    // Identity of representation, NULL included (for tests and change detection).
    bool identical(const Value& other) const;

private:
    template <class T>
    static decltype(auto) plainOf(const T& v)
    {
        if constexpr (std::is_enum_v<T>) return static_cast<int32_t>(v);
        else return (v);
    }

    ValueType m_type = ValueType::Unset;
    bool m_null = false;
    Payload m_payload;
};

}  // namespace vr
