// Describe answers over a definition with every kind of part: the exact texts callers compare against.
#include <gtest/gtest.h>

#include <map>

#include "runtime/datapane/syntax/escape.h"
#include "runtime/datapane/syntax/evaluator.h"
#include "runtime/datapane/syntax/pane_definition.h"
#include "tests/runtime/datapane/syntax/fixture.h"

using namespace vr::dp;

namespace {

// Pins the text describe returns for definitions built from fixtures or short literals. The
// answers include "!" for a path that leads to nothing and "?" for a known attribute without a
// value. One string may carry several blank-separated paths, and their answers come back joined by
// newlines in the same order. Expressions and run-time values are passed on to an Evaluator given
// with the call; the fake here records what reaches it, which shows how describe decoded the
// quoted argument. Other tests take the text of DataPane.Syntax and load it into a second
// definition or search it for a fragment.
class FakeEvaluator : public Evaluator {
public:
    // The result depends on the row alone, so an answer such as "v3" proves that the row number
    // was parsed and handed over, while the expression text has to be checked through calls.
    std::optional<std::string> evaluate(std::string_view expression, long row) override
    {
        // Recorded before the failure check below, so a refused expression still counts as a call.
        calls.push_back(std::string(expression) + "@" + std::to_string(row));
        if (expression == "broken(") return std::nullopt;
        return "v" + std::to_string(row);
    }
    std::optional<std::string> describeRuntime(std::string_view path) override
    {
        // The comparison is exact and in lower case, although the test asks for
        // "DataPane.FirstRowOnPage": describe must fold the path to lower case before it asks the
        // evaluator.
        if (path == "datapane.firstrowonpage") return "7";
        return std::nullopt;
    }
    // One "expression@row" entry for each evaluate call, in call order; run-time paths are not
    // recorded.
    std::vector<std::string> calls;
};


}  // namespace

