// The report service's changes of what exists: band shifts, borders, colours and fonts ("*" folded into one
// level), undo at every depth with the whole definition compared, refused changes that leave nothing on the
// stack, the relative zoom, composite reports and printing to PDF with every attribute given back.
#include <fstream>

#include "runtime/core/globals.h"
#include "tests/dwservices/report/report_fixture.h"

using namespace reporttest;

TEST_F(ReportTest, BandShiftsWriteBothTextsAndRefuseNegativePositions)
{
    // The expected texts follow from the fixture's positions: item.x 10 + 5 = 15, l_rule.x2 1000 +
    // 5 = 1005, header height 80 + 10 = 90. A vertical shift also grows the band's height, a
    // horizontal one moves objects only.
    struct Case {
        std::string band;
        int dx, dy;
        std::string expected;
    } cases[] = {
        {"detail", 0, 0, ""},
        {"detail", 5, 0, " item.x='15' qty.x='705' l_rule.x1='15' l_rule.x2='1005'"},
        {"header", 0, 10, "Datapane.header.Height=90 item_t.y='18' qty_t.y='18'"},
        {"*", 0, 2, "Datapane.Header.Height=82 Datapane.Detail.Height=78 Datapane.Footer.Height=2"
                    " Datapane.Summary.Height=82 item_t.y='10' qty_t.y='10' item.y='6' qty.y='6' l_rule.y1='74'"
                    " l_rule.y2='74'"},
    };
    // The final false asks for the change text without running it, so each case starts from the
    // same layout: "*" gives a header of 80 + 2 = 82, not 92 after the header case. An undo level
    // is recorded all the same, even for the shift by 0 whose text is empty.
    for (const Case& c : cases) {
        const int before = level();
        EXPECT_EQ(*rs->of_shiftband(c.band, I(c.dx), I(c.dy), false), c.expected) << c.band;
        EXPECT_EQ(level(), before + 1);
    }
    const std::string definition = syntax();
    // Drops the levels of the four shifts that were never run, so the count of 1 below belongs to
    // the -10 shift alone.
    rs->of_resetundo();
    // item.x is 10, so -11 would put it at -1. The whole shift is refused, not just the object
    // that would fall outside.
    EXPECT_EQ(*rs->of_shiftband(std::string("detail"), I(-11), I(0)), "Error!  Invalid DataPane Shift");
    EXPECT_EQ(*rs->of_shiftband(std::string("detail"), I(-10), I(0)), "") << "x 10 shifted by -10 lands at 0";
    EXPECT_EQ(dw->Describe("item.x"), "0");
    // The band name carries a quote and is turned down as a name. Like the negative shift, it
    // leaves no undo level.
    EXPECT_EQ(*rs->of_shiftband(std::string("detail'"), I(1), I(0)), "Error!  Invalid Name");
    EXPECT_EQ(level(), 1);
    EXPECT_EQ(*rs->of_undo(), "");
    EXPECT_EQ(syntax(), definition);
}

