// The report service's creating operations against a real DataPane: the exact Modify text with escaped
// values, what Describe answers afterwards, placement by alignment with the real font metrics, pictures at
// their natural size, and the refusals that change nothing.
#include <fstream>

#include "runtime/datapane/syntax/escape.h"
#include "tests/dwservices/report/report_fixture.h"

using namespace reporttest;

// Asks the report service for texts, computed fields, lines and pictures and checks the statements
// it builds, then what the control answers once they are applied. Many calls pass false for
// execute, so the service returns the statement text and leaves the report alone; a test then
// applies that text with dw->Modify. Such a call still opens an undo level and uses up an object
// number, so the expected add_obj_N names and level counts depend on the order of calls within a
// test. Each test starts from a new control, hence from number 1.
TEST_F(ReportTest, SwitchedOnThroughTheControlWithItsDefaults)
{
    // SetUp has already switched the service on, so this second request reports 0, no change.
    EXPECT_EQ(*dw->of_setreport(true), 0);
    EXPECT_EQ(level(), 0);
    EXPECT_EQ(*rs->of_getdefaultfontface(), "MS Sans Serif");
    EXPECT_EQ(*rs->of_getdefaultfontsize(), 8);
    EXPECT_EQ(*rs->of_getdefaultborder(), vr::Border::None);
    EXPECT_EQ(*rs->of_getdefaultcolor(), 0);
    EXPECT_TRUE(rs->of_getdefaultbackcolor().isNull());
    EXPECT_EQ(*rs->of_getdefaultcharset(), vr::FontCharSet::Default);
    // Null is accepted as a default and read back as null; it is not replaced by 8 or by the
    // default character set.
    rs->of_setdefaultfontsize(Integer(vr::null));
    rs->of_setdefaultcharset(Report::NCharSet(vr::null));
    EXPECT_TRUE(rs->of_getdefaultfontsize().isNull());
    EXPECT_TRUE(rs->of_getdefaultcharset().isNull());
    EXPECT_EQ(*dw->of_setreport(false), 1);
    // Switching off ends the service object itself, so rs must not be used after this point.
    EXPECT_FALSE(rs.isValid());
}

// Builds texts without executing them, applies them by hand and compares Describe's answer with
// the original string, so both escaping and unescaping are covered.
TEST_F(ReportTest, TextsFromDataAreEscapedAndReadBackUnchanged)
{
    // measured() returns the height first, then the width.
    auto [h, w] = measured("Hello");
    // The null background colour from addText becomes mode 1 with 536870912, the same pair the
    // fixture writes for CLEAR. Size 8 is written as font.height -8.
    EXPECT_EQ(*addText("Hello", 20, 4, false),
              " create text(band=detail text='Hello' x='20' y='4' height='" + std::to_string(h) + "' width='"
                  + std::to_string(w) + "' border='0' name=add_obj_1 font.face='MS Sans Serif' font.charset='1'"
                  " font.height='-8' font.weight='400' font.italic='0' font.underline='0' color='0'"
                  " background.mode='1' background.color='536870912')");
    // piece is the escaped form expected inside the statement: a tilde is doubled, a quote gets a
    // tilde before it, and a tab becomes ~009. A bare tab would matter because it separates a
    // value from an expression, as in the fixture's item colour. In the last case an unescaped
    // quote would close the value, and the rest would be read as statements.
    struct Case {
        std::string text, piece;
    } cases[] = {
        {"Net 'gross' \"tax\"", "text='Net ~'gross~' ~\"tax~\"'"},
        {"50~ off", "text='50~~ off'"},
        {"First\r\nSecond", "text='First~r~nSecond'"},
        {"Name\tif(1 = 1, 'x', 'y')", "text='Name~009if(1 = 1, ~'x~', ~'y~')'"},
        {"x') destroy item_t create text(band=detail", "text='x~') destroy item_t create text(band=detail'"},
    };
    // Starts at 2 because the "Hello" text took add_obj_1 although it was not applied.
    int n = 2;
    for (const Case& c : cases) {
        const std::string text = *addText(c.text, 20, 4, false);
        EXPECT_NE(text.find(c.piece), std::string::npos) << text;
        ASSERT_EQ(dw->Modify(text), "") << c.text;
        const std::string name = "add_obj_" + std::to_string(n++);
        EXPECT_EQ(dw->Describe(name + ".text"), c.text);
    }
    EXPECT_EQ(dw->Describe("item_t.type"), "text") << "no text can end the value and run statements";
    // One level for "Hello" and five for the cases; applying the texts through dw->Modify adds
    // none.
    EXPECT_EQ(level(), 6);
}