// One loaded definition serves the whole table, so describe must leave nothing behind that alters
// a later answer. No evaluator is passed, which is why DataPane.FirstRowOnPage falls back to "0"
// here.
TEST(Describe, AnswersOverAFullDefinition)
{
    PaneDefinition d = loaded("full_definition.txt");
    // The map compares keys by case, so "display_column.type" and "Display_Column.Type" stay two
    // entries and both get tested. An exact repeat of a key would be dropped silently, and the
    // cases run in sorted order, not as listed. "amount" shows the split between table column and
    // visual object: its type and coltype answer, but its x is "!" because no object draws it.
    const std::map<std::string, std::string> cases = {
        {"DataPane.Objects", "display_column_t\tobj_1\tdisplay_column\tsort_order\tmsgseverity\toper\tchoice\tphone"
                             "\tdisplay_calc\tl_1\tr_1\tadd_obj_1"},
        {"datapane.bands", "header\theader.1\tdetail\ttrailer.1\tsummary\tfooter"},
        {"Datapane.Header.Height", "76"},
        {"datapane.header.1.height", "20"},
        {"Datapane.Detail.Height", "68"},
        {"Datapane.Nowhere.Height", "!"},
        {"DataPane.Column.Count", "8"},
        {"datapane.table.columns", "display_column\tsort_order\tmsgseverity\tamount\twhen\toper\tchoice\tphone"},
        {"DataPane.Table.Select", "SELECT display_column, sort_order FROM security_info WHERE application = :app"},
        {"DataPane.Table.UpdateTable", "security_info"},
        {"DataPane.Table.UpdateWhere", "1"},
        {"DataPane.Table.UpdateKeyInPlace", "no"},
        {"DataPane.Table.Sort", "display_column A"},
        {"DataPane.Table.Filter", "?"},
        {"DataPane.Units", "0"},
        {"DataPane.Color", "16777215"},
        {"DataPane.Zoom", "100"},
        {"DataPane.ReadOnly", "no"},
        {"DataPane.QueryMode", "no"},
        {"DataPane.Print.Orientation", "1"},
        {"datapane.print.documentname", "Sort list"},
        {"DataPane.Print.Preview", "no"},
        {"DataPane.Print.Preview.Zoom", "100"},
        {"datapane.print.copies", "1"},
        {"datapane.print.filename", ""},
        {"DataPane.NoSuchThing", "!"},
        {"DataPane.FirstRowOnPage", "0"},
        // objects
        {"display_column.type", "column"},
        {"Display_Column.Type", "column"},
        {"display_calc.type", "compute"},
        {"display_column_t.type", "text"},
        {"l_1.type", "line"},
        {"display_column.band", "detail"},
        {"display_column_t.band", "header"},
        {"add_obj_1.band", "background"},
        {"display_column.visible", "1"},
        {"msgseverity.visible", "\"1\tmsgseverity > 0\""},
        {"display_column.x", "9"},
        {"display_column.width", "631"},
        {"l_1.x", "!"},
        {"l_1.x2", "1000"},
        {"l_1.pen.width", "5"},
        {"l_1.font.height", "!"},
        {"l_1.border", "!"},
        {"display_column_t.text", "Display Column"},
        {"obj_1.text", "Brindleforge Library"},
        {"nothing_t.text", "!"},
        {"display_column_t.font.weight", "700"},
        {"display_column.font.height", "-8"},
        {"display_column.font.italic", "0"},
        {"display_column.border", "0"},
        {"display_column_t.alignment", "2"},
        {"display_column.format", "[general]"},
        {"sort_order.format", "?"},
        {"display_calc.expression", " \" \" + display_column"},
        {"display_calc.dbname", "!"},
        {"display_calc.coltype", "!"},
        {"r_1.brush.color", "255"},
        {"display_column.tag", "?"},
        {"display_column.nonsense", "!"},
        {"nobody.x", "!"},
        {"nodot", "!"},
        // columns and table attributes
        {"display_column.coltype", "char(50)"},
        {"msgseverity.ColType", "long"},
        {"amount.coltype", "decimal(2)"},
        {"when.coltype", "datetime"},
        {"display_column.dbName", "security_info.display_column"},
        {"oper.dbname", ""},
        {"display_column.update", "yes"},
        {"display_column.key", "yes"},
        {"sort_order.key", "no"},
        {"sort_order.initial", "A"},
        {"sort_order.values", "Asc\tA/Desc\tD/"},
        {"oper.values", "Equals\t=/Greater Than\t>/"},
        {"display_column.values", "?"},
        {"display_column.id", "1"},
        {"msgseverity.id", "3"},
        {"#1.name", "display_column"},
        {"#3.Name", "msgseverity"},
        {"#9.name", "!"},
        {"#0.name", "!"},
        {"#x.name", "!"},
        {"#1.Edit.Style", "dddw"},
        {"amount.x", "!"},  // a column without an object
        {"amount.type", "column"},
        {"display_column.protect", "\"0\tif(isrownew(), 0, 1)\""},
        {"sort_order.protect", "0"},
        {"display_column.tabsequence", "10"},
        {"msgseverity.tabsequence", "0"},
        // edit styles
        {"sort_order.edit.style", "checkbox"},
        {"msgseverity.edit.style", "edit"},
        {"oper.edit.style", "ddlb"},
        {"choice.edit.style", "radiobuttons"},
        {"phone.edit.style", "editmask"},
        {"display_column.dddw.name", "d_columnsdddw"},
        {"display_column.DDDW.DataColumn", "display_column"},
        {"#1.dddw.datacolumn", "display_column"},
        {"display_column.dddw.displaycolumn", "display_column"},
        {"msgseverity.dddw.datacolumn", "?"},
        {"display_column.dddw.allowedit", "yes"},
        {"display_column.ddlb.allowedit", "no"},
        {"oper.ddlb.allowedit", "no"},
        {"sort_order.checkbox.on", "A"},
        {"display_column.checkbox.on", "?"},
        {"choice.radiobuttons.columns", "2"},
        {"display_column.radiobuttons.columns", "0"},
        {"phone.editmask.mask", "(###) ###-####"},
        {"display_column.editmask.mask", "?"},
        {"phone.editmask.codetable", "no"},
        {"display_column.edit.codetable", "no"},
        {"msgseverity.edit.displayonly", "no"},
        {"display_calc.edit.style", "!"},
    };
    // The path is printed on failure because the loop would otherwise not tell which entry broke.
    for (const auto& [path, answer] : cases) EXPECT_EQ(d.describe(path), answer) << path;
}

TEST(Describe, SeveralRequestsAnswerOnePerLine)
{
    PaneDefinition d = loaded("full_definition.txt");
    // The string ends in a blank, as callers that append "path " in a loop produce it. Four paths
    // must give four answers, without an empty fifth.
    const std::string required = "display_column.Edit.Required display_column.EditMask.Required "
                                 "display_column.DDLB.Required display_column.DDDW.Required ";
    // The column's style is dddw, so the question about that style alone says "yes"; the other
    // three say "no" and not "!".
    EXPECT_EQ(d.describe(required), "no\nno\nno\nyes");
    EXPECT_EQ(d.describe("oper.Edit.Required oper.EditMask.Required oper.DDLB.Required oper.DDDW.Required "),
              "no\nno\nyes\nno");
    // a style's flags count only for the column's own style
    EXPECT_EQ(d.describe("msgseverity.Edit.NilIsNull msgseverity.DDLB.NilIsNull msgseverity.DDDW.NilIsNull "),
              "yes\nno\nno");
    EXPECT_EQ(d.describe("display_column.type "), "column");
    // Leading blanks and runs of blanks count as one separator, and an unknown object costs only
    // its own answer: "!" comes first, then the name of column 1.
    EXPECT_EQ(d.describe("  nobody.x   #1.name"), "!\ndisplay_column");
    // No path means an empty answer, not "!".
    EXPECT_EQ(d.describe(""), "");
}