TEST_F(ReportTest, UndoRestoresTheExactDefinitionAtEveryDepth)
{
    const std::string file = picture(24, 24);
    // definitions[n] is the full definition with n changes in place, and entry 0 is the untouched
    // report. The undo loop relies on this numbering.
    std::vector<std::string> definitions{syntax()};
    // A NULL answer is turned into "NULL" so that it fails the comparison readably. A failed
    // assertion leaves only this lambda, so the level count after the steps also shows whether
    // each one was recorded.
    auto step = [&](const String& answer) {
        ASSERT_EQ(answer.valueOr("NULL"), "");
        definitions.push_back(syntax());
    };
    step(rs->of_addtext(std::string("Stock list"), std::string("header"), HAlign(vr::Alignment(1)),
                        VAlign(vr::VTextAlign::Top)));
    step(rs->of_shiftband(std::string("detail"), I(20), I(8)));
    step(rs->of_setborder(NBorder(vr::Border::Lowered)));
    step(rs->of_setcolor(Long(int32_t{128}), Long(int32_t{16777215})));
    // Family and pitch stay out here: an added text has none written, and undo would write the default.
    step(rs->of_setfont(std::string("Courier New"), I(10), Report::NFamily(vr::null), Report::NPitch(vr::null), true,
                        true, false));
    step(rs->of_addline(std::string("summary"), vr::LineStyle::Dash, I(3), VAlign(vr::VTextAlign::Bottom)));
    step(rs->of_addpicture(file, std::string("detail"), HAlign(vr::Alignment::Left), VAlign(vr::VTextAlign::Middle)));
    step(rs->of_setbackground(file));
    step(rs->of_setrelativezoom(I(150)));
    ASSERT_EQ(level(), 9);

    // A change the DataPane refuses changes nothing and leaves no level behind.
    EXPECT_NE(*rs->of_addtext(std::string("x"), std::string("nosuchband"), I(1), I(1)), "");
    // The result is relative to the current zoom, and 5000 percent of it is more than the DataPane
    // accepts.
    EXPECT_NE(*rs->of_setrelativezoom(I(5000)), "");
    EXPECT_NE(*rs->of_addline(std::string("nosuchband"), vr::LineStyle::Dash, I(1), VAlign(vr::VTextAlign::Middle)), "");
    EXPECT_EQ(level(), 9);
    EXPECT_EQ(syntax(), definitions.back());
    // A count below 0 or NULL undoes nothing.
    EXPECT_EQ(*rs->of_undo(I(-1)), "");
    EXPECT_EQ(*rs->of_undo(Integer(vr::null)), "");
    EXPECT_EQ(level(), 9);

    // Undoing level 9 must give definitions[8], and so on down to definitions[0]. Comparing the
    // whole definition at each depth also catches attributes an undo leaves behind.
    for (int depth = 9; depth > 0; --depth) {
        ASSERT_EQ(*rs->of_undo(I(1)), "") << depth;
        EXPECT_EQ(syntax(), definitions[static_cast<size_t>(depth - 1)]) << "after undoing level " << depth;
    }
    EXPECT_EQ(*rs->of_undo(), "") << "an empty stack runs an empty Modify";
    // Redo the first three and take them back at once; object numbers are never reused.
    for (int i = 0; i < 3; ++i) addText("Again", 30, 30);
    // If numbers were handed out afresh after the undo, the three new texts would be add_obj_1 to
    // add_obj_3 and this name would not exist.
    EXPECT_EQ(dw->Describe("add_obj_9.type"), "text") << "numbers of refused and undone objects stay used";
    // Five are asked for and only three are there: the undo stops at the bottom of the stack
    // without an error.
    EXPECT_EQ(*rs->of_undo(I(5)), "");
    EXPECT_EQ(syntax(), definitions[0]);
}

TEST_F(ReportTest, BordersColoursAndFontsFoldIntoOneLevel)
{
    // Only objects whose value differs are written, so the text names qty_t alone. Box is written
    // as 2.
    EXPECT_EQ(*rs->of_setborder(NBorder(vr::Border::Box), std::string("*"), std::string("header"), false),
              " qty_t.Border='2'");
    EXPECT_EQ(level(), 1) << "item_t already has that border";
    // A border change with nothing to write records no level, unlike a band shift by 0, which
    // does.
    EXPECT_EQ(*rs->of_setborder(NBorder(vr::Border::Box), std::string("item_t"), std::string(""), false), "");
    EXPECT_EQ(level(), 1);
    EXPECT_EQ(*rs->of_setcolor(Long(int32_t{0}), Long(int32_t{16777215}), std::string("item_t"), std::string(""), false),
              " item_t.Background.Color='16777215' item_t.Color='0'");
    // Size 10 becomes height -10 and bold becomes weight 700. The NULL face, pitch and italic are
    // left out, and so is underline, which qty_t does not have anyway.
    EXPECT_EQ(*rs->of_setfont(String(vr::null), I(10), Report::NFamily(vr::FontFamily::Modern), Report::NPitch(vr::null),
                              true, Boolean(vr::null), false, std::string("qty_t"), std::string(""), false),
              " qty_t.Font.Height='-10' qty_t.Font.Family='3' qty_t.Font.Weight='700'");
    EXPECT_EQ(*rs->of_setfont(std::string("Arial"), I(8), Report::NFamily(vr::null), Report::NPitch(vr::null),
                              Boolean(vr::null), Boolean(vr::null), Boolean(vr::null), std::string("l_rule"),
                              std::string(""), false),
              "") << "a line has no font";
    // Put into a change text as it stands, this name would set a property of its own, so it is
    // refused before any text is built from it.
    EXPECT_EQ(*rs->of_setborder(NBorder(vr::Border::Box), std::string("x.y='1' z"), std::string("")),
              "Error!  Invalid Name");
    // One level each for the border, the colours and the font that had something to write; the
    // line, the repeated border and the refused name add none.
    EXPECT_EQ(level(), 3);
    // Those three levels belong to texts that were never run, so they are dropped before a change
    // that is really applied and undone.
    rs->of_resetundo();

    // A colour written as an expression comes back as that expression, not as 0.
    const std::string itemColor = dw->Describe("item.color");
    const std::string before = syntax();
    // Without the final false the change is applied. The NULL second argument leaves the
    // backgrounds alone.
    ASSERT_EQ(*rs->of_setcolor(Long(int32_t{255}), Long(vr::null), std::string("*"), std::string("*")), "");
    EXPECT_EQ(level(), 1) << "every object of every band in one level";
    EXPECT_EQ(dw->Describe("item.color"), "255");
    // A line takes its colour through the pen, so the same call has to write a different attribute
    // for it.
    EXPECT_EQ(dw->Describe("l_rule.pen.color"), "255");
    EXPECT_EQ(*rs->of_undo(), "");
    EXPECT_EQ(dw->Describe("item.color"), itemColor);
    EXPECT_EQ(syntax(), before);
}

