// A statement the SQL preview skipped leaves its row to be saved, whatever else the save does before the
// flags are reset. The staff pane saved by the application's own loop over two tables, the first updated
// again after the second (the application's COMMIT between the tables, or one block for all): a row's
// statement skipped for the second table keeps the row pending through the first table's later update, and
// the next Ctrl+S sends what each table lacks. The staff pane whose sqlpreview skips one statement and then
// sends the application's COMMIT before the next: the save fails, the skipped row is not among what that
// commit kept, and the next Ctrl+S sends it with the rows the update never reached. On both databases, every
// gesture a key or a click, the tables read by a second connection.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/datapane/datapane.h"
#include "runtime/db/transaction.h"
#include "tests/scanner/shared_sheets.h"

namespace scannertest::sharedrows {

// A framework DataPane whose sqlpreview the test steers (is_preview, given the statement's type and the pass
// of the application's loop it is sent in; its answer is sqlpreview's), recording each statement it lets go
// as its kind and update table. Given is_tables, it saves its rows to those tables one after the other in the
// application's own loop, committing on is_tr between them where ib_commitbetween.
class u_dw_skipkept : public u_dw_shared {
    VR_CLASS(u_dw_skipkept, u_dw_shared)
public:
    std::function<int32_t(vr::SqlPreviewType type, size_t pass)> is_preview;
    std::vector<std::string> is_sent;
    std::vector<std::string> is_tables;
    bool ib_commitbetween = false;
    vr::Ref<vr::Transaction> is_tr;
    size_t ii_pass = 0;
    std::string updateTable() { return Describe("DataPane.Table.UpdateTable"); }
    int32_t sqlpreview(const Long& request, const Long& sqltype, const String& sqlsyntax, const Long& buffer,
                       const Long& row) override
    {
        if (sqltype.isNull() || *sqltype == int32_t(vr::SqlPreviewType::Select))
            return Super::sqlpreview(request, sqltype, sqlsyntax, buffer, row);
        const auto type = static_cast<vr::SqlPreviewType>(*sqltype);
        if (const int32_t answer = is_preview ? is_preview(type, ii_pass) : 0; answer != 0) return answer;
        is_sent.push_back(std::string(type == vr::SqlPreviewType::Insert   ? "INSERT "
                                      : type == vr::SqlPreviewType::Update ? "UPDATE "
                                                                           : "DELETE ") +
                          updateTable());
        return Super::sqlpreview(request, sqltype, sqlsyntax, buffer, row);
    }
    integer_t zeb_update(const Boolean& ab_accepttext, const Boolean& ab_resetflag) override
    {
        ii_pass = 0;
        if (is_tables.empty() || ab_accepttext.isNull() || ab_resetflag.isNull())
            return Super::zeb_update(ab_accepttext, ab_resetflag);
        const std::string own = updateTable();
        int32_t rc = 1;
        for (; ii_pass < is_tables.size() && rc == 1; ++ii_pass) {
            if (ii_pass > 0 && ib_commitbetween && (is_tr->executeImmediate("COMMIT") != 0 || is_tr->beginWriting({}) != 0))
                rc = -1;
            else if (!Modify("DataPane.Table.UpdateTable='" + is_tables[ii_pass] + "'").empty()) rc = -1;
            else rc = Update(*ab_accepttext, false);
        }
        Modify("DataPane.Table.UpdateTable='" + own + "'");
        if (rc == 1 && *ab_resetflag) ResetUpdate();
        return int16_t(rc);
    }
};

// A sheet on that pane whose save is one transaction on its rows' connection.
class w_skipkeptsheet : public w_txsheet {
    VR_CLASS(w_skipkeptsheet, w_txsheet)
public:
    vr::Ref<u_dw_skipkept> idw_skipkept;

protected:
    void onCreated() override
    {
        Super::onCreated();
        idw_skipkept = replacePane<u_dw_skipkept>();
    }
};

// The test's own names, apart from those of the other tests compiled with it.
namespace skipstayspending {
namespace {

using Words = std::vector<std::string>;

const char* const kFirst = "shared_staff";
const char* const kSecond = "shared_staff_b";
const std::string kBase = "Moss,Tate,Lund";

using staffsheets::rowY;


// The staff pane whose columns name no table, so that whichever update table it is given takes them.
std::string staffOnAnyTable()
{
    std::string s = staffsheets::staffSyntax(kFirst);
    for (const std::string prefix = std::string("dbname=\"") + kFirst + "."; s.find(prefix) != std::string::npos;)
        s.replace(s.find(prefix), prefix.size(), "dbname=\"");
    return s;
}

class SkipStaysPending : public RightsSharedRows {
public:
    void SetUp() override
    {
        RightsSharedRows::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        second = std::make_unique<SharedTable>(GetParam(), kSecond);
    }
    void TearDown() override
    {
        vr::uitest::endWindowsTest();
        second.reset();
        RightsSharedRows::TearDown();
    }
    // Both staff tables made anew with Moss, Tate and Lund, and the sheet open on the first, retrieved.
    u_dw_skipkept* openStaff()
    {
        fillTables();
        second->make(staffsheets::staffRows(kSecond));
        if (HasFatalFailure()) return nullptr;
        sheet = openSheet("w_skipkeptsheet");
        auto* w = dynamic_cast<w_skipkeptsheet*>(sheet.get());
        if (!w) return nullptr;
        w->itr_staff = staff->tr;
        EXPECT_EQ(w->dw_1->Create(staffOnAnyTable()), 1);
        EXPECT_EQ(*w->dw_1->of_settransobject(staff->tr), 1);
        if (w->dw_1->Retrieve() != 3) return nullptr;
        return w->idw_skipkept.get();
    }
    // The pane's changes still to be saved: changed and new rows, and deleted ones.
    int32_t pending() { return sheet->dw_1->ModifiedCount() + sheet->dw_1->DeletedCount(); }

