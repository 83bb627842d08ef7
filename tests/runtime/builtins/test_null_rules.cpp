// The NULL rules of scripts as one table (concatenation, arithmetic, comparison, NOT, AND, OR, the text
// built-ins, conditions), initial values, and the platform's enumerations with out-of-range values.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <type_traits>

#include "runtime/builtins/calendar.h"
#include "runtime/builtins/convert.h"
#include "runtime/builtins/platform_enums.h"
#include "runtime/builtins/text.h"
#include "runtime/core/array.h"
#include "runtime/core/object.h"
#include "runtime/core/value_convert.h"

using namespace vr;

namespace {

// The three answers a script can get from a condition.
enum class Tri { True, False, Null };

// Turns a Boolean into a plain enum, so that EXPECT_EQ can match an expected NULL like any other
// answer. Compared as script values, NULL = NULL would itself be NULL, as the table below shows.
Tri tri(const Boolean& b)
{
    // NULL is asked for first, so value() is read only from a Boolean that is TRUE or FALSE.
    if (b.isNull()) return Tri::Null;
    return b.value() ? Tri::True : Tri::False;
}

}  // namespace

// Each row holds a condition as a lambda, run in the loop at the end and folded by tri(). Rows
// that wrap isNull() in a Boolean can only answer TRUE or FALSE; rows that return a comparison or
// a logical operator directly can also answer NULL, which is what many of them expect.
TEST(NullRules, TableOfTheRulesScriptsRelyOn)
{
    // An empty text and a NULL text are kept as two operands because the rules part them:
    // Len(empty) = 0 is TRUE, Len(noText) = 0 is NULL.
    const Nullable<std::string> text = std::string("abc"), empty = std::string(), noText = null;
    const Nullable<int32_t> five = 5, one = 1, noNumber = null;
    const Boolean T = true, F = false, N = null;

    // The lambdas capture the operands above by reference, so the rows must not outlive this
    // test's locals.
    struct Row {
        const char* rule;
        std::function<Boolean()> condition;
        Tri expected;
    };
    // AND and OR give NULL only where the other side does not settle the answer: FALSE settles an
    // AND and TRUE an OR, whatever the NULL might have been. In the NULL / 0 row the NULL operand
    // has to win before the zero divisor can raise an error. In the last row the first three bytes
    // tie and 233 meets 63, the code of '?'; compared as signed chars, 233 would be -23 and sort
    // before it.
    const Row rows[] = {
        {"text + NULL is NULL", [&] { return Boolean((text + noText).isNull()); }, Tri::True},
        {"NULL + text is NULL", [&] { return Boolean((noText + std::string("x")).isNull()); }, Tri::True},
        {"text + text", [&] { return (text + std::string("d")) == std::string("abcd"); }, Tri::True},
        {"number + NULL is NULL", [&] { return Boolean((five + noNumber).isNull()); }, Tri::True},
        {"NULL * 2 is NULL", [&] { return Boolean((noNumber * 2).isNull()); }, Tri::True},
        {"NULL / 0 is NULL, no error", [&] { return Boolean((noNumber / 0).isNull()); }, Tri::True},
        {"NULL = NULL", [&] { return noNumber == noNumber; }, Tri::Null},
        {"5 = NULL", [&] { return five == noNumber; }, Tri::Null},
        {"NULL <> 1 (lets NULL pass a test 'not 1')", [&] { return noNumber != 1; }, Tri::Null},
        {"NULL < 0", [&] { return noNumber < 0; }, Tri::Null},
        {"0 > NULL, plain value on the left", [&] { return 0 > noNumber; }, Tri::Null},
        {"1 = 1, plain value on the left", [&] { return 1 == one; }, Tri::True},
        {"NOT NULL", [&] { return !N; }, Tri::Null},
        {"NOT (5 = NULL)", [&] { return !(five == noNumber); }, Tri::Null},
        {"NULL AND FALSE", [&] { return N && F; }, Tri::False},
        {"NULL AND TRUE", [&] { return N && T; }, Tri::Null},
        {"NULL OR TRUE", [&] { return N || T; }, Tri::True},
        {"NULL OR FALSE", [&] { return N || F; }, Tri::Null},
        {"Len(NULL) = 0 (a NULL text is not empty)", [&] { return Len(noText) == 0L; }, Tri::Null},
        {"Len(NULL) > 0", [&] { return Len(noText) > 0L; }, Tri::Null},
        {"Len('') = 0", [&] { return Len(empty) == 0L; }, Tri::True},
        {"String(NULL) is NULL", [&] { return Boolean(String(noNumber).isNull()); }, Tri::True},
        {"String(NULL, format) is NULL", [&] { return Boolean(String(Nullable<double>(null), "###").isNull()); }, Tri::True},
        {"String(any NULL) is NULL", [&] { return Boolean(String(Value::nullOf(ValueType::Long)).isNull()); }, Tri::True},
        {"Upper(NULL) is NULL", [&] { return Boolean(Upper(noText).isNull()); }, Tri::True},
        {"Pos(text, NULL) is NULL", [&] { return Boolean(Pos(text, noText).isNull()); }, Tri::True},
        {"Mid(text, NULL) is NULL", [&] { return Boolean(Mid(text, Nullable<long>(null)).isNull()); }, Tri::True},
        {"Date(NULL) is NULL", [&] { return Boolean(ToDate(noText).isNull()); }, Tri::True},
        {"IsDate(NULL) is FALSE", [&] { return Boolean(IsDate(noText)); }, Tri::False},
        {"IsNumber(NULL) is FALSE", [&] { return Boolean(IsNumber(noText)); }, Tri::False},
        {"text order is byte order: code 233 sorts after '?'", [&] { return text + std::string("\xE9") > std::string("abc?"); }, Tri::True},
    };
    for (const Row& row : rows) EXPECT_EQ(tri(row.condition()), row.expected) << row.rule;

    // An `if` whose condition is NULL takes the else branch, and so does its negation.
    EXPECT_FALSE(isTrue(N));
    // The negation of NULL is NULL again, so negating a condition does not send a NULL to the
    // other branch.
    EXPECT_FALSE(isTrue(!N));
    // With a NULL operand neither = nor <> passes, so code that tests both still needs a case for
    // NULL.
    EXPECT_FALSE(isTrue(five == noNumber) || isTrue(five != noNumber));
}

