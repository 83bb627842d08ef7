// Modify: the statement forms callers send, all-or-nothing application, create/destroy and change notices.
#include <gtest/gtest.h>

#include <stdexcept>

#include "runtime/datapane/syntax/escape.h"
#include "runtime/datapane/syntax/evaluator.h"
#include "runtime/datapane/syntax/pane_definition.h"
#include "tests/runtime/datapane/syntax/fixture.h"

using namespace vr::dp;

namespace {


// Drives modify with statement texts and checks the outcome through describe, the version number,
// the change listener and whole-model comparison. A text may hold several assignments, creates and
// destroys; they take effect in order, so a later statement sees what an earlier one did, but one
// failure undoes the whole text. An empty result means success, otherwise it is a message with
// line and column. Further tests cover evaluators that reject or throw, and attribute values that
// must survive being read with describe and written back.
struct ModifyCase {
    const char* statement;
    // May name several paths separated by blanks; their answers are then compared as one string
    // joined by newlines.
    const char* describe;
    // Holds the describe answer after the change in the first test, but the message modify must
    // return in the test of errors.
    const char* answer;
};

}  // namespace

TEST(Modify, StatementFormsAndTheirEffect)
{
    // Several entries fix a conversion, not just a store. For y2 the value '4.5' is rounded to 5,
    // "Yes" reads back as "yes", and a bare "?" for the print copies gives the default 1. Empty
    // values differ by attribute: the filter set to '' reads back as "?", while the sort and a
    // text's border set to '' read back as empty. Texts that are empty or only blanks succeed and
    // change nothing.
    const ModifyCase cases[] = {
        {"display_column.x= 40 display_column.width= 500 ", "display_column.x display_column.width", "40\n500"},
        {"display_column.tag= 'a tag'", "display_column.tag", "a tag"},
        {"display_column.Protect = 1 msgseverity.Protect = 0 ", "display_column.protect msgseverity.protect", "1\n0"},
        {"#1.protect=1", "display_column.protect", "1"},
        {"display_column.border=\"0\" display_column.tabsequence=0 ", "display_column.tabsequence", "0"},
        {"display_column.visible=\"0\" ", "display_column.visible", "0"},
        {"DataPane.Table.UpdateTable='other' DataPane.Table.UpdateWhere=2 DataPane.Table.UpdateKeyInPlace=yes ",
         "DataPane.Table.UpdateTable DataPane.Table.UpdateWhere DataPane.Table.UpdateKeyInPlace", "other\n2\nyes"},
        {"sort_order.Update=Yes sort_order.Key=No ", "sort_order.update sort_order.key", "yes\nno"},
        {"Datapane.Header.Height=10 Datapane.Detail.Height=0 Datapane.Footer.Height=5 Datapane.Summary.Height=7",
         "datapane.header.height datapane.detail.height datapane.footer.height datapane.summary.height",
         "10\n0\n5\n7"},
        {"datapane.header.1.height=33", "Datapane.Header.1.Height", "33"},
        {" l_1.x1='4' l_1.y2='4.5'", "l_1.x1 l_1.y2", "4\n5"},
        {" display_column_t.Border='' display_column_t.Background.Color='255' display_column_t.Background.Mode='1'",
         "display_column_t.border display_column_t.background.color display_column_t.background.mode", "\n255\n1"},
        {" l_1.Pen.Color='65535' r_1.Brush.Color='12'", "l_1.pen.color r_1.brush.color", "65535\n12"},
        {" display_column_t.Font.Height='-12' display_column_t.Font.Face='Arial' display_column_t.Font.Weight='400'",
         "display_column_t.font.height display_column_t.font.face display_column_t.font.weight", "-12\nArial\n400"},
        {"Datapane.Color=255", "datapane.color", "255"},
        {"Datapane.Zoom=250", "datapane.zoom", "250"},
        {"datapane.zoom=1000", "DataPane.Zoom", "1000"},
        {"datapane.print.documentname = 'Report of ~'x~''", "datapane.print.documentname", "Report of 'x'"},
        {"datapane.print.filename = ", "datapane.print.filename", ""},
        {"datapane.print.copies = 3 datapane.print.collate = no", "datapane.print.copies datapane.print.collate",
         "3\nno"},
        {"datapane.print.copies = ?", "datapane.print.copies", "1"},
        {"datapane.print.margin.left = 250", "DataPane.Print.Margin.Left", "250"},
        {"datapane.print.preview = yes DataPane.Print.Preview.Rulers = yes DataPane.Print.Preview.Zoom = 65",
         "DataPane.Print.Preview DataPane.Print.Preview.Rulers DataPane.Print.Preview.Zoom", "yes\nyes\n65"},
        {"datapane.querymode = \"yes\"", "DataPane.QueryMode", "yes"},
        {"DataPane.Timer_Interval='1000'", "datapane.timer_interval", "1000"},
        {"datapane.table.select='SELECT a FROM t WHERE b = ~'x~''", "DataPane.Table.Select",
         "SELECT a FROM t WHERE b = 'x'"},
        {"datapane.table.filter='a = 1'", "DataPane.Table.Filter", "a = 1"},
        {"datapane.table.filter='a = 1' datapane.table.filter=''", "DataPane.Table.Filter", "?"},
        {"datapane.table.sort=''", "DataPane.Table.Sort", ""},
        {"display_calc.Expression=\"bitmap('c:\\pic.bmp')\" ", "display_calc.expression", "bitmap('c:\\pic.bmp')"},
        {"display_calc.Expression='\"Ready\"' ", "display_calc.expression", "\"Ready\""},
        {"display_calc.Format='m-d-yy h:mm:ss'", "display_calc.format", "m-d-yy h:mm:ss"},
        {"display_column.dddw.allowedit=no", "display_column.dddw.allowedit", "no"},
        {"display_column.band=header", "display_column.band", "header"},
        {"sort_order.values='Yes~tY/No~tN/'", "sort_order.values", "Yes\tY/No\tN/"},
        {"", "display_column.x", "9"},
        {"   ", "display_column.x", "9"},
    };
    for (const ModifyCase& c : cases) {
        // Loaded anew for each case, so no statement can lean on what an earlier case changed.
        PaneDefinition d = loaded("full_definition.txt");
        EXPECT_EQ(d.modify(c.statement), "") << c.statement;
        EXPECT_EQ(d.describe(c.describe), c.answer) << c.statement;
    }
}

