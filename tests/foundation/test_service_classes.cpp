// The four utility services as classes: three layers registered by name on the non-visual root, and
// value behaviour (a variable is a ready instance; copies are independent instances).
#include <gtest/gtest.h>

#include <type_traits>

#include "foundation/n_cst_conversion.h"
#include "foundation/n_cst_datetime.h"
#include "foundation/n_cst_numerical.h"
#include "foundation/n_cst_string.h"

TEST(ServiceClasses, ThreeLayersRegisteredByName)
{
    for (const char* name : {"n_cst_string", "n_cst_conversion", "n_cst_numerical", "n_cst_datetime"}) {
        SCOPED_TRACE(name);
        // Each class must descend from its zev_ layer and that one from its zeb_ layer. Every
        // pointer is asserted before it is followed, so a broken chain ends the test and not the
        // program.
        const vr::ClassInfo* info = vr::ClassRegistry::instance().find(name);
        ASSERT_NE(info, nullptr);
        ASSERT_NE(info->ancestor(), nullptr);
        EXPECT_EQ(info->ancestor()->name(), std::string("zev_") + name);
        ASSERT_NE(info->ancestor()->ancestor(), nullptr);
        EXPECT_EQ(info->ancestor()->ancestor()->name(), std::string("zeb_") + name);
        EXPECT_TRUE(info->isA(vr::NonVisualObject::staticClassInfo()));
        EXPECT_EQ(info->kind(), vr::ObjectKind::NonVisualObject);
    }
    // The lookup by name ignores case. The object made this way is destroyed by hand, unlike the
    // plain variables in the next test.
    const auto created = vr::createByName<n_cst_string>("N_CST_STRING");
    ASSERT_TRUE(created.isValid());
    EXPECT_EQ(created->of_quote("x").value(), "\"x\"");
    vr::destroy(created);
}

TEST(ServiceClasses, VariablesAreReadyValues)
{
    // Checked while compiling: a service that loses its copy operations stops the build here.
    static_assert(std::is_copy_constructible_v<n_cst_string> && std::is_copy_assignable_v<n_cst_string>);
    static_assert(std::is_copy_constructible_v<n_cst_datetime> && std::is_copy_assignable_v<n_cst_conversion>);
    n_cst_numerical a;
    n_cst_numerical b = a;
    b = a;
    EXPECT_EQ(b.of_bitwiseor(1, 2).value(), 3);
    EXPECT_EQ(a.ClassName(), "n_cst_numerical");
}

TEST(ServiceClasses, FunctionsAreCalledByNameWithArraysAndOverloadsByType)
{
    auto lnv_string = vr::create<n_cst_string>();
    // The arguments are kept in a named vector because of_parsetoarray fills its array argument:
    // after the call args[2] holds the three elements.
    std::vector<vr::Value> args{vr::Value("a,b,c"), vr::Value(","), vr::toValue(vr::Array<std::string>{})};
    EXPECT_EQ(lnv_string->Dynamic("of_parsetoarray", args).toInt64(), 3);
    EXPECT_EQ(vr::fromValue<vr::Array<std::string>>(args[2]), (vr::Array<std::string>{"a", "b", "c"}));

    // of_string has a boolean form and several enumeration forms of one argument.
    auto lnv_conversion = vr::create<n_cst_conversion>();
    // The type of the value picks the form, so a boolean gets "TRUE" and not an enumeration's
    // text. A second argument selects the form with a format, where "yesno" gives "YES".
    EXPECT_EQ(lnv_conversion->Dynamic("of_string", {vr::Value(true)}).toString(), "TRUE");
    EXPECT_EQ(lnv_conversion->Dynamic("of_string", {vr::Value(true), vr::Value("yesno")}).toString(), "YES");
    vr::destroy(lnv_string);
    vr::destroy(lnv_conversion);
}