// Italic and underline are each set by their own argument, whatever the other is: underline on an italic text,
// taken off a plain one, and a NULL argument leaves its flag as it was. Undo gives the text its old flags back.
TEST_F(ReportTest, ItalicAndUnderlineAreEachSetByTheirOwnArgument)
{
    const Boolean kNull(vr::null);
    // `start` and `after` hold two digits, italic then underline, in the order flags() reads them,
    // so "10" is italic without underline.
    struct Case {
        const char* what;
        const char* start;  // italic and underline before, "01": plain and underlined
        Boolean italic, underline;
        const char* after;
    };
    const Case cases[] = {
        {"underline on an italic text", "10", true, true, "11"},
        {"underline on an italic text, italic left alone", "10", kNull, true, "11"},
        {"underline taken off a plain text", "01", false, false, "00"},
        {"underline taken off a plain text, italic left alone", "01", kNull, false, "00"},
        {"italic on an underlined text", "01", true, kNull, "11"},
        {"italic taken off, underline put on", "10", false, true, "01"},
        {"italic put on, underline taken off", "01", true, false, "10"},
        {"underline taken off an italic text", "11", kNull, false, "10"},
        {"italic taken off an underlined text", "11", false, kNull, "01"},
    };
    auto flags = [this] { return dw->Describe("item_t.Font.Italic") + dw->Describe("item_t.Font.Underline"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both flags are written straight to the DataPane for each case, so no case depends on how
        // the one before ended. This bypasses the service and records no undo level.
        ASSERT_EQ(dw->Modify(std::string("item_t.Font.Italic='") + c.start[0] + "' item_t.Font.Underline='" + c.start[1] + "'"),
                  "");
        ASSERT_EQ(flags(), c.start);
        // Leaves the font change below as the only level, so the undo takes back just that and
        // must land on `start`.
        rs->of_resetundo();
        EXPECT_EQ(*rs->of_setfont(String(vr::null), Integer(vr::null), Report::NFamily(vr::null), Report::NPitch(vr::null),
                                  kNull, c.italic, c.underline, std::string("item_t"), std::string(""), true),
                  "");
        EXPECT_EQ(flags(), c.after);
        EXPECT_EQ(dw->Describe("qty_t.Font.Italic") + dw->Describe("qty_t.Font.Underline"), "00") << "another text left alone";
        EXPECT_EQ(*rs->of_undo(), "");
        EXPECT_EQ(flags(), c.start);
    }
}

TEST_F(ReportTest, RelativeZoomIsExactIntegerArithmetic)
{
    // The result is current x percent / 100, cut to a whole number: 75 x 50 / 100 = 37.5 gives 37.
    // The 29 percent case guards against floating point, where 100 x 0.29 comes out just under 29
    // and would be cut to 28.
    struct Case {
        int current, pct, expected;
    } cases[] = {{100, 29, 29}, {80, 125, 100}, {75, 50, 37}, {100, 150, 150}, {100, 200, 200}};
    for (const Case& c : cases) {
        ASSERT_EQ(dw->Modify("datapane.zoom=" + std::to_string(c.current)), "");
        ASSERT_EQ(*rs->of_setrelativezoom(I(c.pct)), "");
        EXPECT_EQ(dw->Describe("datapane.zoom"), std::to_string(c.expected)) << c.current << " x " << c.pct << "%";
        ASSERT_EQ(*rs->of_undo(I(1)), "");
        EXPECT_EQ(dw->Describe("datapane.zoom"), std::to_string(c.current));
    }
    const int before = level();
    // Neither 0 nor NULL leaves a level, but they answer differently: 0 gives an error text, NULL
    // gives NULL.
    EXPECT_NE(*rs->of_setrelativezoom(I(0)), "") << "the engine refuses a zoom of 0";
    EXPECT_TRUE(rs->of_setrelativezoom(Integer(vr::null)).isNull());
    EXPECT_EQ(level(), before);
}

namespace {
// A format string: the placeholders are the title, the width of the heading, the width of the
// column and the two data rows, in that order. The arguments in part() must follow it.
const char* kPart = R"dp(release 5; datapane(units=0 color=16777215) header(height=60) detail(height=60) summary(height=0) footer(height=0)
table(column=(type=char(20) name=who dbname="who"))
text(name=who_t band=header text="%s" x=10 y=4 width=%d height=52 font.weight=700)
column(name=who band=detail x=10 y=4 width=%d height=52)
data("%s" "%s")
)dp";
std::string part(const char* title, int width, const char* a, const char* b)
{
    // Both objects start at x 10 and are made 10 narrower, so their right edge falls exactly on
    // `width`: 10 + 490 = 500 for d_staff. snprintf cuts a text that would not fit the buffer.
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, kPart, title, width - 10, width - 10, a, b);
    return buffer;
}
}  // namespace

