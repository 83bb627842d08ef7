// The value model of DataPane expressions: the few types an expression can have, one scalar value, and the
// column-shaped batch that the evaluator passes between the nodes of a bound expression.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vr::dp {

// Every integer, real and decimal column reads as Number (double); Date holds a day number, Time
// microseconds of the day and DateTime total microseconds, so that comparisons are integer comparisons.
enum class XType : uint8_t { Boolean, Number, String, Date, Time, DateTime, Any };

const char* xtypeName(XType t);

struct Scalar {
    XType type = XType::Any;
    bool null = true;
    bool b = false;
    double num = 0;
    int64_t i = 0;  // date, time, datetime
    std::string str;

    static Scalar nullOf(XType t)
    {
        Scalar s;
        s.type = t;
        return s;
    }
    static Scalar ofBool(bool v)
    {
        Scalar s;
        s.type = XType::Boolean, s.null = false, s.b = v;
        return s;
    }
    static Scalar ofNumber(double v)
    {
        Scalar s;
        s.type = XType::Number, s.null = false, s.num = v;
        return s;
    }
    static Scalar ofString(std::string v)
    {
        Scalar s;
        s.type = XType::String, s.null = false, s.str = std::move(v);
        return s;
    }
    static Scalar ofInt(XType t, int64_t v)
    {
        Scalar s;
        s.type = t, s.null = false, s.i = v;
        return s;
    }
};

// What one operation (a Filter, Find, Sort or Evaluate, with every expression it runs) may spend in the
// functions it calls: a step of Match, a byte of a string built. Per-call caps do not bound an operation
// over many rows; this does, and an operation that runs out stops with an error and changes nothing.
struct WorkBudget {
    // Under the sanitizers a step costs some fifty times as much, and with the fuzzer's coverage hooks on
    // every comparison several times that again, while a test or fuzz run gives each input a few seconds on
    // a shared machine: there an operation may do a tenth, or a two-hundredth, of the work (kDivisor), so
    // that the largest one ends within a fifth, or a twentieth, of a second on a core of its own.
#if defined(__has_feature)
#if __has_feature(coverage_sanitizer)
    static constexpr long long kDivisor = 200;
#elif __has_feature(address_sanitizer) || defined(__SANITIZE_ADDRESS__)
    static constexpr long long kDivisor = 10;
#else
    static constexpr long long kDivisor = 1;
#endif
#elif defined(__SANITIZE_ADDRESS__)
    static constexpr long long kDivisor = 10;
#else
    static constexpr long long kDivisor = 1;
#endif
    static constexpr long long kPerOperation = 200'000'000 / kDivisor;
    long long remaining = kPerOperation;

    // False once the operation has spent more than its budget.
    bool spend(long long units)
    {
        remaining -= units;
        return remaining >= 0;
    }
    bool exhausted() const { return remaining < 0; }
};

// Order of two values of one type (NULL first); 0 when equal. Dates against datetimes compare by time.
int compareScalars(const Scalar& a, const Scalar& b);

// The value as Evaluate answers it: numbers as String(number) writes them, booleans "true"/"false",
// dates "yyyy-mm-dd", times "hh:mm:ss", NULL as "".
std::string scalarText(const Scalar& s);

// Values of one expression node for a batch of rows. Strings are views: into the row storage for column
// reads, into `owned` (one slot per position, reallocated only by prepare()) for computed strings.
struct ColumnVector {
    static constexpr size_t kBatch = 1024;

    XType type = XType::Any;
    size_t size = 0;
    std::vector<double> num;
    std::vector<int64_t> i;
    std::vector<uint8_t> b;
    std::vector<std::string_view> str;
    std::vector<uint8_t> null;  // 1 = NULL
    std::vector<std::string> owned;

    // Sizes the arrays the type uses for at least `n` (at most kBatch) positions; views into `owned`
    // from an earlier batch are invalid afterwards.
    void prepare(XType t, size_t n);
    void setString(size_t k, std::string value)
    {
        owned[k] = std::move(value);
        str[k] = owned[k];
    }
    void set(size_t k, const Scalar& s);
    Scalar get(size_t k) const;
};

}  // namespace vr::dp
