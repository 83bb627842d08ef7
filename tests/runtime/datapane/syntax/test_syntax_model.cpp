// Parsing and writing DataPane syntax: escapes, round trips of real definitions, and refusal of bad text.
#include <gtest/gtest.h>

#include "runtime/datapane/syntax/code_table.h"
#include "runtime/datapane/syntax/column_type.h"
#include "runtime/datapane/syntax/escape.h"
#include "runtime/datapane/syntax/pane_definition.h"
#include "runtime/datapane/syntax/pane_model.h"
#include "runtime/datapane/syntax/syntax_reader.h"
#include "tests/runtime/datapane/syntax/fixture.h"

using namespace vr::dp;

// Each raw character that would upset the syntax has an escape: quotes and tildes get a tilde in
// front, CR and LF become ~r and ~n. The tab becomes ~009, not ~t, because ~t would mark the value
// as an expression form, as the next test shows.
TEST(SyntaxEscape, QuotesTildesAndControlCharactersRoundTrip)
{
    const std::string raw = "it's \"a\" ~ b\tc\r\nd";
    EXPECT_EQ(escapeSyntaxValue(raw), "it~'s ~\"a~\" ~~ b~009c~r~nd");
    EXPECT_EQ(quoteSyntaxValue("x'y"), "'x~'y'");
    EXPECT_EQ(quoteSyntaxValue("x\"y", '"'), "\"x~\"y\"");
    EXPECT_EQ(unescapeSyntaxValue(escapeSyntaxValue(raw)), raw);
    // A quoted value built from any data reads back as exactly that data.
    std::string text = "datapane(print.documentname=" + quoteSyntaxValue(raw, '"') + ")";
    // Parsing has to undo exactly what quoteSyntaxValue did. A quote left bare in the value would
    // end it early, and the rest would be read as further attributes.
    auto model = PaneModel::fromText(text);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->pane().get("print.documentname"), raw);
}

// A tab quoted as part of a text stays text wherever the text goes; a tab written ~t or as itself still
// separates the default of an expression form from its expression.
TEST(SyntaxEscape, TabInTextStaysTextBesideExpressionForms)
{
    PaneDefinition d;
    // Two tabs arrive by different spellings: quoteSyntaxValue writes the one in the text as ~009,
    // while the colour carries a plain ~t. Both decode to the same character, so the parser must
    // note which spelling it met.
    ASSERT_EQ(d.create("table(column=(type=long name=a)) text(name=t text=" + quoteSyntaxValue("Name\tValue") +
                       " color=\"0~tif(1 = 1, 255, 0)\")"), 1);
    // Describe shows the difference: plain text comes back bare even with a tab in it, while an
    // expression form comes back inside double quotes.
    EXPECT_EQ(d.describe("t.text"), "Name\tValue");
    EXPECT_EQ(d.describe("t.color"), "\"0\tif(1 = 1, 255, 0)\"");
    // The literal ~009 at the end of this value is data, not an escape. Quoting doubles its tilde,
    // so it reads back as four characters, while the real tab before it reads back as a tab.
    ASSERT_EQ(d.modify("t.text=" + quoteSyntaxValue("x\ty~009", '"')), "");
    EXPECT_EQ(d.describe("t.text"), "x\ty~009");

    // Through the syntax text and back, each keeps its kind.
    auto back = PaneModel::fromText(d.model().toText());
    ASSERT_TRUE(back);
    // The table's column is not an object, so the text is objects()[0]. Both values now hold a
    // real tab, and only the expression flag tells them apart; a writer that spelled both tabs
    // alike would lose it.
    const Attribute* text = back->objects()[0].attrs.entry("text");
    const Attribute* color = back->objects()[0].attrs.entry("color");
    ASSERT_TRUE(text && color);
    EXPECT_EQ(text->value, "x\ty~009");
    EXPECT_FALSE(text->expression);
    EXPECT_EQ(color->value, "0\tif(1 = 1, 255, 0)");
    EXPECT_TRUE(color->expression);

    // What Describe answers for an expression form, and a value set on its own with a tab, are forms.
    ASSERT_EQ(d.modify("t.text=" + d.describe("t.color")), "");
    EXPECT_EQ(d.describe("t.text"), "\"0\tif(1 = 1, 255, 0)\"");
    // setAttribute takes the value itself, without syntax quotes or escapes, so a bare tab is
    // enough to make it a form. The quotes in the next answer are added by Describe.
    ASSERT_EQ(d.setAttribute("t.text", "1\tif(1 = 2, 0, 1)"), "");
    EXPECT_EQ(d.describe("t.text"), "\"1\tif(1 = 2, 0, 1)\"");

    // ~ddd is the character of that code; a code past 255 or fewer than three digits stands for itself.
    EXPECT_EQ(unescapeSyntaxValue("~009~065~256~07x"), "\tA256" "07x");
}