// Places the same text by seven alignments, one after another, and undoes each before the next, so
// that every row of the table is computed from the fixture's original layout.
TEST_F(ReportTest, AlignedTextsLandWhereTheRulesPutThem)
{
    auto [h, w] = measured("Total");
    const int content = *rs->of_getwidth();
    // Room for a text is 1.4 times its height, in integer arithmetic. With h = 52 that is 728 / 10
    // = 72, and the band grows from 76 to 148.
    const int grown = 76 + h * 14 / 10;
    // Top puts the text at y 1 and pushes the columns down by the added room; bottom puts it at
    // the old height plus 1 and moves nothing. Left and middle keeps the height but shifts the
    // columns right by the text's width plus 10, while right and middle lands 10 beyond the
    // content. The value 0 for vertical centres the text in the old height, yet the band still
    // grows.
    struct Case {
        int ha, va;        // horizontal 0 left, 1 centre, 2 right; vertical 1 top, 2 middle, 3 bottom, 0 other
        int x, y, height;  // where the text lands, and the band's height afterwards
        int itemX, itemY;  // where the detail's column "item" went
    } cases[] = {
        {0, 3, 1, 77, grown, 10, 4},
        {0, 1, 1, 1, grown, 10, 4 + h * 14 / 10},
        {0, 2, 1, (76 - h) / 2, 76, 10 + w + 10, 4},
        {1, 2, (content - w) / 2, (76 - h) / 2, 76, 10, 4},
        {2, 2, content + 10, (76 - h) / 2, 76, 10, 4},
        {2, 3, content - w, 77, grown, 10, 4},
        {0, 0, 1, (76 - h) / 2, grown, 10, 4},
    };
    // Taken through syntax(), since undo writes values back in quotes and a plain comparison would
    // see x='10' and x=10 as different.
    const std::string before = syntax();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("alignment " + std::to_string(c.ha) + "/" + std::to_string(c.va));
        ASSERT_EQ(*rs->of_addtext(std::string("Total"), std::string("detail"), HAlign(vr::Alignment(c.ha)),
                                  VAlign(vr::VTextAlign(c.va))),
                  "");
        // Undo does not give a number back, so the name advances with every case.
        const std::string name = "add_obj_" + std::to_string(++n);
        EXPECT_EQ(dw->Describe(name + ".x"), std::to_string(c.x));
        EXPECT_EQ(dw->Describe(name + ".y"), std::to_string(c.y));
        EXPECT_EQ(dw->Describe(name + ".height"), std::to_string(h));
        EXPECT_EQ(dw->Describe("datapane.detail.height"), std::to_string(c.height));
        EXPECT_EQ(dw->Describe("item.x"), std::to_string(c.itemX));
        EXPECT_EQ(dw->Describe("item.y"), std::to_string(c.itemY));
        ASSERT_EQ(*rs->of_undo(I(1)), "");
        EXPECT_EQ(syntax(), before) << "one undo takes back the band change and the text together";
    }
}