TEST(Modify, ErrorsLeaveTheDefinitionUnchanged)
{
    // Columns count from 1 and restart after a newline. A bad value is reported where the value
    // starts: in "display_column.x=abc" the name and "=" fill 17 characters, so the error is at
    // 18. An unknown object or attribute in an assignment is reported at the start of its
    // statement. A missing ")" is reported one past the end, at 19 for an 18-character text.
    // "destroy l_1 destroy l_1" fails at the second name, because the first destroy has already
    // taken effect by then.
    const ModifyCase cases[] = {
        {"nobody.x=1", "display_column.x", "Line 1 Column 1: unknown object \"nobody\"."},
        {"display_column.x=1 nobody.x=1", "display_column.x", "Line 1 Column 20: unknown object \"nobody\"."},
        {"display_column.x=1\ndisplay_column.nonsense=1", "display_column.x",
         "Line 2 Column 1: unknown attribute \"nonsense\" of \"display_column\"."},
        {"display_column.x=abc", "display_column.x", "Line 1 Column 18: \"x\" must be a number."},
        {"display_column.x 5", "display_column.x", "Line 1 Column 18: incorrect syntax."},
        {"display_column.x='5", "display_column.x", "Line 1 Column 18: the quoted value is not closed."},
        {"display_column.x='5'y", "display_column.x", "Line 1 Column 21: incorrect syntax."},
        {"display_column.x=5 Datapane.Detail.Height=-1", "datapane.detail.height",
         "Line 1 Column 43: the band height must not be negative."},
        {"display_column.width=-5", "display_column.width", "Line 1 Column 22: \"width\" must not be negative."},
        {"display_column_t.height=-1", "display_column_t.height",
         "Line 1 Column 25: \"height\" must not be negative."},
        {"display_column.x=1 create text(name=t_neg text='x' width=-10)", "DataPane.Objects",
         "Line 1 Column 58: \"width\" must not be negative."},
        {"create column(name=amount x=5 height=-4)", "DataPane.Objects",
         "Line 1 Column 38: \"height\" must not be negative."},
        {"Datapane.Zoom=0", "datapane.zoom", "Line 1 Column 15: the zoom must be between 1 and 1000."},
        {"Datapane.Zoom=-5", "datapane.zoom", "Line 1 Column 15: the zoom must be between 1 and 1000."},
        {"Datapane.Zoom=1001", "datapane.zoom", "Line 1 Column 15: the zoom must be between 1 and 1000."},
        {"DataPane.Print.Preview.Zoom=0", "datapane.print.preview.zoom",
         "Line 1 Column 29: the zoom must be between 1 and 1000."},
        {"DataPane.Units=7", "datapane.units", "Line 1 Column 16: the units must be 0, 1, 2 or 3."},
        {"DataPane.Table.UpdateWhere=5", "DataPane.Table.UpdateWhere",
         "Line 1 Column 28: UpdateWhere must be 0, 1 or 2."},
        {"DataPane.Table.UpdateTable='t; drop'", "DataPane.Table.UpdateTable",
         "Line 1 Column 28: the update table \"t; drop\" is not a valid name."},
        {"sort_order.key=maybe", "sort_order.key", "Line 1 Column 16: \"key\" must be yes or no."},
        {"display_column.name=other", "display_column.name",
         "Line 1 Column 1: the attribute \"name\" cannot be changed."},
        {"display_column.border='9'", "display_column.border",
         "Line 1 Column 23: the border must be a number from 0 to 6."},
        {"display_column.band=nowhere", "display_column.band", "Line 1 Column 21: unknown band \"nowhere\"."},
        {"datapane.nothing=1", "datapane.units", "Line 1 Column 1: unknown attribute \"datapane.nothing\"."},
        {"amount.x=5", "amount.x", "Line 1 Column 1: the column \"amount\" has no object for \"x\"."},
        {"display_column.x=1 create text(name=l_1)", "display_column.x",
         "Line 1 Column 20: an object named \"l_1\" already exists."},
        {"create widget(name=w)", "DataPane.Objects", "Line 1 Column 1: unknown object type \"widget\"."},
        {"destroy nobody", "DataPane.Objects", "Line 1 Column 9: unknown object \"nobody\"."},
        {"destroy l_1 destroy l_1", "DataPane.Objects", "Line 1 Column 21: unknown object \"l_1\"."},
        {"= 5", "display_column.x", "Line 1 Column 1: incorrect syntax."},
        {"create text(name=x", "DataPane.Objects", "Line 1 Column 19: a \")\" is missing."},
    };
    for (const ModifyCase& c : cases) {
        PaneDefinition d = loaded("full_definition.txt");
        std::string before = d.describe(c.describe);
        // The full syntax is kept as well, because the single answer above would not reveal a
        // change left behind elsewhere in the definition.
        std::string syntax = d.describe("DataPane.Syntax");
        auto version = d.version();
        EXPECT_EQ(d.modify(c.statement), c.answer) << c.statement;
        EXPECT_EQ(d.describe(c.describe), before) << c.statement;
        EXPECT_EQ(d.describe("DataPane.Syntax"), syntax) << c.statement;
        // A refused text must not count as a change, even if its first statements were good.
        EXPECT_EQ(d.version(), version) << c.statement;
    }
}