TEST(SyntaxEscape, Identifiers)
{
    // The dot flag allows dotted names, and then no part may be empty: "a..b", ".a" and "a." fail.
    // A part after a dot may start with a digit, as in "header.1", but a name may not, as "1abc"
    // shows.
    struct Case {
        const char* name;
        bool dot;
        bool ok;
    } cases[] = {{"zeb_timer", false, true}, {"add_obj_12", false, true}, {"_x", false, true},
        {"1abc", false, false}, {"", false, false}, {"a b", false, false}, {"a'b", false, false},
        {"a.b", false, false}, {"security_info.app", true, true}, {"header.1", true, true}, {"a..b", true, false},
        {".a", true, false}, {"a.", true, false}, {"*", true, false}, {"x)", false, false}};
    for (const Case& c : cases) EXPECT_EQ(isIdentifier(c.name, c.dot), c.ok) << c.name;
}

TEST(SyntaxColumnType, NamesStartWithTheLettersCallersTest)
{
    // The canonical text is lower case without blanks, so "CHAR ( 5 )" gives "char(5)". A char
    // needs a length of at least 1, decimal without digits means decimal(0), and long takes no
    // argument. A length too large for a number is refused, not wrapped.
    struct Case {
        const char* text;
        const char* canonical;  // nullptr = refused
    } cases[] = {{"char(20)", "char(20)"}, {"CHAR ( 5 )", "char(5)"}, {"long", "long"}, {"Number", "number"},
        {"real", "real"}, {"decimal(2)", "decimal(2)"}, {"decimal", "decimal(0)"}, {"date", "date"},
        {"datetime", "datetime"}, {"time", "time"}, {"timestamp", "timestamp"}, {"ulong", "ulong"},
        {"integer", "integer"}, {"char", nullptr}, {"char(0)", nullptr}, {"char(x)", nullptr},
        {"long(3)", nullptr}, {"int", nullptr}, {"string", nullptr}, {"char(99999999999)", nullptr}};
    for (const Case& c : cases) {
        auto t = ColumnType::parse(c.text);
        // A refused type has no value to ask for its text, so the case ends here.
        if (!c.canonical) {
            EXPECT_FALSE(t) << c.text;
            continue;
        }
        ASSERT_TRUE(t) << c.text;
        EXPECT_EQ(t->text(), c.canonical);
    }
}

// The parameter is the name of a fixture file, handed to readFixture.
class SyntaxFixtures : public ::testing::TestWithParam<const char*> {};

TEST_P(SyntaxFixtures, ParseWriteParseGivesTheSameModel)
{
    std::string text = readFixture(GetParam());
    // An empty text is a valid definition, so without this check an empty fixture would pass the
    // round trip and prove nothing.
    ASSERT_FALSE(text.empty()) << GetParam();
    SyntaxError error;
    auto first = PaneModel::fromText(text, &error);
    ASSERT_TRUE(first) << error.text();
    std::string written = first->toText();
    auto second = PaneModel::fromText(written, &error);
    ASSERT_TRUE(second) << error.text() << "\n" << written;
    // Comparing the models shows that writing loses nothing the model holds. The text is then
    // compared with the first written text and not with the fixture, because writing may
    // normalise, for example by rounding fractional coordinates.
    EXPECT_TRUE(*first == *second) << written;
    EXPECT_EQ(second->toText(), written);
}

// Each name becomes a test of its own. A new fixture gets the round trip only once it is listed
// here.
INSTANTIATE_TEST_SUITE_P(Definitions, SyntaxFixtures,
    ::testing::Values("status_bar.txt", "status_bar_items.txt", "composite_vertical.txt",
                      "composite_side_by_side.txt", "composite_empty.txt", "full_definition.txt"));

