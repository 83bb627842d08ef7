// The runtime's one conversion of numbers to and from text: printf's and strtod's forms in the C locale,
// with what strtod does at the edges (a prefix, blanks, a sign, a magnitude no double holds).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "runtime/core/number_text.h"

namespace {

TEST(NumberText, ReadsTheNumberAtTheStartAsStrtodDoesInTheCLocale)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* text;
        double value;
        size_t used;
    } cases[] = {
        {"1.5", 1.5, 3},        {"  -2.25e1x", -22.5, 9}, {"+.5", 0.5, 3},  {"7.", 7, 2},
        {"1,5", 1, 1},          {"1e", 1, 1},             {"", 0, 0},       {"abc", 0, 0},
        {"-", 0, 0},            {"+-1", 0, 0},            {"1e999", inf, 5}, {"-1e999", -inf, 6},
        {"0.0000001e-400", 0, 14}, {"123456789012345678901234567890e-400", 0, 35},
        {"0.01e311", inf, 8},
    };
    for (const auto& c : cases) {
        size_t used = 99;
        const double v = vr::numtext::read(c.text, &used);
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(used, c.used) << c.text;
    }
}

TEST(NumberText, WritesPrintfsFormsInTheCLocale)
{
    EXPECT_EQ(vr::numtext::scientific(2.567, 14), "2.56700000000000e+00");
    EXPECT_EQ(vr::numtext::scientific(-1e-300, 2), "-1.00e-300");
    EXPECT_EQ(vr::numtext::general(0.1, 15), "0.1");
    EXPECT_EQ(vr::numtext::general(1234567.0, 3), "1.23e+06");
    EXPECT_EQ(vr::numtext::fixed(2.5, 2), "2.50");
    EXPECT_EQ(vr::numtext::fixed(-0.125, 0), "-0");
    EXPECT_EQ(vr::numtext::fixed(1e300, 18).size(), 301u + 19u);
    EXPECT_EQ(vr::numtext::shortest(0.1), "0.1");
    EXPECT_EQ(vr::numtext::general(std::numeric_limits<double>::infinity(), 15), "inf");
    EXPECT_EQ(vr::numtext::fixed(-std::numeric_limits<double>::infinity(), 2), "-inf");
}

}  // namespace