// Every name lookup answers the object's or column's current place.
void expectIndexed(const PaneModel& m)
{
    // Names are looked up through objectIndex, and removing an object moves the later ones down a
    // place. Walking the list checks that no lookup still gives an old position after a destroy or
    // after a failed text is taken back. It also requires names to be unique, since a second
    // object of the same name could not get its own index.
    for (std::size_t i = 0; i < m.objects().size(); ++i)
        EXPECT_EQ(m.objectIndex(m.objects()[i].name), static_cast<int>(i)) << m.objects()[i].name;
    // The same rule for table columns, which have a lookup of their own.
    for (std::size_t i = 0; i < m.columns().size(); ++i)
        EXPECT_EQ(m.columnIndex(m.columns()[i].name), static_cast<int>(i)) << m.columns()[i].name;
}

TEST(Modify, AFailureTakesBackEveryEarlierStatementOfTheText)
{
    // Each text changes the datapane clause, the table, a band, a table column, objects' attributes, creates
    // and destroys objects and destroys a table column before its last statement fails.
    const std::string changes =
        "DataPane.Zoom=50 DataPane.Table.Sort='amount A' Datapane.Detail.Height=99 sort_order.key=no "
        "display_column.x=7 create text(name=t_new text='x') t_new.x=3 destroy l_1 destroy display_column_t "
        "create rectangle() destroy column sort_order display_calc.expression='choice' DataPane.Zoom=60 ";
    // Two of these fail only because of the preceding changes: t_new was created and the column
    // sort_order destroyed earlier in the same text. The others are wrong by themselves: an
    // unknown object, an UpdateWhere beyond 2 and a negative band height.
    const char* failures[] = {"nobody.x=1", "create text(name=t_new)", "DataPane.Table.UpdateWhere=9",
                              "destroy column sort_order", "Datapane.Header.Height=-1"};
    for (const char* failure : failures) {
        PaneDefinition d = loaded("full_definition.txt");
        // Must be a copy, not a reference to the live model, or the later comparison would compare
        // the model with itself.
        const PaneModel before = d.model();
        const auto version = d.version();
        // The changes end in a blank, which keeps the appended statement separate from the last
        // assignment.
        EXPECT_NE(d.modify(changes + failure), "") << failure;
        EXPECT_TRUE(d.model() == before) << failure;
        EXPECT_EQ(d.version(), version) << failure;
        // The created object must vanish from the name lookup too, not only from the object list.
        EXPECT_EQ(d.model().objectIndex("t_new"), -1) << failure;
        expectIndexed(d.model());
        // the same statements without the faulty one apply
        ASSERT_EQ(d.modify(changes), "") << failure;
        // Zoom was set to 50 and then to 60 within the text, so the last assignment wins. The
        // three destroyed names answer "!".
        EXPECT_EQ(d.describe("DataPane.Zoom t_new.x l_1.type display_column_t.type sort_order.type"),
                  "60\n3\n!\n!\n!");
        expectIndexed(d.model());
    }
}