TEST(SyntaxModel, StatusBarDefinitionIsUnderstood)
{
    auto m = PaneModel::fromText(readFixture("status_bar.txt"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->release(), 5);
    EXPECT_EQ(m->pane().get("timer_interval"), "1000");
    EXPECT_EQ(m->pane().get("print.margin.left"), "107");
    // The fallback "?" tells an attribute that is present but empty from one that is absent; with
    // the default fallback the two could look alike.
    EXPECT_EQ(m->pane().get("print.documentname", "?"), "");
    EXPECT_EQ(m->band("header")->attrs.get("height"), "61");
    ASSERT_EQ(m->columns().size(), 1u);
    EXPECT_EQ(m->columns()[0].name, "requiredcol");
    ASSERT_EQ(m->objects().size(), 3u);
    EXPECT_EQ(m->objects()[1].attrs.get("expression"), "'Ready'");
    EXPECT_EQ(m->objects()[2].attrs.get("format"), "m-d-yy h:mm:ss");
    EXPECT_EQ(m->objects()[2].attrs.get("Font.Face"), "MS Sans Serif");
}

TEST(SyntaxModel, TildeEscapesInsideQuotedValues)
{
    auto m = PaneModel::fromText(readFixture("status_bar_items.txt"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->objects()[1].attrs.get("expression"), "bitmap('c:\\img\\it's.bmp')");
    EXPECT_EQ(m->objects()[2].attrs.get("expression", "?"), "");
}

TEST(SyntaxModel, FullDefinitionParts)
{
    auto m = PaneModel::fromText(readFixture("full_definition.txt"));
    ASSERT_TRUE(m);
    ASSERT_EQ(m->columns().size(), 8u);
    EXPECT_EQ(m->columns()[3].type.text(), "decimal(2)");
    EXPECT_EQ(m->table().get("retrieve"), "SELECT display_column, sort_order FROM security_info WHERE application = :app");
    auto args = m->retrievalArguments();
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0], (RetrievalArgument{"app", "string"}));
    EXPECT_EQ(args[1], (RetrievalArgument{"win", "string"}));
    // The stored values are one flat list: 2 rows of 8 columns make 16. A null is nullopt and an
    // empty string is a value, and the two must stay distinct, as entries 3 and 7 check.
    ASSERT_EQ(m->storedRowCount(), 2u);
    EXPECT_EQ(m->storedData()[2], std::optional<std::string>("1"));
    EXPECT_EQ(m->storedData()[3], std::nullopt);
    EXPECT_EQ(m->storedData()[7], std::optional<std::string>(""));
    // fractional coordinates are rounded
    EXPECT_EQ(m->objects()[m->objectIndex("add_obj_1")].attrs.get("y"), "5");
    // the written syntax keeps the argument clauses in the form their readers look for
    EXPECT_NE(m->toText().find("ARG(NAME = ~\"app~\" TYPE = string)"), std::string::npos);
}

TEST(SyntaxModel, PresentationClausesReadWithoutInterpretation)
{
    const std::string presentation =
        "DataPane (color=16777215) Column (background.mode=1 border=0 color=0 edit.displayonly='yes' "
        "edit.focusrectangle='no' font.face='MS Sans Serif' font.height='-8' font.weight=400 font.family=2 "
        "font.pitch=2 font.charset=0) Text (alignment=0 border=0 color=0 background.mode=1 font.face='MS Sans Serif' "
        "font.height='-8' font.weight=400 font.family=2 font.pitch=2 font.charset=0) Style (Header_Bottom_Margin=0 "
        "Header_Top_Margin=0 Report='yes')";
    // readClauses only splits the text into keywords and their items, in the order and letter case
    // written. Items count from 0, so edit.displayonly, fourth in the Column clause, is items[3],
    // and its value comes without the quotes.
    auto raw = readClauses(presentation);
    ASSERT_TRUE(raw);
    ASSERT_EQ(raw->clauses.size(), 4u);
    EXPECT_EQ(raw->clauses[1].keyword, "Column");
    EXPECT_EQ(raw->clauses[1].items[3].name, "edit.displayonly");
    EXPECT_EQ(raw->clauses[1].items[3].value.text, "yes");
    EXPECT_EQ(raw->clauses[3].items[2].value.text, "yes");
}

