// The conversion service: boolean words and styles, enumeration texts, and the two reading rules (search
// in a fixed order, exact names), with NULL and unrecognised input.
#include <gtest/gtest.h>

#include "foundation/n_cst_conversion.h"

using vr::Nullable;
using vr::null;
using S = Nullable<std::string>;

// A word counts as a boolean when the whole text matches in either letter case. Blanks around it,
// extra letters or a digit other than 0 and 1 give NULL rather than false, so a caller can tell
// "no" from "not understood". Integers follow the same rule: 2 and -1 are NULL.
TEST(ConversionService, Booleans)
{
    n_cst_conversion c;
    for (const char* yes : {"yes", "Yes", "y", "TRUE", "t", "1"}) EXPECT_TRUE(vr::isTrue(c.of_boolean(S(std::string(yes))))) << yes;
    for (const char* no : {"0", "n", "False", "NO", "f"}) EXPECT_TRUE(vr::isFalse(c.of_boolean(S(std::string(no))))) << no;
    for (const char* other : {"", " TRUE", "TRUE ", "yess", "2"}) EXPECT_TRUE(c.of_boolean(S(std::string(other))).isNull()) << other;
    EXPECT_TRUE(c.of_boolean(S(null)).isNull());
    EXPECT_TRUE(vr::isTrue(c.of_boolean(Nullable<int16_t>(1))));
    EXPECT_TRUE(vr::isFalse(c.of_boolean(Nullable<int16_t>(0))));
    EXPECT_TRUE(c.of_boolean(Nullable<int16_t>(2)).isNull());
    EXPECT_TRUE(c.of_boolean(Nullable<int16_t>(-1)).isNull());
    EXPECT_TRUE(c.of_boolean(Nullable<int16_t>(null)).isNull());

    EXPECT_EQ(c.of_string(vr::Boolean(true), "yn").value(), "Y");
    EXPECT_EQ(c.of_string(vr::Boolean(false), "ZEROONE").value(), "0");
    EXPECT_EQ(c.of_string(vr::Boolean(true), "YesNo").value(), "YES");
    EXPECT_EQ(c.of_string(vr::Boolean(false), "tf").value(), "F");
    // An unrecognised style answers "!" even though the boolean itself is good, while a NULL style
    // or a NULL boolean answers NULL.
    EXPECT_EQ(c.of_string(vr::Boolean(true), "onoff").value(), "!");
    EXPECT_TRUE(c.of_string(vr::Boolean(true), S(null)).isNull());
    EXPECT_EQ(c.of_string(vr::Boolean(false)).value(), "FALSE");
    EXPECT_TRUE(c.of_string(vr::Boolean(null)).isNull());
    EXPECT_EQ(c.of_integer(vr::Boolean(true)).value(), 1);
    EXPECT_TRUE(c.of_integer(vr::Boolean(null)).isNull());
}

// The one-argument form gets its text by calling the virtual two-argument form with the style
// "TRUEFALSE". A descendant that overrides the styled form therefore changes both, and the echoed
// style in the expected text proves which one was passed.
TEST(ConversionService, OneArgumentStringFollowsAnOverriddenStyleForm)
{
    struct Custom : n_cst_conversion {
        using n_cst_conversion::of_string;
        // Declaring this override hides the inherited overloads of the same name, so the
        // using-declaration above is what lets the test call the one-argument form on this type.
        String of_string(const Boolean& b, const String& style) override
        {
            return std::string(vr::isTrue(b) ? "on:" : "off:") + style.value();
        }
    } custom;
    EXPECT_EQ(custom.of_string(vr::Boolean(true)).value(), "on:TRUEFALSE");
}

TEST(ConversionService, EnumerationTexts)
{
    n_cst_conversion c;
    using vr::Button;
    using vr::Icon;
    using vr::SqlPreviewType;
    using vr::ToolbarAlignment;
    using vr::WindowState;
    EXPECT_EQ(c.of_string(Nullable<ToolbarAlignment>(ToolbarAlignment::Floating)).value(), "Floating");
    EXPECT_EQ(c.of_string(Nullable<WindowState>(WindowState::Maximized)).value(), "maximized");
    // The text need not be the enumerator's name: Select is written as "Retrieve", and the window
    // state above comes out in lower case.
    EXPECT_EQ(c.of_string(Nullable<SqlPreviewType>(SqlPreviewType::Select)).value(), "Retrieve");
    EXPECT_EQ(c.of_string(Nullable<Icon>(Icon::StopSign)).value(), "StopSign");
    EXPECT_EQ(c.of_string(Nullable<Button>(Button::AbortRetryIgnore)).value(), "AbortRetryIgnore");
    // Numbers just outside an enumeration are written as "!", not NULL; NULL is kept for a NULL
    // input.
    EXPECT_EQ(c.of_string(Nullable<ToolbarAlignment>(ToolbarAlignment(5))).value(), "!");
    EXPECT_EQ(c.of_string(Nullable<WindowState>(WindowState(3))).value(), "!");
    EXPECT_EQ(c.of_string(Nullable<SqlPreviewType>(SqlPreviewType(0))).value(), "!");
    EXPECT_EQ(c.of_string(Nullable<Icon>(Icon(5))).value(), "!");
    EXPECT_EQ(c.of_string(Nullable<Button>(Button(6))).value(), "!");
    EXPECT_TRUE(c.of_string(Nullable<Icon>(null)).isNull());

    // Every text written reads back to its value.
    for (int v = 0; v <= 4; ++v) {
        // The target starts at 9, which is no alignment, so a reader that answered 1 without
        // storing anything would fail the second check. The loops below use the same device.
        ToolbarAlignment t = ToolbarAlignment(9);
        EXPECT_EQ(c.of_toolbaralignment(c.of_string(Nullable<ToolbarAlignment>(ToolbarAlignment(v))), t).value(), 1);
        EXPECT_EQ(t, ToolbarAlignment(v));
        Icon i = Icon(9);
        EXPECT_EQ(c.of_icon(c.of_string(Nullable<Icon>(Icon(v))), i).value(), 1);
        EXPECT_EQ(i, Icon(v));
    }
    for (int v = 0; v <= 5; ++v) {
        Button b = Button(9);
        EXPECT_EQ(c.of_button(c.of_string(Nullable<Button>(Button(v))), b).value(), 1);
        EXPECT_EQ(b, Button(v));
    }
    // Counting starts at 1 here because 0 is not a preview type and is written as "!".
    for (int v = 1; v <= 4; ++v) {
        SqlPreviewType p = SqlPreviewType(9);
        EXPECT_EQ(c.of_sqlpreviewtype(c.of_string(Nullable<SqlPreviewType>(SqlPreviewType(v))), p).value(), 1);
        EXPECT_EQ(p, SqlPreviewType(v));
    }
    for (int v = 0; v <= 2; ++v) {
        WindowState w = WindowState(9);
        EXPECT_EQ(c.of_windowstate(c.of_string(Nullable<WindowState>(WindowState(v))), w).value(), 1);
        EXPECT_EQ(w, WindowState(v));
    }
}