TEST_F(ReportTest, CompositeReportsStackOrStandSideBySide)
{
    // Stands in for the application's library of definitions. Names it does not know, such as
    // d_missing further down, have no definition, which is how a composite is made to fail.
    vr::PaneFunctions::setSyntaxProvider([](const std::string& name) -> std::optional<std::string> {
        if (name == "d_staff") return part("Staff", 500, "Ann", "Bob");
        if (name == "d_rooms") return part("Rooms", 300, "Red", "Blue");
        if (name == "d_tools") return part("Tools", 400, "Saw", "Drill");
        return std::nullopt;
    });
    Report::StringArray names, empty;
    names[1] = std::string("d_staff");
    names[2] = std::string("d_rooms");
    names[3] = std::string("d_tools");
    // False sets the reports side by side with a gap of 20: 1 + 500 + 20 = 521, then 521 + 300 +
    // 20 = 841.
    ASSERT_EQ(*rs->of_createcomposite(names, false, empty, empty, Report::BorderArray()), 1);
    std::string s = dw->Describe("DataPane.Syntax");
    for (const char* piece : {"dataobject='d_staff' x='1' y='1'", "dataobject='d_rooms' x='521' y='1'",
                              "dataobject='d_tools' x='841' y='1'"})
        EXPECT_NE(s.find(piece), std::string::npos) << piece << " in " << s;
    EXPECT_NE(s.find("slideleft=yes"), std::string::npos);

    Report::StringArray slide;
    // Entry 1 is never set and entry 2 is blank, so both have to fall back on the default slide,
    // seen below as slideup=AboveAll.
    slide[2] = std::string("");
    Report::BorderArray borders;
    // Three ways to give a border: a real value for the first report, NULL for the second and no
    // entry at all for the third.
    borders[1] = NBorder(vr::Border::Box);
    borders[2] = NBorder(vr::null);
    // True stacks the reports, each starting 100 below the last: y is 1, 101 and 201.
    ASSERT_EQ(*rs->of_createcomposite(names, true, empty, slide, borders), 1);
    s = dw->Describe("DataPane.Syntax");
    for (const char* piece : {"y='1' height='97' width='500'", "y='101' height='97' width='300'", "y='201'",
                              "border='2' trail_footer=yes slideup=AboveAll"})
        EXPECT_NE(s.find(piece), std::string::npos) << piece;
    EXPECT_EQ(dw->Describe("DataPane.Syntax").find("border='0'") != std::string::npos, true)
        << "past the border entries the default";

    // A refused name changes nothing; a refused definition gives the former one back.
    const std::string composite = syntax();
    // Two different failures follow: this name is refused because of its quote, while d_missing is
    // a proper name that has no definition.
    names[2] = std::string("d_rooms' x");
    EXPECT_EQ(*rs->of_createcomposite(names, true, empty, empty, borders), -1);
    EXPECT_EQ(syntax(), composite);
    names[2] = std::string("d_missing");
    EXPECT_EQ(*rs->of_createcomposite(names, true, empty, empty, borders), -1);
    EXPECT_EQ(syntax(), composite);
    EXPECT_EQ(level(), 0) << "a composite records no undo level";
    // The provider is set for the whole process, not for this report, so it is taken out again for
    // the tests that follow.
    vr::PaneFunctions::setSyntaxProvider({});
}

