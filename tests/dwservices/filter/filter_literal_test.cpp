// A value typed for a number column becomes the engine's literal, or is refused when it is no number a
// double holds: nothing typed ends the program.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "dwservices/filter/filter_values.h"

namespace {

TEST(FilterLiteral, ANumberColumnTakesOnlyANumberADoubleHolds)
{
    const struct {
        const char* text;
        std::optional<std::string> literal;
    } cases[] = {
        {"1.25", "1.25"}, {" -2 ", "(-2)"}, {"1e3", "1000"}, {"1e999", std::nullopt}, {"-1e999", std::nullopt},
        {"1,5", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(filtervalues::literal("number", c.text), c.literal) << c.text;
}

}  // namespace