// Overloaded && and || are ordinary function calls and evaluate both operands, whereas the
// built-in ones stop once the left side decides. Scripts may count on the side effects of the
// right operand, so the operators must stay overloads on Boolean.
TEST(NullRules, BothSidesOfAndAndOrAreEvaluated)
{
    int evaluated = 0;
    // Returning Boolean rather than bool is what selects the overloaded operators; with bool the
    // built-in ones would skip the right side of the first two expressions.
    auto side = [&evaluated](Boolean b) {
        ++evaluated;
        return b;
    };
    (void)(side(false) && side(true));
    (void)(side(true) || side(false));
    (void)(side(Boolean(null)) && side(false));
    // Three expressions with two calls each make 6. Stopping early in the first two alone would
    // leave at most 4.
    EXPECT_EQ(evaluated, 6) << "no short-circuit";
}

// A default-constructed Nullable holds its type's initial value and is not NULL; a NULL has to be
// assigned, as with the null operands in the table above.
TEST(InitialValues, FreshVariablesHoldTheirTypesInitialValue)
{
    EXPECT_EQ(Nullable<std::string>().value(), "");
    EXPECT_EQ(Nullable<int16_t>().value(), 0);
    EXPECT_EQ(Nullable<double>().value(), 0.0);
    // Asked with isFalse, since a check that isTrue fails would pass for a NULL as well.
    EXPECT_TRUE(isFalse(Boolean()));
    // No calendar has a month or day 50, so the conversion fails and yields the marker. The test
    // thus ties a fresh date to a failed conversion without spelling out the marker's own value.
    EXPECT_EQ(Nullable<Date>().value(), ToDate("50/50/1900")) << "a fresh date holds the invalid-date marker";
    EXPECT_EQ(Nullable<Time>().value(), ToTime("00:00:00"));
    EXPECT_FALSE(IsValid(Ref<Object>()));
    EXPECT_EQ(Array<std::string>().upperBound(), 0);
    EXPECT_EQ(Nullable<Alignment>().value(), Alignment::Left);
    EXPECT_EQ(Nullable<VTextAlign>().value(), VTextAlign::Any);
}