TEST(Modify, AnEvaluatorThatThrowsLeavesTheDefinitionUnchanged)
{
    // Evaluates nothing and throws as soon as an expression is to be checked, which puts an
    // exception in the middle of applying a text.
    struct Throwing : Evaluator {
        std::optional<std::string> evaluate(std::string_view, long) override { return std::nullopt; }
        std::optional<std::string> checkExpression(std::string_view, const PaneModel&) override
        {
            throw std::runtime_error("evaluator failed");
        }
    } throwing;
    PaneDefinition d = loaded("full_definition.txt");
    const PaneModel before = d.model();
    // The destroy and the create come before the expression so that there is earlier work to undo
    // when the check throws. The exception has to reach the caller and is not turned into an error
    // message.
    EXPECT_THROW(d.modify("destroy l_1 create text(name=t_new) display_calc.expression='1'", &throwing),
                 std::runtime_error);
    EXPECT_TRUE(d.model() == before);
    // Equal models are not enough: the lookups must also be back in step after the exception.
    expectIndexed(d.model());
}

// An attribute that holds a value and an expression is stored as value, tab, expression. Describe
// returns it in double quotes with inner quotes and tildes escaped, so a caller can save that text
// and later paste it after "=" unchanged.
TEST(Modify, ExpressionAttributesRoundTripThroughDescribe)
{
    PaneDefinition d = loaded("full_definition.txt");
    // a protect expression holding quotes and a tilde
    ASSERT_EQ(d.modify("sort_order.protect=\"1~tif(sort_order = ~\"~~A~\", 0, 1)\""), "");
    std::string form = d.describe("sort_order.protect");
    // In the statement ~t meant a tab, ~" a quote and ~~ a tilde, so the attribute holds 1, a tab
    // and if(sort_order = "~A", 0, 1). The answer escapes the quotes and the tilde again but
    // carries the tab as a real character.
    EXPECT_EQ(form, "\"1\tif(sort_order = ~\"~~A~\", 0, 1)\"");
    // the reader drops the outer quotes and takes the expression from the third character
    EXPECT_EQ(form.substr(1, form.size() - 2).substr(2), "if(sort_order = ~\"~~A~\", 0, 1)");
    // restoring with the saved text gives the same attribute
    ASSERT_EQ(d.modify("sort_order.protect=1"), "");
    // The saved text is inserted as it is because it already has its quotes; quoting it once more
    // would make those quotes part of the value. Blanks around "=" are accepted.
    ASSERT_EQ(d.modify("sort_order.Protect = " + form + " "), "");
    EXPECT_EQ(d.describe("sort_order.protect"), form);
    // also from the original syntax
    std::string saved = d.describe("display_column.protect");
    ASSERT_EQ(d.modify("display_column.Protect = 1 "), "");
    ASSERT_EQ(d.modify("display_column.Protect = " + saved + " "), "");
    EXPECT_EQ(d.describe("display_column.protect"), saved);
}

