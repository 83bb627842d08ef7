// Two panes of one sheet showing the same rows (ShareData), both updating the items but not the same columns:
// a list updating id and b (or naming the table and updating no column) and a form updating id, b and c. A
// retrieved row given b in the list and c in the form, and a new row 7 given b and c the same way, then the
// framework's save (each pane updated, the block committed, the flags reset), the list's update first or the
// form's, in the sheet's block or under AutoCommit: the table holds every column typed, each value sent once;
// the next Ctrl+S sends exactly what the table does not hold. Each case is taken first without rights and
// then with the rights closing the sheet's Save, on both databases, every gesture a key or a click, the table
// read by a second connection.
#include <string>
#include <vector>

#include "runtime/db/transaction.h"
#include "tests/scanner/shared_sheets.h"

namespace scannertest::sharedrows {

// A framework DataPane that records each statement it sends (its names' quotes left out), after the name the
// test gives it.
class u_dw_columns : public u_dw_shared {
    VR_CLASS(u_dw_columns, u_dw_shared)
public:
    std::vector<std::string>* is_sent = nullptr;
    std::string is_name;
    int32_t sqlpreview(const Long& request, const Long& sqltype, const String& sqlsyntax, const Long& buffer,
                       const Long& row) override
    {
        if (is_sent && !sqltype.isNull() && *sqltype != int32_t(vr::SqlPreviewType::Select) && !sqlsyntax.isNull()) {
            is_sent->push_back(is_name + ": " + *sqlsyntax);
            std::erase(is_sent->back(), '"');
        }
        return Super::sqlpreview(request, sqltype, sqlsyntax, buffer, row);
    }
};

// A sheet of two such panes, dw_1 above dw_2, whose save is one transaction on its rows' connection, or with
// ib_autocommit none: each pane's update then commits in a block of its own.
class w_columnsheet : public w_txsheet {
    VR_CLASS(w_columnsheet, w_txsheet)
public:
    vr::Ref<u_dw_columns> idw_1, dw_2;
    bool ib_autocommit = false;
    Integer zeb_begintran() override
    {
        if (ib_autocommit) return 1;
        return Super::zeb_begintran();
    }

protected:
    void onCreated() override
    {
        Super::onCreated();
        idw_1 = replacePane<u_dw_columns>();
        setHeight(1300);
        dw_1->Resize(1850, 420);
        dw_2 = addControl<u_dw_columns>("dw_2");
        dw_2->Move(20, 460);
        dw_2->Resize(1850, 420);
        cb_details->Move(20, 920);
        cb_run->Move(450, 920);
    }
};

namespace sharingcolumns {
namespace {

// The list: the items' ids and b, a row a line; id, b written as `idUpdate`, `bUpdate` say, c never.
std::string listSyntax(const char* idUpdate, const char* bUpdate)
{
    return std::string("release 5; datapane(units=0 processing=1 color=16777215)\n") +
           "header(height=72) detail(height=72)\n"
           "table(column=(type=long name=id dbname=\"shared_items.id\" key=yes update=" + idUpdate + ")\n" +
           " column=(type=char(10) name=b dbname=\"shared_items.b\" update=" + bUpdate + ")\n" +
           " column=(type=char(10) name=c dbname=\"shared_items.c\" update=no)\n"
           " retrieve=\"SELECT id, b, c FROM shared_items ORDER BY id\" update=\"shared_items\" updatewhere=0 updatekeyinplace=no)\n"
           "column(name=id band=detail id=1 x=9 y=4 width=200 height=64 tabsequence=0)\n"
           "column(name=b band=detail id=2 x=220 y=4 width=600 height=64 tabsequence=10)\n";
}

// The form: b above c for each row, all three columns written.
const std::string kForm = "release 5; datapane(units=0 processing=0 color=16777215)\n"
                          "header(height=0) detail(height=120)\n"
                          "table(column=(type=long name=id dbname=\"shared_items.id\" key=yes update=yes)\n"
                          " column=(type=char(10) name=b dbname=\"shared_items.b\" update=yes)\n"
                          " column=(type=char(10) name=c dbname=\"shared_items.c\" update=yes)\n"
                          " retrieve=\"SELECT id, b, c FROM shared_items ORDER BY id\" update=\"shared_items\" updatewhere=0 "
                          "updatekeyinplace=no)\n"
                          "column(name=b band=detail id=2 x=220 y=4 width=600 height=52 tabsequence=10)\n"
                          "column(name=c band=detail id=3 x=220 y=64 width=600 height=52 tabsequence=20)\n";

constexpr int32_t kX = 400;
// Where b of the list's row `row` stands, and b and c of the form's.
constexpr int32_t listY(int32_t row) { return 72 * row + 36; }
constexpr int32_t formBY(int32_t row) { return 120 * (row - 1) + 30; }
constexpr int32_t formCY(int32_t row) { return 120 * (row - 1) + 90; }

using Words = std::vector<std::string>;

const char* const kUpdateB = "UPDATE shared_items SET b = ? WHERE id = ?";
const char* const kUpdateC = "UPDATE shared_items SET c = ? WHERE id = ?";
const char* const kUpdateBC = "UPDATE shared_items SET b = ?, c = ? WHERE id = ?";
const char* const kInsertIdB = "INSERT INTO shared_items (id, b) VALUES (?, ?)";
const char* const kInsertIdBC = "INSERT INTO shared_items (id, b, c) VALUES (?, ?, ?)";

std::string as(const char* pane, const char* sql) { return std::string(pane) + ": " + sql; }

class SharingColumns : public RightsSharedRows {
public:
    void SetUp() override
    {
        RightsSharedRows::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        items = std::make_unique<SharedTable>(GetParam(), "shared_items");
    }
    void TearDown() override
    {
        vr::uitest::endWindowsTest();
        items.reset();
        RightsSharedRows::TearDown();
    }
    // The items made anew (rows 1 and 2) and the sheet open on them: the list in dw_1 and the form in dw_2,
    // or the other way round where `formAbove`; dw_1 retrieved and its rows shown by dw_2.
    w_columnsheet* open(const std::string& list, bool formAbove)
    {
        fillTables();
        items->make({"CREATE TABLE shared_items (id integer PRIMARY KEY, b varchar(10), c varchar(10))",
                     "INSERT INTO shared_items VALUES (1, 'b1', 'c1'), (2, 'b2', 'c2')"});
        if (HasFatalFailure()) return nullptr;
        sheet = openSheet("w_columnsheet");
        auto* w = dynamic_cast<w_columnsheet*>(sheet.get());
        if (HasFatalFailure() || !w) return nullptr;
        w->itr_staff = items->tr;
        listPane = formAbove ? w->dw_2 : w->idw_1;
        formPane = formAbove ? w->idw_1 : w->dw_2;
        EXPECT_EQ(listPane->Create(list), 1);
        EXPECT_EQ(formPane->Create(kForm), 1);
        for (u_dw_columns* p : {listPane.get(), formPane.get()}) {
            EXPECT_EQ(*p->of_settransobject(items->tr), 1);
            p->is_sent = &sent;
        }
        listPane->is_name = "list";
        formPane->is_name = "form";
        if (w->dw_1->Retrieve() != 2 || w->dw_1->ShareData(*w->dw_2) != 1) return nullptr;
        vr::uitest::settle();
        if (w->dw_2->RowCount() != 2) return nullptr;
        return w;
    }
    // A click on the item at (kX, y) of `pane`, Ctrl+A, `text` typed over it, and Tab.
    void typeIn(w_columnsheet& w, u_dw_columns& pane, int32_t y, long row, const char* column, const std::string& text)
    {
        ASSERT_TRUE(vr::uitest::click(pane, kX, y));
        ASSERT_TRUE(vr::uitest::pressKey(w, Qt::Key_A, Qt::ControlModifier));
        ASSERT_TRUE(vr::uitest::typeText(pane, text));
        ASSERT_TRUE(vr::uitest::pressKey(w, Qt::Key_Tab));
        vr::uitest::settle();
        ASSERT_EQ(pane.GetItemString(row, column).valueOr(""), text) << "row " << row << ", " << column;
    }
    std::string stored() const { return RightsSharedRows::stored("SELECT id, b, c FROM shared_items ORDER BY id"); }