// toValue stores an enumeration as a Long, so the number is what a value carries and the name is
// lost. Reordering enumerators, or putting one in the middle, would change the meaning of numbers
// already stored.
TEST(PlatformEnums, NumbersOfTheNamedValues)
{
    struct Row {
        const char* name;
        int value;
        int expected;
    };
    // The same number means different things in different enumerations: 4 is Floating, Update,
    // None, Underline or DashDotDot. Numbers also need not follow on from each other, as 128 and
    // 255 in FontCharSet show, so they cannot be derived from the order of the names.
    const Row rows[] = {
        {"toolbaralignment floating", static_cast<int>(ToolbarAlignment::Floating), 4},
        {"windowstate maximized", static_cast<int>(WindowState::Maximized), 2},
        {"sqlpreviewtype update", static_cast<int>(SqlPreviewType::Update), 4},
        {"icon none", static_cast<int>(Icon::None), 4},
        {"button yesnocancel", static_cast<int>(Button::YesNoCancel), 5},
        {"alignment justify", static_cast<int>(Alignment::Justify), 3},
        {"vtextalign bottom", static_cast<int>(VTextAlign::Bottom), 3},
        {"border underline", static_cast<int>(Border::Underline), 4},
        {"border lowered (sunken)", static_cast<int>(Border::Lowered), 5},
        {"fontcharset shift-jis", static_cast<int>(FontCharSet::ShiftJis), 128},
        {"fontcharset oem", static_cast<int>(FontCharSet::Oem), 255},
        {"fontfamily swiss", static_cast<int>(FontFamily::Swiss), 2},
        {"fontpitch variable", static_cast<int>(FontPitch::Variable), 2},
        {"linestyle dashdotdot", static_cast<int>(LineStyle::DashDotDot), 4},
        {"grsorttype descending", static_cast<int>(GrSortType::Descending), 2},
        {"view details", static_cast<int>(ListViewView::Report), 1},
        {"view list", static_cast<int>(ListViewView::List), 3},
        {"key delete", static_cast<int>(KeyCode::Delete), 46},
        {"key ctrl", static_cast<int>(KeyCode::Control), 17},
        {"mergeoption window", static_cast<int>(MergeOption::Window), 2},
        {"menuitemtype about", static_cast<int>(MenuItemType::About), 2},
    };
    for (const Row& row : rows) EXPECT_EQ(row.value, row.expected) << row.name;

    // Distinct types, so that overloads differing only by enumeration type stay apart.
    static_assert(!std::is_same_v<Alignment, VTextAlign>);
    // is_convertible looks at implicit conversions only, so the static_casts in the rows above
    // stay legal. These checks run at compile time: making Alignment an unscoped enum would break
    // the build at the second one.
    static_assert(!std::is_convertible_v<int, Alignment>);
    static_assert(!std::is_convertible_v<Alignment, int>);
}

// The conversions must carry the number through as it is; a lookup among the names, or a clamp to
// the last one, would lose it.
TEST(PlatformEnums, OutOfRangeValuesAreKeptThroughValuesAndNulls)
{
    // Settings read back from files may hold numbers no name stands for; they survive a round trip.
    const WindowState state = static_cast<WindowState>(3);
    const Value asAny = toValue(state);
    // The value knows only that it is a Long, so the template argument given to fromValue decides
    // which enumeration comes back.
    EXPECT_EQ(asAny.type(), ValueType::Long);
    EXPECT_EQ(fromValue<WindowState>(asAny), state);
    // 5 lies just past Floating, which is 4; the next two rows likewise go one past Icon::None (4)
    // and Button::YesNoCancel (5).
    EXPECT_EQ(static_cast<int>(fromValue<ToolbarAlignment>(Value(int32_t{5}))), 5);
    EXPECT_EQ(static_cast<int>(fromValue<Icon>(Value(int32_t{5}))), 5);
    EXPECT_EQ(static_cast<int>(fromValue<Button>(Value(int32_t{6}))), 6);
    EXPECT_EQ(static_cast<int>(fromValue<SqlPreviewType>(Value(int32_t{0}))), 0);
    // NULL has to survive both ways: a NULL enumeration makes a NULL value, and a NULL Long reads
    // back as a NULL enumeration. The target is Nullable<Border> because a plain Border has no
    // state for NULL.
    const Nullable<Icon> noIcon = null;
    EXPECT_TRUE(Value(noIcon).isNull());
    EXPECT_TRUE(fromValue<Nullable<Border>>(Value::nullOf(ValueType::Long)).isNull());
}