TEST_F(ReportTest, ComputedFieldsCarryTheirExpressionEscaped)
{
    // The expression has its own escape: ~~ inside its string literal means one tilde. Building
    // the statement doubles both again to ~~~~; Modify takes off one layer and the evaluator the
    // other, which leaves the single tilde in the result for row 2.
    const std::string expr = "'Item \"' + item + '\" ~~ ok'";
    const std::string text = *rs->of_addcompute(expr, std::string("detail"), I(700), I(40), NBorder(vr::Border::Box),
                                                true, false, false, std::string("MS Sans Serif"), I(8),
                                                Report::NCharSet(vr::FontCharSet::Ansi), Long(int32_t{255}),
                                                Long(int32_t{65535}), false);
    EXPECT_NE(text.find(" create compute(band=detail expression=\"~'Item ~\"~' + item + ~'~\" ~~~~ ok~'\" x='700' y='40'"),
              std::string::npos)
        << text;
    // The first of the three flags is bold, written as weight 700; Box becomes border 2 and the
    // Ansi set charset 0.
    EXPECT_NE(text.find("border='2' name=add_obj_1 font.face='MS Sans Serif' font.charset='0' font.height='-8'"
                        " font.weight='700'"),
              std::string::npos);
    EXPECT_NE(text.find(" color='255' background.color='65535')"), std::string::npos);
    ASSERT_EQ(dw->Modify(text), "");
    EXPECT_EQ(dw->Describe("evaluate('add_obj_1', 2)"), "Item \"Bolt\" ~ ok");

    const std::string before = syntax();
    // The open bracket makes the expression invalid. The one level still open belongs to the
    // compute built above.
    EXPECT_EQ(*rs->of_addcompute(std::string("nosuch(qty"), std::string("detail"), I(1), I(1)),
              "Error!  Invalid Expression");
    EXPECT_EQ(level(), 1);
    EXPECT_EQ(syntax(), before);
    ASSERT_EQ(*rs->of_addcompute(std::string("Sum(qty for all)"), std::string("summary"), HAlign(vr::Alignment(2)),
                                 VAlign(vr::VTextAlign::Middle)),
              "");
    // 3 + 12 from the two imported rows.
    EXPECT_EQ(dw->Describe("evaluate('add_obj_2', 1)"), "15") << "a refused expression uses no object number";
}

// The lines are built but not applied, so each case starts from a detail height of 76 and the
// columns at y 4.
TEST_F(ReportTest, LinesByAlignmentAndByCoordinates)
{
    const int content = *rs->of_getwidth();
    // With a pen of 4 the band gains 8. Below, the line lies at 76 + 4 = 80; above, it lies at 4
    // and the columns go from 4 to 12, the rule from 72 to 80. Width 0 is written as 4, and style
    // 7 or null as style 0. A pen of 5 gives y 4.5, so the fraction must survive. In the middle, y
    // is (76 - 8) / 2 = 34.
    struct Case {
        std::string call;
        vr::Nullable<vr::LineStyle> style;
        int width;
        VAlign va;
        std::string expected;
    } cases[] = {
        {"below", vr::LineStyle(2), 4, VAlign(vr::VTextAlign::Bottom),
         "Datapane.detail.Height=84 create line(band=detail x1='1' y1='80' x2='" + std::to_string(content)
             + "' y2='80' pen.style='2' pen.width='4'"},
        {"above, pen 0", vr::LineStyle(7), 0, VAlign(vr::VTextAlign::Top),
         "Datapane.detail.Height=84 item.y='12' qty.y='12' l_rule.y1='80' l_rule.y2='80' create line(band=detail"
         " x1='1' y1='4' x2='" + std::to_string(content) + "' y2='4' pen.style='0' pen.width='4'"},
        {"above, odd pen", vr::Nullable<vr::LineStyle>(vr::null), 5, VAlign(vr::VTextAlign::Top),
         "create line(band=detail x1='1' y1='4.5' x2='" + std::to_string(content) + "' y2='4.5' pen.style='0'"},
        {"middle", vr::LineStyle(4), 4, VAlign(vr::VTextAlign::Middle),
         " create line(band=detail x1='1' y1='34' x2='" + std::to_string(content) + "' y2='34' pen.style='4'"},
    };
    for (const Case& c : cases) {
        const int before = level();
        const std::string text = *rs->of_addline(std::string("detail"), c.style, I(c.width), c.va, Long(int32_t{0}),
                                                 Long(vr::null), false);
        EXPECT_NE(text.find(c.expected), std::string::npos) << c.call << ": " << text;
        EXPECT_EQ(level(), before + 1) << c.call;
    }
    // An x2 of 0 stands for the content width, whereas an x1 of 0 is kept as it is. The four lines
    // before it took numbers 1 to 4.
    const std::string byXY = *rs->of_addline(std::string("header"), vr::LineStyle(1), I(2), I(0), I(78), I(0), I(78),
                                             Long(int32_t{128}), Long(int32_t{0}), false);
    EXPECT_EQ(byXY, " create line(band=header x1='0' y1='78' x2='" + std::to_string(content)
                        + "' y2='78' pen.style='1' pen.width='2' name=add_obj_5 pen.color='128'"
                          " background.color='0')");
}

