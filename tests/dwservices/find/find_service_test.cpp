// The find service on a shown framework DataPane: search expressions per column kind with the search text
// kept a literal, continued searches in both directions, selecting the found text, the edit status of a
// cell, replacing through the edit control, and Replace All.
#include "tests/dwservices/find/find_fixture.h"

namespace findtest {
namespace {

// These tests call the find service directly, through the probe, and read the outcome from the
// DataPane: current row and column, selected text, stored values and item status. A request is a
// record, built in most cases by the fixture, and the calls answer with the row of the next hit, 0
// when there is none, or a negative number when the work is refused. The service remembers its
// last search, so sending the same request again goes on from the last hit, while moving in the
// DataPane or changing the direction starts anew. That is why many steps first set the row and
// column. The last tests cover the one-off search, preset attributes and the record by itself.
class FindService : public FindFixture {};

TEST_F(FindService, ExpressionsFollowTheColumnKindAndKeepTheSearchTextALiteral)
{
    struct Case {
        const char* column;
        const char* text;
        bool matchCase;
        const char* expression;
    };
    // "!" stands for a request that yields no usable expression. Text is lowered on both sides
    // unless case counts, and quotes and tildes get a tilde in front: It's ~x" becomes it~'s
    // ~~x~". A drop-down column is searched by its displayed text, long, number and date columns
    // by value, and the real column as text. A number or date that does not parse, an empty text,
    // and a column name that is blank or holds more than a name all give "!".
    const Case cases[] = {
        {"name", "AbC", false, "Pos(Lower(name),'abc') > 0"},
        {"name", "AbC", true, "Pos(name,'AbC') > 0"},
        {"name", "It's ~x\"", false, "Pos(Lower(name),'it~'s ~~x~\"') > 0"},
        {"name", "') > 0 or ('", false, "Pos(Lower(name),'~') > 0 or (~'') > 0"},
        {"state", "NY", false, "Pos(Lower(LookUpDisplay(state)),'ny') > 0"},
        {"state", "NY", true, "Pos(LookUpDisplay(state),'NY') > 0"},
        {"qty", "12", false, "qty = 12"},
        {"qty", "1x", false, "!"},
        {"qty", "1 or 1 = 1", false, "!"},
        {"price", "2.5", false, "price = 2.5"},
        {"hired", "2024-01-02", false, "hired = Date('2024-01-02')"},
        {"hired", "soon", false, "!"},
        {"ratio", "0.5", false, "Pos(Lower(ratio),'0.5') > 0"},
        {"name", "", false, "!"},
        {"  ", "x", false, "!"},
        {"name) > 0 or (1", "x", false, "!"},
    };
    for (const Case& c : cases) {
        // Match case is read from the service's own record, since the call takes just the text and
        // the column.
        find->inv_findattrib.ib_matchcase = c.matchCase;
        EXPECT_EQ(*find->of_buildfindexpression(std::string(c.text), std::string(c.column)), c.expression)
            << c.column << " / " << c.text;
    }
}

TEST_F(FindService, ASearchTextWithQuotesTildesOrExpressionTextFindsExactlyThatText)
{
    rows("plain\nO'Brien\nSmith ~ Co\nx') > 0 or ('1\nsay \"hi\"\n");
    struct Case {
        const char* text;
        int32_t row;
    };
    // The texts hold characters with a meaning inside an expression. The one for row 4 would close
    // the string and add a condition of its own if it were not kept as a literal, and would then
    // match other rows too.
    const Case cases[] = {{"o'brien", 2}, {"~ co", 3}, {"') > 0 or ('", 4}, {"\"hi\"", 5}, {"o'b", 2}, {"~ c", 3}};
    for (const Case& c : cases) {
        // The previous case left the DataPane on its own hit; without going back, a text in an
        // earlier row would be missed.
        dw->ScrollToRow(1);
        dw->SetColumn("name");
        auto r = request("name", c.text);
        EXPECT_EQ(*find->zeb_findnext(r), c.row) << c.text;
        // The same record goes on below the hit, so 0 shows that no later row matches by accident.
        EXPECT_EQ(*find->zeb_findnext(r), 0) << c.text << ": no second row holds it";
        vr::destroy(r);
    }
}

TEST_F(FindService, FindNextGoesOnFromTheLastHitAndEndsWithoutWrapping)
{
    rows("apple\nbanana\napple pie\ncherry\n");
    auto down = request("name", "APPLE");
    EXPECT_EQ(*find->zeb_findnext(down), 1) << "a fresh search includes the current row";
    EXPECT_EQ(*find->zeb_findnext(down), 3);
    EXPECT_EQ(*find->zeb_findnext(down), 0) << "no wrap-around";
    // The failed search left the DataPane on row 3, and a fresh search includes the current row,
    // so row 3 is found again.
    EXPECT_EQ(*find->zeb_findnext(down), 3) << "after the end, the search starts at the current row again";

    // The direction is written in capitals here and as "Up" in other tests; both search upwards.
    auto up = request("name", "apple", "UP");
    EXPECT_EQ(*find->zeb_findnext(up), 3) << "a new direction is a new search, from the current row";
    EXPECT_EQ(*find->zeb_findnext(up), 1);
    EXPECT_EQ(*find->zeb_findnext(up), 0);

    // A hidden direction list sends an empty direction each time: the search still goes on.
    dw->ScrollToRow(1);
    auto none = request("name", "apple", "");
    EXPECT_EQ(*find->zeb_findnext(none), 1);
    EXPECT_EQ(*find->zeb_findnext(none), 3);
    // The empty direction was replaced by the one in effect. Had it counted as a change, the
    // second request would have started afresh and found row 1 again.
    EXPECT_EQ(*find->inv_findattrib.is_direction, "Down");

    // Moving in the DataPane between two requests starts the search where the user stands.
    dw->ScrollToRow(2);
    // Row 3 was the last hit, so a search that merely went on would return 0; finding 3 again
    // shows that it restarted at row 2.
    EXPECT_EQ(*find->zeb_findnext(none), 3);

    // A look-in index outside the list searches nothing.
    none->ii_lookindex = int16_t(0);
    EXPECT_EQ(*find->zeb_findnext(none), 0);
    none->ii_lookindex = int16_t(99);
    EXPECT_EQ(*find->zeb_findnext(none), 0);
}

TEST_F(FindService, TheFoundTextIsSelectedInTheCellAsShown)
{
    // The empty fields skip price and hired, so the last value lands in code.
    rows("Abc abc\t1\t\t\tabcdef\n");
    auto r = request("name", "abc", "Down", true);
    ASSERT_EQ(*find->zeb_findnext(r), 1);
    EXPECT_EQ(dw->GetColumnName(), "name");
    EXPECT_EQ(dw->SelectedText(), "abc");
    // Positions count from 1: "Abc" takes 1 to 3, the space 4, and the lower-case "abc" starts at
    // 5.
    EXPECT_EQ(dw->pane().selectedStart(), 5) << "with case: the second, lower-case occurrence";

    // Leaves the column to be searched, so the checks also show that a hit moves the focus into
    // it. The number search below does the same.
    dw->SetColumn("qty");
    auto masked = request("code", "bcd");
    ASSERT_EQ(*find->zeb_findnext(masked), 1);
    EXPECT_EQ(dw->GetText(), "ab-cd-ef");
    // The stored abcdef is shown as ab-cd-ef. The text bcd is characters 2 to 4 of the value but 2
    // to 5 on screen, so the selection has to be one longer than the find text.
    EXPECT_EQ(dw->SelectedText(), "b-cd") << "the mask's literal stands inside the selection";

    dw->SetColumn("name");
    auto number = request("qty", "1");
    ASSERT_EQ(*find->zeb_findnext(number), 1);
    EXPECT_EQ(dw->GetColumnName(), "qty");
    EXPECT_EQ(dw->SelectedText(), "1") << "entering the cell selects its whole number";
}

TEST_F(FindService, EditStatusOfACell)
{
    rows("a\t1\nb\t99\n");
    struct Case {
        const char* column;
        int32_t row;
        const char* status;
    };
    // Name is editable in row 1 and protected in row 2, because its protection depends on the
    // quantity being 99. Note has no place in the tab order. An unknown column counts as
    // protected, while row 0 or an empty column name is an invalid call and gives "!".
    const Case cases[] = {
        {"name", 1, "editable"},  {"name", 2, "protected"}, {"note", 1, "protected"},
        {"memo", 1, "readonly"},  {"qty", 1, "editable"},   {"nosuch", 1, "protected"},
        {"name", 0, "!"},         {"", 1, "!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(*find->of_getcolumneditstatus(std::string(c.column), Long(c.row)), c.status) << c.column << c.row;
}

TEST_F(FindService, LookInListsLeaveOutWhatCannotBeSearchedOrReplaced)
{
    // Rebuilds the list in the service's record and writes it as "column=shown name" pairs, so one
    // comparison covers content and order.
    auto names = [&](bool replace) {
        find->of_buildcolumnnames(replace);
        std::string s;
        for (long i = 1; i <= find->inv_findattrib.is_lookdata.upperBound(); ++i)
            s += at(find->inv_findattrib.is_lookdata, i) + "=" + at(find->inv_findattrib.is_lookdisplay, i) + " ";
        return s;
    };
    // The check box column is left out even for searching. Replacing also drops the drop-down
    // list, the column outside the tab order and the display-only one.
    EXPECT_EQ(names(false), "name=Name qty=Qty price=Price hired=Hired code=Code state=State note=Note memo=Memo ratio=Ratio ");
    EXPECT_EQ(names(true), "name=Name qty=Qty price=Price hired=Hired code=Code ratio=Ratio ");

    // The chosen column and its texts survive a rebuild together.
    find->inv_findattrib.ii_lookindex = int16_t(5);
    find->inv_findattrib.is_find = std::string("bc");
    find->inv_findattrib.is_replacewith = std::string("xy");
    names(false);
    EXPECT_EQ(*find->inv_findattrib.ii_lookindex, 5);
    EXPECT_EQ(*find->inv_findattrib.is_find, "bc");
    EXPECT_EQ(*find->inv_findattrib.is_replacewith, "xy");
}

TEST_F(FindService, ReplaceWritesTypedValuesThroughTheEditAndReportsBadOnes)
{
    rows("a\t12\t2.5\t2024-01-02\nb\t7\t1.5\t2024-02-03\nc\t12\t2.5\n");
    // A number column: the selected 12 becomes 15, then the next 12 is found.
    dw->SetColumn("qty");
    auto qty = request("qty", "12", "Down", false, "15");
    EXPECT_EQ(*find->zeb_findnext(qty), 1);
    // The result is the row of the next hit, not a count: 12 in row 1 is replaced and the next 12
    // is in row 3.
    EXPECT_EQ(*find->zeb_replace(qty), 3);
    EXPECT_EQ(dw->GetItemNumber(1, "qty").value(), 15);
    EXPECT_EQ(dw->GetItemStatus(1, "qty"), 1) << "changed through the edit: the item is modified";

    // A fractional number keeps its fraction.
    dw->ScrollToRow(1);
    dw->SetColumn("price");
    auto price = request("price", "2.5", "Down", false, "3.25");
    EXPECT_EQ(*find->zeb_findnext(price), 1);
    EXPECT_EQ(*find->zeb_replace(price), 3);
    EXPECT_DOUBLE_EQ(dw->GetItemNumber(1, "price").value(), 3.25);

    // A replacement that is no value of the column: one message, the cell unchanged, no search on.
    EXPECT_EQ(*find->zeb_replace(request("price", "2.5", "Down", false, "abc")), -2);
    EXPECT_DOUBLE_EQ(dw->GetItemNumber(3, "price").value(), 2.5);
    auto whole = request("qty", "7", "Down", false, "1.5");
    // No search comes first: entering the cell selects its whole number, and that already matches
    // the find text 7.
    dw->ScrollToRow(2);
    dw->SetColumn("qty");
    EXPECT_EQ(*find->zeb_replace(whole), -2) << "a long takes whole numbers only";
    EXPECT_EQ(dw->GetItemNumber(2, "qty").value(), 7);

    // A date.
    dw->SetColumn("hired");
    auto hired = request("hired", "2024-02-03", "Down", false, "2025-03-04");
    // Here 0 is not a failure. The date was written, and no other row holds the old one.
    EXPECT_EQ(*find->zeb_replace(hired), 0);
    EXPECT_EQ(dw->GetItemDate(2, "hired").value().toIso(), "2025-03-04");

    // One message for each of the two refused values. The date replace, which ended without a
    // further hit, added none.
    EXPECT_EQ(messages(), (std::vector<std::string>{"Replace: The Replace With value is not a valid number.",
                                                    "Replace: The Replace With value is not a valid number."}));
}

TEST_F(FindService, ReplaceInTextReplacesTheSelectedOccurrenceAndTheColumnMayRefuse)
{
    rows("Abc abc\nabcdef\t\t\t\tabcdef\nxyz\n");
    auto r = request("name", "abc", "Down", true, "Q");
    EXPECT_EQ(*find->zeb_findnext(r), 1);
    // Row 2 is next because "abcdef" begins with the find text.
    EXPECT_EQ(*find->zeb_replace(r), 2);
    EXPECT_EQ(dw->GetItemString(1, "name").value(), "Abc Q") << "with case, only the selected occurrence";

    // Through an edit mask: the selected b-cd is bcd in the stored value, and a literal's character written in
    // its place lands on a position, which takes it, as it does when typed there.
    dw->ScrollToRow(2);
    dw->SetColumn("code");
    auto masked = request("code", "bcd", "Down", false, "-");
    EXPECT_EQ(*find->zeb_findnext(masked), 2);
    EXPECT_EQ(dw->SelectedText(), "b-cd");
    find->zeb_replace(masked);
    // The dash takes the place of bcd in the stored value: a, then the dash, then ef.
    EXPECT_EQ(dw->GetItemString(2, "code").value(), "a-ef");

    // A selection the user moved away from the find text replaces nothing; the search goes on.
    dw->ScrollToRow(1);
    dw->SetColumn("name");
    // Selects "Abc", which is not the "xyz" asked for, so row 1 is left alone and the search finds
    // row 3.
    dw->SelectText(1, 3);
    EXPECT_EQ(*find->zeb_replace(request("name", "xyz", "Down", false, "!")), 3);
    EXPECT_EQ(dw->GetItemString(1, "name").value(), "Abc Q");

    // The column requires a value: emptying it is refused and reported once, and the row stays as it was.
    const size_t before = vr::responder().shown().size();
    const int32_t status = dw->GetItemStatus(3, "name");
    vr::responder().answerMessageBox(1);
    // The previous search left "xyz" selected in row 3. The result is -1 when the DataPane itself
    // refuses the edit, unlike the -2 for a replacement that is no value of the column's type.
    EXPECT_EQ(*find->zeb_replace(request("name", "xyz", "Down", false, "")), -1);
    EXPECT_EQ(dw->GetItemString(3, "name").value(), "xyz");
    EXPECT_EQ(dw->GetText(), "xyz") << "the refused edit is dropped";
    EXPECT_EQ(dw->GetItemStatus(3, "name"), status) << "the item's status is as it was";
    ASSERT_EQ(vr::responder().shown().size(), before + 1) << "one message, the DataPane's own";
    EXPECT_EQ(vr::responder().shown().back().text, "Item '' does not pass validation test.");
}

TEST_F(FindService, ReplaceAllCountsTheCellsChangedAndEnds)
{
    rows("ab\nxx\nab ab\nab\n");
    auto r = request("name", "ab", "Down", false, "abab");
    ASSERT_EQ(*find->zeb_findnext(r), 1);
    // Rows 1, 3 and 4 are changed. "abab" still contains "ab", so searching the same row again
    // after a replacement would go on without end; row 3 therefore keeps its second "ab".
    EXPECT_EQ(*find->zeb_replaceall(r), 3)
        << "a replacement holding the find text still ends, one occurrence per row";
    EXPECT_EQ(dw->GetItemString(1, "name").value(), "abab");
    EXPECT_EQ(dw->GetItemString(3, "name").value(), "abab ab");
    EXPECT_EQ(dw->GetItemString(4, "name").value(), "abab");

    dw->ScrollToRow(1);
    dw->SetColumn("name");
    // Replace All looks for its own first hit, so no search is needed before it. With no match at
    // all it changes nothing and returns 0.
    EXPECT_EQ(*find->zeb_replaceall(request("name", "none", "", false, "x")), 0);

    // Upwards from the last row.
    dw->ScrollToRow(4);
    // Goes through rows 4, 3 and 1, each of which now holds "abab"; row 2 has no match.
    EXPECT_EQ(*find->zeb_replaceall(request("name", "abab", "Up", false, "z")), 3);
    EXPECT_EQ(dw->GetItemString(1, "name").value(), "z");
}

TEST_F(FindService, OneOffSearchAndPresetAttributes)
{
    rows("alpha\nbeta\nalphabet\n");
    // The search covers rows 2 to 3, so "alpha" in row 1 is outside it and "alphabet" is found,
    // ignoring case.
    EXPECT_EQ(*find->of_find(String("name"), String("ALPHA"), Long(2), Long(3)), 3);
    // A start row above the end row searches backwards, and the start row itself is included.
    EXPECT_EQ(*find->of_find(String("name"), String("alpha"), Long(3), Long(1)), 3) << "backwards";
    // A blank column, a negative row and a text that is no number for a number column are all
    // refused with -1, which keeps them apart from a search without a hit.
    EXPECT_EQ(*find->of_find(String(" "), String("a"), Long(1), Long(3)), -1);
    EXPECT_EQ(*find->of_find(String("name"), String("a"), Long(-1), Long(3)), -1);
    EXPECT_EQ(*find->of_find(String("qty"), String("x"), Long(1), Long(3)), -1);

    auto preset = vr::create<n_cst_findattrib>();
    preset->is_find = std::string("beta");
    preset->is_direction = std::string("Up");
    preset->ib_matchcase = true;
    preset->ib_wholeword = true;
    EXPECT_EQ(*find->of_initialize(preset), 1);
    EXPECT_EQ(*find->inv_findattrib.is_direction, "Up");
    // Direction and match case are taken over from the preset, but whole word is switched off even
    // though the preset asks for it.
    EXPECT_FALSE(*find->inv_findattrib.ib_wholeword);
    EXPECT_TRUE(*find->inv_findattrib.ib_matchcase);
    // An empty reference is refused with -1.
    EXPECT_EQ(*find->of_initialize(vr::Ref<n_cst_findattrib>()), -1);
}

// Uses no fixture, since the record needs neither a window nor a DataPane. Requests are made by
// copying the service's record and changing the copy, so a copy that shared its arrays would alter
// the service's own lists.
TEST(FindRecord, IsAValueWithItsInitialValues)
{
    n_cst_findattrib a;
    EXPECT_FALSE(a.ipo_requestor.isValid());
    EXPECT_TRUE(*a.ib_lookvisible && *a.ib_matchcaseenabled && *a.ib_directionvisible && *a.ib_wholewordvisible);
    EXPECT_FALSE(*a.ib_wholeword || *a.ib_matchcase);
    EXPECT_EQ(*a.ii_lookindex, 0);
    a.is_lookdata[1] = std::string("name");
    n_cst_findattrib b;
    b = a;
    // Shared storage would turn the first entry of a into "qty" as well.
    b.is_lookdata[1] = std::string("qty");
    EXPECT_EQ(at(a.is_lookdata, 1), "name") << "a copy is independent";
}

}  // namespace
}  // namespace findtest