TEST(Modify, CreateAndDestroy)
{
    PaneDefinition d = loaded("full_definition.txt");
    // One text creates five objects in different bands and mixes quoted and bare values. It also
    // nests quotes both ways: 'It~'s' escapes the quote that delimits it, while the double-quoted
    // expression holds single quotes freely and escapes only its own kind.
    const std::string text =
        " create text(band=header text='It~'s' x='10' y='20' height='64' width='300' border='' name=add_obj_2 "
        "font.face='Arial' font.charset='0' font.height='-10' font.weight='700' font.italic='0' font.underline='1' "
        "color='0' background.mode='1' background.color='536870912')"
        " create compute(band=detail expression=\"'Mem: ' + ~\"5~\"\" x='1' y='2' height='3' width='4' border='2' "
        "name=add_obj_3 color='0' background.color='255')"
        " create line(band=footer x1='0' y1='1' x2='300' y2='1' pen.style='2' pen.width='3' name=add_obj_4 "
        "pen.color='0' background.mode='1' background.color='536870912')"
        " create bitmap(band=background filename='c:\\a b.bmp' x='-5' y='-6' height='10' width='20' name=add_obj_5)"
        " create compute(band=detail x='0' y='0' visible='0' height='0' width='0' name=zeb_lvi_key "
        "expression='String(a) + String(b)')";
    ASSERT_EQ(d.modify(text), "");
    // The border was given as '', so the fourth answer is empty and the expected text ends in a
    // newline.
    EXPECT_EQ(d.describe("add_obj_2.text add_obj_2.type add_obj_2.font.underline add_obj_2.border"),
              "It's\ntext\n1\n");
    EXPECT_EQ(d.describe("add_obj_3.expression"), "'Mem: ' + \"5\"");
    EXPECT_EQ(d.describe("add_obj_4.x2 add_obj_4.pen.style add_obj_4.band"), "300\n2\nfooter");
    EXPECT_EQ(d.describe("add_obj_5.x add_obj_5.filename"), "-5\nc:\\a b.bmp");
    EXPECT_EQ(d.describe("zeb_lvi_key.expression zeb_lvi_key.visible"), "String(a) + String(b)\n0");
    std::string objects = d.describe("DataPane.Objects");
    const std::string tail = "\tadd_obj_1\tadd_obj_2\tadd_obj_3\tadd_obj_4\tadd_obj_5\tzeb_lvi_key";
    // Guards the subtraction below: the sizes are unsigned, so a list shorter than the tail would
    // wrap to a huge start position and make substr throw.
    ASSERT_GT(objects.size(), tail.size());
    // New objects go to the end of the list in the order of their creates, after the fixture's
    // last object add_obj_1.
    EXPECT_EQ(objects.substr(objects.size() - tail.size()), tail);
    // creates of an existing name are refused
    EXPECT_NE(d.modify("create text(name=add_obj_2)"), "");
    // The name is taken by a column, and a text object may not share it.
    EXPECT_NE(d.modify("create text(name=sort_order)"), "");
    // a nameless create gets a free name
    ASSERT_EQ(d.modify("create rectangle(band=detail)"), "");
    // The fixture already has obj_1, so the generated name takes the next free number.
    EXPECT_EQ(d.describe("obj_2.type"), "rectangle");
    // destroy with and without a leading blank, and "destroy column"
    ASSERT_EQ(d.modify("destroy add_obj_2"), "");
    ASSERT_EQ(d.modify(" destroy add_obj_3 destroy add_obj_4"), "");
    EXPECT_EQ(d.describe("add_obj_2.type add_obj_3.type add_obj_4.type"), "!\n!\n!");
    ASSERT_EQ(d.modify("destroy column sort_order"), "");
    // Destroying a column removes both its object and its table column, and later ids move down by
    // one: eight columns become seven, msgseverity becomes #2 and choice goes from 7 to 6. An id
    // remembered from before the destroy would now name another column.
    EXPECT_EQ(d.describe("sort_order.type DataPane.Column.Count #2.name choice.id"), "!\n7\nmsgseverity\n6");
    // The stored data follows the column's removal, while the number of rows stays as it was.
    EXPECT_EQ(d.model().storedRowCount(), 2u);
    EXPECT_EQ(d.model().storedData()[1], std::optional<std::string>("1"));
    // a column object can be destroyed and created again for its table column
    ASSERT_EQ(d.modify("destroy choice"), "");
    // Without the word "column", destroy takes only the visual object: x is gone, but the table
    // column and its type remain.
    EXPECT_EQ(d.describe("choice.x choice.coltype"), "!\nchar(10)");
    // A column object needs a table column of its name; create does not add one.
    EXPECT_NE(d.modify("create column(band=detail name=nocolumn)"), "");
    ASSERT_EQ(d.modify("create column(band=detail name=choice x='12' radiobuttons.columns=3)"), "");
    EXPECT_EQ(d.describe("choice.x choice.edit.style choice.radiobuttons.columns"), "12\nradiobuttons\n3");
    // An id selects the table column in place of a name, and a table column may have only one
    // object.
    EXPECT_NE(d.modify("create column(band=detail id=6)"), "");  // choice has its object again
    // the last column's object too, created by its id
    const std::string last = d.describe("#7.name");
    ASSERT_EQ(d.modify("destroy " + last), "");
    ASSERT_EQ(d.modify("create column(band=detail id=7)"), "");
    EXPECT_EQ(d.describe(last + ".type " + last + ".id"), "column\n7");
    EXPECT_NE(d.modify("create column(band=detail id=8)"), "");  // the table has seven columns
    // the written syntax still reads back
    PaneDefinition copy;
    std::string err;
    // Reading the result back shows that the many creates and destroys left a model the writer can
    // express and the reader accepts.
    ASSERT_EQ(copy.create(d.describe("DataPane.Syntax"), &err), 1) << err;
    EXPECT_TRUE(copy.model() == d.model());
}