// These readers look for each known word anywhere in the text, and the order of the search
// decides, not the position in the text. "left top" gives Top although "left" stands first, and
// "bottom-left" gives Bottom.
TEST(ConversionService, ReadingBySearchTriesWordsInOrder)
{
    n_cst_conversion c;
    using vr::ToolbarAlignment;
    struct Case {
        const char* text;
        int16_t answer;
        ToolbarAlignment value;
    };
    const Case cases[] = {
        {"Top", 1, ToolbarAlignment::Top},
        {"left top", 1, ToolbarAlignment::Top},
        {"floating, top", 1, ToolbarAlignment::Top},
        {"bottom-left", 1, ToolbarAlignment::Bottom},
        {"RIGHT", 1, ToolbarAlignment::Right},
        {"docked", -1, ToolbarAlignment(7)},
    };
    for (const auto& k : cases) {
        // 7 is no alignment either, so the "docked" case shows that a failed search leaves the
        // caller's variable as it was.
        ToolbarAlignment t = ToolbarAlignment(7);
        EXPECT_EQ(c.of_toolbaralignment(k.text, t).value(), k.answer) << k.text;
        EXPECT_EQ(t, k.value) << k.text;
    }
    ToolbarAlignment t = ToolbarAlignment::Left;
    EXPECT_TRUE(c.of_toolbaralignment(S(null), t).isNull());
    EXPECT_EQ(t, ToolbarAlignment::Left);

    vr::WindowState w = vr::WindowState::Minimized;
    EXPECT_EQ(c.of_windowstate("MAXIMIZED!", w).value(), 1);
    EXPECT_EQ(w, vr::WindowState::Maximized);
    // The search does not respect word boundaries: "abnormally" contains "normal" and is read as
    // Normal.
    EXPECT_EQ(c.of_windowstate("abnormally", w).value(), 1);
    EXPECT_EQ(w, vr::WindowState::Normal);
    EXPECT_TRUE(c.of_windowstate(S(null), w).isNull());

    vr::SqlPreviewType p = vr::SqlPreviewType::Delete;
    EXPECT_EQ(c.of_sqlpreviewtype("SELECT", p).value(), 1);
    EXPECT_EQ(p, vr::SqlPreviewType::Select);
    // Both "update" and "insert" occur in this text; Insert wins because it is tried earlier, even
    // from inside "reinserts".
    EXPECT_EQ(c.of_sqlpreviewtype("updates and reinserts", p).value(), 1);
    EXPECT_EQ(p, vr::SqlPreviewType::Insert);
    EXPECT_EQ(c.of_sqlpreviewtype("merge", p).value(), -1);
    EXPECT_EQ(p, vr::SqlPreviewType::Insert);
}

// These readers compare the whole text, ignoring letter case and allowing one closing "!". Inner
// blanks, outer blanks, a second "!" or anything after it make the answer -1, and the caller's
// variable keeps its value.
TEST(ConversionService, ReadingByExactName)
{
    n_cst_conversion c;
    vr::Icon i = vr::Icon::Question;
    EXPECT_EQ(c.of_icon("stopsign!", i).value(), 1);
    EXPECT_EQ(i, vr::Icon::StopSign);
    for (const char* bad : {"stop sign", "stopsign!!", " stopsign", "stopsign ", "", "information!x"}) {
        vr::Icon kept = vr::Icon::None;
        EXPECT_EQ(c.of_icon(bad, kept).value(), -1) << bad;
        EXPECT_EQ(kept, vr::Icon::None);
    }
    // NULL is answered with -1 here, unlike the searching readers, which answer NULL.
    EXPECT_EQ(c.of_icon(S(null), i).value(), -1);
    vr::Button b = vr::Button::OK;
    EXPECT_EQ(c.of_button("OKCANCEL!", b).value(), 1);
    EXPECT_EQ(b, vr::Button::OKCancel);
    EXPECT_EQ(c.of_button("yes no", b).value(), -1);
    EXPECT_EQ(c.of_button(S(null), b).value(), -1);
    EXPECT_EQ(b, vr::Button::OKCancel);
}