TEST_F(ReportTest, PicturesTakeTheirNaturalSizeAndMakeRoom)
{
    const std::string file = picture(30, 40);
    // Pixels convert by a different axis for height and width, so the two must not be swapped.
    const int h = vr::PixelsToUnits(40, vr::UnitAxis::Vertical), w = vr::PixelsToUnits(30, vr::UnitAxis::Horizontal);
    const std::string before = syntax();
    const std::string text = *rs->of_addpicture(file, std::string("detail"), HAlign(vr::Alignment::Left),
                                                VAlign(vr::VTextAlign::Top), NBorder(vr::Border::Box), false);
    const std::string escaped = vr::dp::escapeSyntaxValue(file);
    // Pictures need their height plus 1, not the 1.4 times used for texts. Were h 160, the band
    // would go from 76 to 237, the columns from 4 to 165 and both ends of the rule from 72 to 233.
    EXPECT_EQ(text, "Datapane.detail.Height=" + std::to_string(76 + h + 1) + " item.y='" + std::to_string(4 + h + 1)
                        + "' qty.y='" + std::to_string(4 + h + 1) + "' l_rule.y1='" + std::to_string(72 + h + 1)
                        + "' l_rule.y2='" + std::to_string(72 + h + 1) + "' create bitmap(band=detail filename='"
                        + escaped + "' x='1' y='1' height='" + std::to_string(h) + "' width='" + std::to_string(w)
                        + "' border='2' name=add_obj_1)");
    ASSERT_EQ(dw->Modify(text), "");
    EXPECT_EQ(dw->Describe("add_obj_1.filename"), file);
    // The level was opened when the text was built, so undo works although the test applied the
    // text itself.
    ASSERT_EQ(*rs->of_undo(), "");
    EXPECT_EQ(syntax(), before);

    // Bottom: the band grows, nothing moves; by position: exactly there, nothing else.
    ASSERT_EQ(*rs->of_addpicture(file, std::string("detail"), HAlign(vr::Alignment::Left), VAlign(vr::VTextAlign::Bottom)), "");
    EXPECT_EQ(dw->Describe("add_obj_2.y"), "77");
    EXPECT_EQ(dw->Describe("item.y"), "4");
    // A null border is written as an empty value, not left out.
    EXPECT_EQ(*rs->of_addpicture(file, std::string("header"), I(900), I(3), NBorder(vr::null), false),
              " create bitmap(band=header filename='" + escaped + "' x='900' y='3' height='" + std::to_string(h)
                  + "' width='" + std::to_string(w) + "' border='' name=add_obj_3)");
    // That text was never applied: undoing its level is refused and the level stays open.
    const int open = level();
    EXPECT_NE(*rs->of_undo(I(1)), "");
    EXPECT_EQ(level(), open);
    rs->of_resetundo();

    // Refusals change nothing and use no number.
    const int levels = level();
    EXPECT_EQ(*rs->of_addpicture((dir / "missing.png").string(), std::string("detail"), I(1), I(1)),
              "Error!  File not found");
    const std::string notPicture = (dir / "notes.txt").string();
    { std::ofstream(notPicture) << "no picture"; }
    // The file exists, so it gets past the first check and fails when its size is read.
    EXPECT_EQ(*rs->of_addpicture(notPicture, std::string("detail"), I(1), I(1)), "Error!  Error calculating size");
    // The band name goes into the statement without quotes, so one with a blank is refused.
    EXPECT_EQ(*rs->of_addpicture(file, std::string("detail x"), I(1), I(1)), "Error!  Invalid Name");
    ASSERT_EQ(dw->Modify("datapane.units=2"), "");
    EXPECT_EQ(*rs->of_addpicture(file, std::string("detail"), I(1), I(1)), "Error!  Invalid DW Unit");
    EXPECT_EQ(*rs->of_setbackground(file), "Error!  Invalid DW Unit");
    EXPECT_EQ(level(), levels);
    // Units go back to 0 before the last picture, which must succeed to show which number comes
    // next.
    ASSERT_EQ(dw->Modify("datapane.units=0"), "");
    ASSERT_EQ(*rs->of_addpicture(file, std::string("detail"), I(1), I(1)), "");
    EXPECT_EQ(dw->Describe("add_obj_4.type"), "bitmap") << "the refusals used no object number";
}