TEST(SyntaxModel, MalformedTextGivesAPositionedError)
{
    // Lines and columns count from 1. A missing ")" is reported one past the end:
    // "datapane(units=0" has 16 characters, so column 17. An unclosed quote is reported where it
    // opens, and a faulty table column where its "column" begins. Names that differ only in case,
    // such as "a" and "A", are duplicates.
    struct Case {
        const char* text;
        std::size_t line, column;
        const char* message;
    } cases[] = {
        {"datapane(units=0", 1, 17, "a \")\" is missing."},
        {"datapane(color=\"abc)", 1, 16, "the quoted value is not closed."},
        {"release x; datapane()", 1, 9, "the release number is not valid."},
        {"release 5 datapane()", 1, 11, "a \";\" is missing after the release number."},
        {"bogus(a=1)", 1, 1, "unknown keyword \"bogus\"."},
        {"datapane units=0", 1, 10, "a \"(\" is missing after \"datapane\"."},
        {"table(column=(type=varchar(5) name=a))", 1, 7, "unknown column type \"varchar(5)\"."},
        {"table(column=(type=long))", 1, 7, "the column name \"\" is not valid."},
        {"table(column=(type=long name=a) column=(type=long name=A))", 1, 33, "the column \"A\" is defined twice."},
        {"text(name=a band=detail)\ntext(name=a)", 2, 1, "the object \"a\" is defined twice."},
        {"text(name=x band=nowhere)", 1, 1, "unknown band \"nowhere\"."},
        {"column(name=nope)", 1, 1, "the column \"nope\" is not in the table."},
        {"text(name=a x=abc)", 1, 15, "\"x\" must be a number."},
        {"header(height=-5)", 1, 1, "the height of band \"header\" must be a number not below 0."},
        {"table(column=(type=long name=a) column=(type=long name=b)) data(1 2 3) ", 1, 60, "the stored values do not fill whole rows."},
        {"table(updatewhere=7)", 1, 19, "\"updatewhere\" must be 0, 1 or 2."},
        {"table(arguments=\"ARG(NAME = ~\\\"a b~\\\" TYPE = string)\")", 1, 17, "bad"},
        {"text(name=\"a b\")", 1, 1, "the object name \"a b\" is not valid."},
        {"datapane(units=char(20)", 1, 24, "a \")\" is missing."},
        {"datapane(a=(b=1))", 1, 12, "an attribute group is not allowed here."},
        {"datapane(x)", 1, 10, "\"=\" is missing after \"x\"."},
    };
    for (const Case& c : cases) {
        // A fresh error for each case, so that a position left by the one before cannot satisfy
        // the checks.
        SyntaxError e;
        EXPECT_FALSE(PaneModel::fromText(c.text, &e)) << c.text;
        EXPECT_EQ(e.line, c.line) << c.text;
        // "bad" is a marker, not a message: for that case only the refusal and the line are
        // checked, and the column given in the table is ignored.
        if (std::string(c.message) != "bad") {
            EXPECT_EQ(e.column, c.column) << c.text;
            EXPECT_EQ(e.message, c.message) << c.text;
        }
    }
}

TEST(SyntaxModel, DeepNestingAndUnbalancedInputAreRefused)
{
    // Ten thousand open groups must end in a refusal. A reader that recursed once for each group
    // without a limit could run out of stack here.
    std::string deep = "table(column=";
    for (int i = 0; i < 10000; ++i) deep += "(a=";
    EXPECT_FALSE(PaneModel::fromText(deep));
    std::string opens(100000, '(');
    EXPECT_FALSE(PaneModel::fromText("datapane" + opens));
    // The text ends right after a tilde inside an open quote, so the escape has no character to
    // take and the reader must not look past the end.
    EXPECT_FALSE(PaneModel::fromText("datapane(a=\"~"));
    // a NUL byte is only a byte of a value
    auto withNul = PaneModel::fromText(std::string("datapane(a=\0)", 13));
    // The length 13 is passed explicitly because a string built from the bare literal would stop
    // at the NUL and lose the closing parenthesis.
    ASSERT_TRUE(withNul);
    EXPECT_EQ(withNul->pane().get("a"), std::string(1, '\0'));
}

TEST(SyntaxModel, KeywordsAndNamesAnyCase)
{
    PaneDefinition d;
    // The column object gives no name, only ID=1, and takes its name from the first table column.
    // That is why Describe finds col1.x below and lists Col1 among the objects.
    ASSERT_EQ(d.create("RELEASE 5; DataPane(Units=1) HEADER(Height=9) Table(Column=(Type=Char(4) Name=Col1)) "
                       "Text(Name=Col1_T Band=HEADER Text='Col') COLUMN(Band=Detail ID=1 X=4)"),
              1);
    EXPECT_EQ(d.describe("col1_t.band COL1_T.TEXT datapane.units Datapane.HEADER.height col1.COLTYPE col1.x"),
              "header\nCol\n1\n9\nchar(4)\n4");
    // Lookups ignore case, but the list gives names as they were written. Band names and yes/no
    // values are normalised instead: HEADER answers "header", and TRUE answers "yes".
    EXPECT_EQ(d.describe("DataPane.Objects"), "Col1_T\tCol1");
    ASSERT_EQ(d.create("datapane(print.preview=Yes ReadOnly=TRUE)"), 1);
    EXPECT_EQ(d.describe("datapane.print.preview DataPane.ReadOnly"), "yes\nyes");
}