    std::unique_ptr<SharedTable> second;
};

// Tate renamed Nova, or a new row 4 named Nova, saved by Ctrl+S through the application's loop over the
// first table, the second and the first again. The second table's statement is skipped, and so, as the case
// says, are the first table's: what the first table is sent the second time leaves the skip for the second
// table standing, so the reset that ends the save leaves the row pending. The next Ctrl+S sends what each table
// does not hold, and nothing is left pending.
TEST_P(SkipStaysPending, ASkipForOneTableSurvivesAnotherTablesSecondUpdate)
{
    const struct {
        const char* name;
        bool skipped[3];  // each pass of the loop: the first table, the second, the first again
        bool commitBetween;
    } cases[] = {
        {"the first table written, its second update sending nothing", {false, true, false}, true},
        {"the same in one block", {false, true, false}, false},
        {"the first table skipped, then written by its second update", {true, true, false}, true},
        {"the same in one block", {true, true, false}, false},
        {"the first table skipped both times", {true, true, true}, true},
    };
    for (const auto& k : cases) {
        for (bool newRow : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (newRow ? ", a new row" : ", a changed row"));
            u_dw_skipkept* opened = openStaff();
            ASSERT_NE(opened, nullptr);
            u_dw_skipkept& pane = *opened;
            pane.is_tables = {kFirst, kSecond, kFirst};
            pane.is_tr = staff->tr;
            pane.ib_commitbetween = k.commitBetween;
            if (newRow) addRow(*sheet, 4, "Nova");
            else staffsheets::typeName(*sheet, rowY(2), "Nova");
            ASSERT_FALSE(HasFatalFailure());
            pane.is_preview = [&k](vr::SqlPreviewType, size_t pass) { return pass < 3 && k.skipped[pass] ? 2 : 0; };
            EXPECT_EQ(saveByKeys(*sheet), Words{});
            pane.is_preview = nullptr;
            const std::string changed = newRow ? kBase + ",Nova" : "Moss,Nova,Lund";
            const bool firstHolds = !k.skipped[0] || !k.skipped[2];
            EXPECT_EQ(staff->names(), firstHolds ? changed : kBase);
            EXPECT_EQ(second->names(), kBase);
            EXPECT_EQ(pending(), 1) << "the row skipped for the second table is still to be saved";
            pane.is_sent.clear();
            EXPECT_EQ(saveByKeys(*sheet), Words{});
            const std::string kind = newRow ? "INSERT " : "UPDATE ";
            Words next;
            if (!firstHolds) next.push_back(kind + kFirst);
            next.push_back(kind + kSecond);
            EXPECT_EQ(pane.is_sent, next);
            EXPECT_EQ(staff->names(), changed);
            EXPECT_EQ(second->names(), changed);
            EXPECT_EQ(pending(), 0);
            closeAll();
        }
    }
}

// The staff's rows changed as the case says, and Ctrl+S: the pane's sqlpreview skips one statement and, before
// the next, sends the application's COMMIT (or COMMIT AND CHAIN), which ends the save's block. The save fails
// with words that say so; the database holds what was sent before the skip, and the skipped row is not counted
// as kept by that commit: it stays pending with the rows never sent, and the next Ctrl+S sends exactly those.
TEST_P(SkipStaysPending, AChangeSkippedBeforeTheApplicationsCommitStaysPending)
{
    enum class Rows { Changed, New, DeletedAndChanged };
    const struct {
        const char* name;
        Rows rows;
        int skipped;  // the statement skipped (from 1); the block ends before the one after it
        const char* end;
        bool postgresOnly;  // (SQLite has no COMMIT AND CHAIN)
        const char* after;  // the names the database holds after the failed save
        Words next;  // what the next save sends
    } cases[] = {
        {"three changed rows, the first skipped", Rows::Changed, 1, "COMMIT", false, "Moss,Tate,Lund",
         {"UPDATE shared_staff", "UPDATE shared_staff", "UPDATE shared_staff"}},
        {"three changed rows, the second skipped", Rows::Changed, 2, "COMMIT", false, "Mara,Tate,Lund",
         {"UPDATE shared_staff", "UPDATE shared_staff"}},
        {"three changed rows, the first skipped, COMMIT AND CHAIN", Rows::Changed, 1, "COMMIT AND CHAIN", true,
         "Moss,Tate,Lund", {"UPDATE shared_staff", "UPDATE shared_staff", "UPDATE shared_staff"}},
        {"three new rows, the first skipped", Rows::New, 1, "COMMIT", false, "Moss,Tate,Lund",
         {"INSERT shared_staff", "INSERT shared_staff", "INSERT shared_staff"}},
        {"three new rows, the second skipped", Rows::New, 2, "COMMIT", false, "Moss,Tate,Lund,Nova",
         {"INSERT shared_staff", "INSERT shared_staff"}},
        {"Lund deleted and Tate changed, the delete skipped", Rows::DeletedAndChanged, 1, "COMMIT", false,
         "Moss,Tate,Lund", {"DELETE shared_staff", "UPDATE shared_staff"}},
    };
    for (const auto& k : cases) {
        if (k.postgresOnly && !isPostgres()) continue;
        SCOPED_TRACE(k.name);
        u_dw_skipkept* opened = openStaff();
        ASSERT_NE(opened, nullptr);
        u_dw_skipkept& pane = *opened;
        std::string saved;
        switch (k.rows) {
        case Rows::Changed:
            for (int32_t row = 1; row <= 3; ++row) {
                staffsheets::typeName(*sheet, rowY(row), std::vector<std::string>{"Mara", "Tara", "Luna"}[row - 1]);
                ASSERT_FALSE(HasFatalFailure());
            }
            saved = "Mara,Tara,Luna";
            break;
        case Rows::New:
            for (int32_t id = 4; id <= 6; ++id) {
                addRow(*sheet, id, std::vector<std::string>{"Nova", "Nell", "Noor"}[id - 4]);
                ASSERT_FALSE(HasFatalFailure());
            }
            saved = kBase + ",Nova,Nell,Noor";
            break;
        case Rows::DeletedAndChanged:
            staffsheets::typeName(*sheet, rowY(2), "Tara");
            ASSERT_FALSE(HasFatalFailure());
            runOn(*sheet, "&Delete", [](w_sharebare& s) { EXPECT_EQ(s.dw_1->DeleteRow(3), 1); });
            ASSERT_FALSE(HasFatalFailure());
            saved = "Moss,Tara";
            break;
        }
        int statements = 0;
        vr::Transaction& tr = *staff->tr;
        pane.is_preview = [&](vr::SqlPreviewType, size_t) {
            if (++statements == k.skipped) return 2;
            if (statements == k.skipped + 1) {
                EXPECT_EQ(tr.executeImmediate(k.end), 0) << tr.SQLErrText;
            }
            return 0;
        };
        const Words failed = saveByKeys(*sheet);
        pane.is_preview = nullptr;
        ASSERT_EQ(failed.size(), 1u) << ::testing::PrintToString(failed);
        // the application's COMMIT kept what was written before it
        EXPECT_EQ(failed[0], vr::dp::kBlockEndedKeptText);
        EXPECT_EQ(staff->names(), k.after);
        EXPECT_FALSE(staff->tr->inBlock()) << "nothing left open";
        pane.is_sent.clear();
        EXPECT_EQ(saveByKeys(*sheet), Words{});
        EXPECT_EQ(pane.is_sent, k.next);
        EXPECT_EQ(staff->names(), saved);
        EXPECT_EQ(pending(), 0);
        closeAll();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SkipStaysPending, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace skipstayspending
}  // namespace scannertest::sharedrows

VR_DEFINE(scannertest::sharedrows::u_dw_skipkept)
VR_DEFINE(scannertest::sharedrows::w_skipkeptsheet)