// A composite that fails gives the former definition back without what the rights hid or disabled in it
// becoming open to the person again.
TEST_F(ReportTest, AFailedCompositeKeepsTheColumnsTheRightsHidOrDisabled)
{
    // Hides qty and takes both columns out of the tab order, which makes item visible but not
    // editable.
    ASSERT_EQ(dw->Modify("qty.visible=\"0\" qty.tabsequence=0 item.tabsequence=0"), "");
    Report::StringArray names, empty;
    names[1] = std::string("d_missing");
    EXPECT_EQ(*rs->of_createcomposite(names, true, empty, empty, Report::BorderArray()), -1);
    EXPECT_EQ(dw->Describe("qty.visible"), "0");
    // The attribute alone is not enough: the pane itself must still treat qty as hidden, so that a
    // filter typed by the person and naming it is refused with -1.
    EXPECT_TRUE(dw->pane().hiddenFromPerson("qty"));
    EXPECT_EQ(dw->pane().checkTyped("qty > 1", vr::dp::DataPane::TypedUse::Filter), -1);
    EXPECT_TRUE(dw->pane().readOnlyToPerson("item"));
}

TEST_F(ReportTest, PrintingToPdfGivesEveryAttributeBack)
{
    const std::string before = syntax();
    // Applies the print look without printing, so that its single undo level can be looked at and
    // taken back by hand.
    ASSERT_EQ(*rs->of_prepprint(true), "");
    EXPECT_EQ(level(), 1) << "background, colours and borders in one level";
    EXPECT_EQ(dw->Describe("datapane.color"), "16777215");
    EXPECT_EQ(dw->Describe("qty_t.border"), "4") << "a header text named <column>_t is underlined";
    EXPECT_EQ(dw->Describe("item_t.border"), "4");
    EXPECT_EQ(dw->Describe("item_t.color"), "0");
    EXPECT_EQ(dw->Describe("item.border"), "0");
    ASSERT_EQ(*rs->of_undo(I(1)), "");
    EXPECT_EQ(syntax(), before);

    const std::string pdf = (dir / "report out.pdf").string();
    // The file name is set before the snapshot because it is part of the definition. Printing must
    // return to the definition with the name in it, not to the earlier one.
    ASSERT_EQ(dw->ObjectSet("datapane.print.filename", vr::Value(pdf)), "");
    const std::string withFile = syntax();
    EXPECT_EQ(*rs->of_printreport(false), "");
    EXPECT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(syntax(), withFile);
    // Printing applies the look and undoes it itself, so no level of it is left for the caller.
    EXPECT_EQ(level(), 0);

    // A print that fails is not reported as success, and the look still comes back.
    ASSERT_EQ(dw->ObjectSet("datapane.print.filename", vr::Value((dir / "no such folder" / "x.pdf").string())), "");
    const std::string failing = syntax();
    // The folder does not exist, so the PDF cannot be written. The look must be taken off on this
    // path as well as after a good print.
    EXPECT_EQ(*rs->of_printreport(true, false), "Error!  Print failed");
    EXPECT_EQ(syntax(), failing);
}