TEST_F(ReportTest, BackgroundPicturesFitCentreOrKeepTheirSize)
{
    const std::string file = picture(50, 20);
    const long content = *rs->of_getwidth(), height = *rs->of_getheight();
    const int h = vr::PixelsToUnits(20, vr::UnitAxis::Vertical), w = vr::PixelsToUnits(50, vr::UnitAxis::Horizontal);
    // The braced list is evaluated from top to bottom, so the calls take add_obj_1 to add_obj_4.
    // Fitting scales the height by h / w; an x of 20 is a margin on both sides, hence content -
    // 40. The size arguments are height, then width: 100 and 200 give width 200. A width of 5 with
    // height 0 is ignored and the picture keeps its own size.
    struct Case {
        std::string call;
        String text;
        long x, y, width, height;
    } cases[] = {
        {"fit", rs->of_setbackground(file, true, I(0), I(0), I(0), I(0), false), 0,
         (height - content * h / w) / 2, content, long(double(content) * (double(h) / double(w)))},
        {"fit with margin", rs->of_setbackground(file, true, I(20), I(0), I(0), I(0), false), 20, 0, content - 40, 0},
        {"own size centred", rs->of_setbackground(file, false, I(0), I(0), I(0), I(5), false), (content - w) / 2,
         (height - h) / 2, w, h},
        {"given size", rs->of_setbackground(file, false, I(7), I(9), I(100), I(200), false), 7, 9, 200, 100},
    };
    for (const Case& c : cases) {
        const std::string& t = *c.text;
        // rfind from position 0 tests for a prefix: no band change may come before the create.
        EXPECT_EQ(t.rfind(" create bitmap(band=background filename='", 0), 0u) << c.call;
        EXPECT_NE(t.find("x='" + std::to_string(c.x) + "'"), std::string::npos) << c.call << ": " << t;
        EXPECT_NE(t.find("width='" + std::to_string(c.width) + "'"), std::string::npos) << c.call << ": " << t;
        // A 0 in the table leaves this value unchecked, as for the height with a margin.
        if (c.height) {
            EXPECT_NE(t.find("height='" + std::to_string(c.height) + "'"), std::string::npos) << c.call;
        }
        if (c.y) {
            EXPECT_NE(t.find("y='" + std::to_string(c.y) + "'"), std::string::npos) << c.call << ": " << t;
        }
    }
    EXPECT_EQ(level(), 4);
    // The fourth text applies without the first three because its name was fixed when it was
    // built.
    ASSERT_EQ(dw->Modify(*cases[3].text), "");
    EXPECT_EQ(dw->Describe("add_obj_4.band"), "background");
}