// An object created without a band stands in the detail: Describe names it, a later Modify moves it as any
// object's band, and the written syntax reads back as the same definition.
TEST(Modify, ACreateWithoutABandStandsInTheDetail)
{
    PaneDefinition d = loaded("full_definition.txt");
    // The destroy frees the name choice within the same text, so the column object can be created
    // again for the table column that remained.
    ASSERT_EQ(d.modify("create text(name=t_new text='x') create compute(name=c_new expression='1') "
                       "create line(name=l_new) destroy choice create column(name=choice x='5')"),
              "");
    EXPECT_EQ(d.describe("t_new.band c_new.band l_new.band choice.band"), "detail\ndetail\ndetail\ndetail");
    PaneDefinition copy;
    std::string err;
    // The default band must survive in the written text; if it were lost, the copy would place
    // these objects differently and the comparison would fail.
    ASSERT_EQ(copy.create(d.describe("DataPane.Syntax"), &err), 1) << err;
    EXPECT_TRUE(copy.model() == d.model()) << "the written syntax reads back as the same definition";
    ASSERT_EQ(d.modify("t_new.band=header"), "");
    // Moving one object must not carry along another that got its band by the same default.
    EXPECT_EQ(d.describe("t_new.band c_new.band"), "header\ndetail");
}