// A definition as another tool writes it: values bare, in double and in single quotes, and no background,
// colour or border where the object has none. Printing and undo give back exactly that text.
TEST_F(ReportTest, UndoOfThePrintLookRestoresTheDefinitionTextExactly)
{
    // The forms are mixed on purpose: colour in double quotes, face in single quotes, height bare,
    // no background on item_t and no colour on item. An undo that rewrote values in one uniform
    // style would change this text.
    const std::string sparse = R"dp(release 5; datapane(units=0 zoom=100)
header(height=80) detail(height=76) summary(height=0) footer(height=0)
table(column=(type=char(20) name=item dbname="item"))
text(name=item_t band=header text="Item" x=10 y=8 width=600 height=64 color="255" font.face='Arial' font.height=-8)
column(name=item band=detail x=10 y=4 width=600 height=64 border=2 background.mode=2 background.color=65535)
line(name=l_rule band=detail x1=10 y1=72 x2=1000 y2=72)
)dp";
    std::string error;
    ASSERT_EQ(dw->Create(sparse, error), 1) << error;
    ASSERT_EQ(dw->ImportString("Anchor\nBolt\n"), 2);
    const std::string before = dw->Describe("DataPane.Syntax");
    // "?" is how Describe reports an attribute that is not set. Checking that the text holds none
    // now means the later comparison would expose an undo that wrote it as a value.
    ASSERT_EQ(before.find("'?'"), std::string::npos);

    ASSERT_EQ(*rs->of_prepprint(true), "");
    EXPECT_EQ(dw->Describe("item.background.color"), "16777215");
    EXPECT_EQ(dw->Describe("datapane.color"), "16777215");
    ASSERT_EQ(*rs->of_undo(I(1)), "");
    EXPECT_EQ(dw->Describe("DataPane.Syntax"), before);
    // The heading had no background colour, so undo has to remove the attribute; writing some
    // default would look alike but alter the definition.
    EXPECT_EQ(dw->Describe("item_t.background.color"), "?") << "unset again";

    const std::string pdf = (dir / "sparse.pdf").string();
    ASSERT_EQ(dw->ObjectSet("datapane.print.filename", vr::Value(pdf)), "");
    const std::string withFile = dw->Describe("DataPane.Syntax");
    EXPECT_EQ(*rs->of_printreport(false), "");
    EXPECT_EQ(dw->Describe("DataPane.Syntax"), withFile);

    // A font change and its undo keep the font height's and face's forms too.
    ASSERT_EQ(*rs->of_setfont(String("Courier New"), I(12), Report::NFamily(vr::null), Report::NPitch(vr::null),
                              Boolean(vr::null), Boolean(vr::null), Boolean(vr::null), String("item_t"),
                              String(vr::null), Boolean(true)),
              "");
    // The new face and size overwrite font.face='Arial' and font.height=-8. Undo must bring back
    // the quoted face and the bare number, not only equal values.
    ASSERT_EQ(*rs->of_undo(I(1)), "");
    EXPECT_EQ(dw->Describe("DataPane.Syntax"), withFile);
}

// The objects a report service added stay in the DataPane when the service is switched off; the next
// service numbers on after them.
TEST_F(ReportTest, ASwitchedOnAgainServiceNumbersOnAfterTheObjectsHeld)
{
    // These two texts take add_obj_1 and add_obj_2.
    ASSERT_EQ(*addText("One", 20, 4, true), "");
    ASSERT_EQ(*addText("Two", 20, 40, true), "");
    ASSERT_EQ(*dw->of_setreport(false), 1);
    ASSERT_EQ(*dw->of_setreport(true), 1);
    // Switching the service off and on puts a new one in inv_report, so the fixture's reference is
    // fetched again before it is used.
    rs = dw->inv_report.as<Report>();
    ASSERT_TRUE(rs.isValid());
    const std::string added = *addText("Three", 20, 80, true);
    EXPECT_EQ(added, "");
    // The new service has added nothing itself. Counting from 1 again would clash with add_obj_1,
    // which the DataPane still holds, so the next number must come from the objects present.
    EXPECT_EQ(dw->Describe("add_obj_3.text"), "Three");
    EXPECT_EQ(dw->Describe("add_obj_1.text"), "One");
}