TEST(SyntaxModel, SizeBoundsGiveErrors)
{
    std::string manyAttributes = "text(name=t ";
    for (int i = 0; i < 1100; ++i) manyAttributes += "a" + std::to_string(i) + "=1 ";
    SyntaxError e;
    EXPECT_FALSE(PaneModel::fromText(manyAttributes + ")", &e));
    EXPECT_EQ(e.message, "too many attributes.");
    std::string manyObjects;
    // The loop runs up to and including kMaxObjects, so it makes exactly one object too many. The
    // blank text further down is likewise one character over its limit and can fail for nothing
    // but its length.
    for (std::size_t i = 0; i <= PaneModel::kMaxObjects; ++i) manyObjects += "line() ";
    EXPECT_FALSE(PaneModel::fromText(manyObjects, &e));
    EXPECT_EQ(e.message, "too many objects.");
    EXPECT_FALSE(PaneModel::fromText(std::string(SyntaxReader::kMaxText + 1, ' '), &e));
    EXPECT_EQ(e.message, "the text is too long.");
    // Modify cannot grow an object without bound either
    PaneDefinition d;
    ASSERT_EQ(d.create("table(column=(type=long name=a)) column(name=a)"), 1);
    std::string grow;
    for (int i = 0; i < 1100; ++i) grow += "a.dddw.x" + std::to_string(i) + "=1 ";
    // Modify reports failure through the text it returns, empty on success, so the reason is
    // searched for within that text.
    EXPECT_NE(d.modify(grow).find("too many attributes."), std::string::npos);
}

TEST(PaneDefinitionCreate, ReplacesOnlyOnSuccess)
{
    PaneDefinition d;
    std::string err = "old";
    ASSERT_EQ(d.create(readFixture("composite_vertical.txt"), &err), 1);
    EXPECT_EQ(err, "");
    EXPECT_EQ(d.describe("DataPane.Objects"), "obj_1\tobj_2\tobj_3");  // nameless reports get names
    // The first clause is valid and the second is not: "datapane(units=0)" fills 17 columns, so
    // the report starts at 19. The failed create must leave the earlier definition whole, hence
    // still three objects.
    EXPECT_EQ(d.create("datapane(units=0) report(band=nowhere)", &err), -1);
    EXPECT_EQ(err, "Line 1 Column 19: unknown band \"nowhere\".");
    EXPECT_EQ(d.model().objects().size(), 3u);
    EXPECT_EQ(d.create("", nullptr), 1);  // an empty text is an empty definition (the engine's Create refuses it)
    EXPECT_EQ(d.describe("DataPane.Bands"), "header\tdetail\tsummary\tfooter");
}

TEST(PaneDefinitionCreate, NamelessObjectsAreNamedInOrderAroundTakenNames)
{
    PaneDefinition d;
    // Numbers go up in order and skip every taken name, including the table column obj_2, which is
    // no object. The first nameless text gets obj_1, the next skips 2 and gets obj_3, and the last
    // two skip 4 and get obj_5 and obj_6.
    ASSERT_EQ(d.create("table(column=(type=long name=obj_2)) text(text=a) text(name=obj_4 text=b) text(text=c) "
                       "text(text=d) text(text=e)"),
              1);
    EXPECT_EQ(d.describe("DataPane.Objects"), "obj_1\tobj_4\tobj_3\tobj_5\tobj_6");
}

TEST(CodeTable, EntriesFromTheTableColumnOrTheColumnObject)
{
    auto m = PaneModel::fromText(readFixture("full_definition.txt"));
    ASSERT_TRUE(m);
    EXPECT_EQ(codeTableOf(*m, 1), (std::vector<CodeTableEntry>{{"Asc", "A"}, {"Desc", "D"}}));
    EXPECT_EQ(codeTableOf(*m, 5), (std::vector<CodeTableEntry>{{"Equals", "="}, {"Greater Than", ">"}}));
    EXPECT_TRUE(codeTableOf(*m, 0).empty());
    // An index past the 8 columns gives an empty table, not a failure.
    EXPECT_TRUE(codeTableOf(*m, 99).empty());
    // Entries are split at "/" and the shown text from the stored value at the tab. An entry
    // without a tab uses its text for both.
    EXPECT_EQ(parseCodeTable("Only/x\ty"), (std::vector<CodeTableEntry>{{"Only", "Only"}, {"x", "y"}}));
    // Formatting ends each entry with "/", and parsing must not take that last "/" as the start of
    // another, empty entry.
    EXPECT_EQ(formatCodeTable(parseCodeTable("a\t1/b\t2/")), "a\t1/b\t2/");
}