TEST(Describe, EvaluateGoesThroughTheEvaluator)
{
    PaneDefinition d = loaded("full_definition.txt");
    FakeEvaluator ev;
    EXPECT_EQ(d.describe("Evaluate('LookUpDisplay(sort_order)', 3)", &ev), "v3");
    // The keyword matches in lower case too, and a blank may stand before the parenthesis.
    EXPECT_EQ(d.describe("evaluate ('PageCount()', 1)", &ev), "v1");
    // Inside double quotes ~" stands for a plain quote, and no blank is needed before the row. The
    // evaluator must see the decoded form, checked below as calls[2].
    EXPECT_EQ(d.describe("Evaluate (\"if(a = ~\"x~\", 1, 0)\",12)", &ev), "v12");
    // Double quotes within a single-quoted argument need no tilde, and row 0 is passed on like any
    // other.
    EXPECT_EQ(d.describe("Evaluate('WordCap(\"user name\")',0)", &ev), "v0");
    // The evaluator's empty result turns into "!".
    EXPECT_EQ(d.describe("Evaluate('broken(', 1)", &ev), "!");
    // Five evaluations so far, the failed one included. This must stop the test when it fails,
    // since the next lines index into the vector.
    ASSERT_EQ(ev.calls.size(), 5u);
    EXPECT_EQ(ev.calls[2], "if(a = \"x\", 1, 0)@12");
    EXPECT_EQ(ev.calls[3], "WordCap(\"user name\")@0");
    // malformed calls and a missing evaluator answer "!" and leave the other answers intact
    EXPECT_EQ(d.describe("Evaluate('x') #1.name", &ev), "!\ndisplay_column");
    EXPECT_EQ(d.describe("Evaluate('x', y)", &ev), "!");
    EXPECT_EQ(d.describe("Evaluate('x', 1)"), "!");
    EXPECT_EQ(d.describe("DataPane.FirstRowOnPage", &ev), "7");
}

TEST(Describe, StatusBarObjectsAndSyntax)
{
    PaneDefinition d = loaded("status_bar.txt");
    // the table-only column has no visual object and is not listed
    EXPECT_EQ(d.describe("DataPane.Objects"), "line_white\tmsg\tzeb_timer");
    // The column is missing from the object list, yet its table attributes still answer.
    EXPECT_EQ(d.describe("requiredcol.coltype"), "char(20)");
    EXPECT_EQ(d.describe("msg.Expression"), "'Ready'");
    EXPECT_EQ(d.describe("zeb_timer.format"), "m-d-yy h:mm:ss");
    EXPECT_EQ(d.describe("DataPane.Timer_Interval"), "1000");
    EXPECT_EQ(d.describe("msg.Background.Color"), "12632256");
    // DataPane.Syntax reads back into the same definition
    PaneDefinition copy;
    // Fatal on failure, because comparing the models means nothing if the written text did not
    // load.
    ASSERT_EQ(copy.create(d.describe("DataPane.Syntax")), 1);
    EXPECT_TRUE(copy.model() == d.model());
}

TEST(Describe, ArgumentsInTheSyntaxInTheFormTheirReaderExpects)
{
    PaneDefinition d = loaded("full_definition.txt");
    std::string syntax = d.describe("DataPane.Syntax");
    std::string lower;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char can hold. Bytes map one to one, so a position found in the
    // lowered copy is valid in the original.
    for (char c : syntax) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t at = lower.find("arg(");
    ASSERT_NE(at, std::string::npos);
    // The expected text is 33 characters long, counting each tilde as one. Taking it from the
    // original string checks the upper-case ARG, NAME and TYPE, the blanks around "=" and the
    // tilde before each inner quote.
    EXPECT_EQ(syntax.substr(at, 33), "ARG(NAME = ~\"app~\" TYPE = string)");
}

// Describe rewrites the stored sort into "name DIRECTION" parts joined by ", ". Thus "app A bfl D
// " gains its comma and loses the last blank, and "#1 a" gets a capital A. Blanks inside
// parentheses stay, and a criterion with no direction or an unknown one, such as "app X", comes
// back as stored.
TEST(Describe, SortCriteriaInOneForm)
{
    const std::pair<const char*, const char*> cases[] = {
        {"app A, bfl A", "app A, bfl A"},
        {"app A bfl D ", "app A, bfl D"},
        {"#1 a,name d", "#1 A, name D"},
        {"LookUpDisplay(col)  A", "LookUpDisplay(col) A"},
        {"LookUpDisplay( col ) D, x A", "LookUpDisplay( col ) D, x A"},
        {"", ""},
        {"app", "app"},
        {"app X", "app X"},
    };
    for (const auto& [stored, answer] : cases) {
        PaneDefinition d;
        // The criterion goes in through quoteSyntaxValue, so the table syntax reads it as one
        // value despite its blanks and commas.
        ASSERT_EQ(d.create("table(column=(type=long name=app) sort=" + quoteSyntaxValue(stored) + ")"), 1);
        EXPECT_EQ(d.describe("DataPane.Table.Sort"), answer) << stored;
    }
}