    std::unique_ptr<SharedTable> items;
    vr::Ref<u_dw_columns> listPane, formPane;
    Words sent;  // the statements the panes sent, each after its pane's name
};

// b then c typed over row 1's in the list and the form, New (row 7) and its b and c typed the same way, then
// Ctrl+S; then b of row 7 and c of row 2 typed, and Ctrl+S again. With the rights closing the sheet's Save,
// Ctrl+S writes nothing and every change stays pending.
TEST_P(SharingColumns, EachColumnTypedIsWrittenOnce)
{
    const std::string idB = listSyntax("yes", "yes"), none = listSyntax("no", "no");
    const struct {
        const char* name;
        const std::string& list;
        bool formAbove;  // the form's update first
        Words first, next;  // the statements of the first save and of the next
    } cases[] = {
        {"the list (id, b) saved first", idB, false,
         {as("list", kUpdateB), as("list", kInsertIdB), as("form", kUpdateC), as("form", kUpdateC)},
         {as("list", kUpdateB), as("form", kUpdateC)}},
        {"the form saved first, then the list (id, b)", idB, true, {as("form", kUpdateBC), as("form", kInsertIdBC)},
         {as("form", kUpdateC), as("form", kUpdateB)}},
        {"the list updating no column saved first", none, false, {as("form", kUpdateBC), as("form", kInsertIdBC)},
         {as("form", kUpdateC), as("form", kUpdateB)}},
        {"the form saved first, then the list updating no column", none, true,
         {as("form", kUpdateBC), as("form", kInsertIdBC)}, {as("form", kUpdateC), as("form", kUpdateB)}},
    };
    const std::string before = "1:b1:c1,2:b2:c2", saved = "1:nb:nc,2:b2:c2,7:b7:c7";
    for (const auto& k : cases) {
        for (bool autoCommit : {false, true}) {
            for (Closure c : {Closure::None, Closure::SaveD}) {
                const bool closed = c != Closure::None;
                SCOPED_TRACE(std::string(k.name) + (autoCommit ? ", AutoCommit, " : ", the sheet's block, ") + nameOf(c));
                w_columnsheet* opened = open(k.list, k.formAbove);
                ASSERT_NE(opened, nullptr);
                w_columnsheet& w = *opened;
                w.ib_autocommit = autoCommit;
                typeIn(w, *listPane, listY(1), 1, "b", "nb");
                ASSERT_FALSE(HasFatalFailure());
                typeIn(w, *formPane, formCY(1), 1, "c", "nc");
                ASSERT_FALSE(HasFatalFailure());
                runOn(w, "&New", [](w_sharebare& s) {
                    const int32_t added = s.dw_1->zeb_addrow();
                    EXPECT_EQ(added, 3);
                    s.dw_1->SetItem(added, "id", vr::Value(int32_t(7)));
                    s.dw_1->SetRow(added);
                });
                ASSERT_FALSE(HasFatalFailure());
                typeIn(w, *listPane, listY(3), 3, "b", "b7");
                ASSERT_FALSE(HasFatalFailure());
                typeIn(w, *formPane, formCY(3), 3, "c", "c7");
                ASSERT_FALSE(HasFatalFailure());
                closeOn(c, sheet);
                ASSERT_FALSE(HasFatalFailure());
                sent.clear();
                // (a Ctrl+S the rights closed does nothing)
                EXPECT_EQ(saveByKeys(w), Words{});
                if (closed) {
                    EXPECT_EQ(sent, Words{});
                    EXPECT_EQ(stored(), before);
                    EXPECT_EQ(w.dw_1->ModifiedCount(), 2) << "row 1 and row 7 still to be saved";
                    closeAll();
                    continue;
                }
                EXPECT_EQ(sent, k.first);
                EXPECT_EQ(stored(), saved);
                EXPECT_EQ(w.dw_1->ModifiedCount(), 0);
                typeIn(w, *listPane, listY(3), 3, "b", "b8");
                ASSERT_FALSE(HasFatalFailure());
                typeIn(w, *formPane, formCY(2), 2, "c", "c9");
                ASSERT_FALSE(HasFatalFailure());
                sent.clear();
                EXPECT_EQ(saveByKeys(w), Words{});
                EXPECT_EQ(sent, k.next);
                EXPECT_EQ(stored(), "1:nb:nc,2:b2:c9,7:b8:c7");
                EXPECT_EQ(w.dw_1->ModifiedCount(), 0);
                closeAll();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SharingColumns, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace sharingcolumns
}  // namespace scannertest::sharedrows

VR_DEFINE(scannertest::sharedrows::u_dw_columns)
VR_DEFINE(scannertest::sharedrows::w_columnsheet)