TEST(Modify, StatusBarUpdateTexts)
{
    PaneDefinition d = loaded("status_bar.txt");
    // Holds both kinds of quote and ends in a tilde, the characters that would need escaping in a
    // statement. It is used further down with setAttribute.
    std::string value = "it's \"quoted\" ~";
    ASSERT_EQ(d.modify("msg.Expression=" + quoteSyntaxValue("'" + std::string("x") + "'", '"') + " "), "");
    // The expression keeps its own single quotes; only the outer quoting added for the statement
    // is removed.
    EXPECT_EQ(d.describe("msg.expression"), "'x'");
    ASSERT_EQ(d.modify("zeb_timer.Format='h:mm'"), "");
    ASSERT_EQ(d.modify("DataPane.Timer_Interval='0'"), "");
    EXPECT_EQ(d.describe("zeb_timer.format datapane.timer_interval"), "h:mm\n0");
    // every object listed takes the recolour
    std::string objects = d.describe("DataPane.Objects");
    std::size_t start = 0;
    // Splits the tab-separated list by hand. The last name has no tab after it, so it is taken up
    // to the end of the string and the loop leaves through the break.
    while (start <= objects.size()) {
        std::size_t tab = objects.find('\t', start);
        std::string name = objects.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        EXPECT_EQ(d.modify(name + ".Background.Color='15790320' "), "") << name;
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    EXPECT_EQ(d.describe("line_white.background.color msg.background.color"), "15790320\n15790320");
    // the typed setter needs no quoting of its value
    ASSERT_EQ(d.setAttribute("msg.Expression", "'" + value + "'"), "");
    // The value passed to setAttribute arrives unaltered: no escape is decoded, so the tilde and
    // both kinds of quote come back as given.
    EXPECT_EQ(d.describe("msg.expression"), "'" + value + "'");
    // A path with a blank in it is refused and not read as "msg.x" followed by something else.
    EXPECT_NE(d.setAttribute("msg.x y", "1"), "");
}

TEST(Modify, ListenerAndVersionFollowChanges)
{
    PaneDefinition d = loaded("full_definition.txt");
    std::vector<ChangeSet> seen;
    // Set only after loading, so the create that filled the definition does not appear in the
    // list. The lambda refers to the local vector, which therefore has to exist whenever a change
    // is announced.
    d.setListener([&](const ChangeSet& c) { seen.push_back(c); });
    auto v = d.version();
    ASSERT_EQ(d.modify("display_column.x=1 DataPane.Zoom=50"), "");
    // Two statements in one text give one notice. The check is fatal because the next lines read
    // the first element.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].columnsChanged);
    // Paths arrive in lower case and in statement order, whatever spelling the caller used.
    EXPECT_EQ(seen[0].attributes, (std::vector<std::string>{"display_column.x", "datapane.zoom"}));
    EXPECT_EQ(d.version(), v + 1);
    ASSERT_EQ(d.modify("destroy column oper"), "");
    EXPECT_TRUE(seen.back().columnsChanged);
    EXPECT_NE(d.modify("nobody.x=1"), "");
    // Still two: the refused text announced nothing.
    EXPECT_EQ(seen.size(), 2u);
    ASSERT_EQ(d.modify(""), "");
    // An empty text succeeds but counts as no change, so the listener is not called.
    EXPECT_EQ(seen.size(), 2u);
    ASSERT_EQ(d.create("datapane(units=1)"), 1);
    EXPECT_TRUE(seen.back().replaced);
    // The three successful changes, two modifies and the create, each raised the version by one.
    // The refused text and the empty one did not, and create continues the count without
    // restarting it.
    EXPECT_EQ(d.version(), v + 3);
}

TEST(Modify, ExpressionsAreCheckedByTheEvaluator)
{
    struct Checker : Evaluator {
        std::optional<std::string> evaluate(std::string_view, long) override { return std::nullopt; }
        std::optional<std::string> checkExpression(std::string_view e, const PaneModel&) override
        {
            // The returned text is only the message; modify puts the line and column in front of
            // it. An empty result accepts the expression.
            if (e.find("bad") != std::string_view::npos) return std::string("the expression is not valid.");
            return std::nullopt;
        }
    } checker;
    PaneDefinition d = loaded("full_definition.txt");
    // The check runs inside modify, and the position is that of the value:
    // "display_calc.expression=" has 24 characters, so the quote stands at 25.
    EXPECT_EQ(d.modify("display_calc.expression='bad(' display_column.x=1", &checker),
              "Line 1 Column 25: the expression is not valid.");
    // For an attribute of the form value, tab, expression the expression part is checked as well.
    // The reported column is again that of the opening quote, not of the expression within the
    // value.
    EXPECT_EQ(d.modify("display_column.visible=\"1~tbad\"", &checker),
              "Line 1 Column 24: the expression is not valid.");
    EXPECT_EQ(d.modify("display_calc.expression='good()'", &checker), "");
}

// Writing back what Describe answered gives the definition's text back: a changed attribute keeps the form
// it was written in, and a bare "?" returns an attribute to unset (where Describe answers its default).
TEST(Modify, WritingBackDescribesAnswerRestoresTheText)
{
    // Mixes the ways a value can be written on purpose: x is bare, color has double quotes and
    // font.face single ones. The background color, the border and the datapane color are left out,
    // so they start unset.
    const std::string text = "release 5; datapane(units=0 zoom=100 ) header(height=80 ) detail(height=76 ) "
                             "table(column=(type=char(20) name=a dbname=\"a\" ) ) "
                             "text(name=t band=header text=\"A\" x=10 y=8 width=600 height=64 color=\"255\" "
                             "font.face='Arial' ) ";
    struct Case {
        const char* change;
        // Often quoted differently from the text above. Writing '10' over the bare x=10 must still
        // leave it bare, and '255' must come back in double quotes, because an attribute that was
        // present keeps its own form. The bare "?" removes those that were absent.
        const char* back;
    } cases[] = {
        {"t.x='20'", "t.x='10'"},
        {"t.color=0", "t.color='255'"},
        {"t.font.face=\"Courier\"", "t.font.face='Arial'"},
        {"t.background.color='65535' t.border='4'", "t.background.color=? t.border=?"},
        {"datapane.color=16777215", "datapane.color=?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        vr::dp::PaneDefinition d;
        std::string err;
        ASSERT_EQ(d.create(text, &err), 1) << err;
        // Taken from describe and not from the literal, so both sides of the comparison come from
        // the same writer and its spacing cannot cause a difference.
        const std::string before = d.describe("datapane.syntax");
        ASSERT_EQ(d.modify(c.change), "");
        // Shows that the change reached the text; otherwise the final comparison would hold even
        // if neither modify did anything. This includes the datapane color, which is then written
        // out.
        EXPECT_NE(d.describe("datapane.syntax"), before);
        ASSERT_EQ(d.modify(c.back), "");
        EXPECT_EQ(d.describe("datapane.syntax"), before);
    }
    // A quoted "?" is a text like any other.
    vr::dp::PaneDefinition d;
    ASSERT_EQ(d.create(text), 1);
    EXPECT_EQ(d.modify("t.tag='?'"), "");
    // The question mark is stored with its quotes, which keeps it apart from the bare "?" that
    // unsets an attribute when the text is read again.
    EXPECT_NE(d.describe("datapane.syntax").find("tag='?'"), std::string::npos);
}
