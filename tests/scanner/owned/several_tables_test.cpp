// One row written to several tables, and one row shown by two panes of a sheet. A staff pane saves each row
// to three tables (the third refuses the name "Bad"), by the application's own loop over them (the update
// table set by Modify, one Update per table, the application's COMMIT between them) or by the framework's
// multi-table service; the row keeps what each table holds of it, so that after the third table refused the
// name, or after the SQL preview skipped the first table's statement, the next save writes exactly what the
// tables do not hold. Two panes of one sheet sharing their rows (ShareData) are both updated by the
// framework's save, and a row is written once. Each case is taken first without rights and then with the
// rights closing the sheet's Save, on both databases, every gesture a key or a click, the tables read by a
// second connection.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dwservices/multitable/n_cst_dwsrv_multitable.h"
#include "runtime/datapane/datapane.h"
#include "runtime/db/transaction.h"
#include "tests/runtime/db/cutting_proxy.h"
#include "tests/scanner/shared_sheets.h"

namespace scannertest::sharedrows {

// A framework DataPane that records the statements it sends (their kind and update table) into is_sent,
// skips those is_skip answers true for (its sqlpreview answering 2) and, given is_tables, saves each row to
// those tables one after the other in the application's own loop, committing on is_tr between them.
class u_dw_tables : public u_dw_shared {
    VR_CLASS(u_dw_tables, u_dw_shared)
public:
    std::vector<std::string>* is_sent = nullptr;
    std::function<bool(u_dw_tables&, vr::SqlPreviewType)> is_skip;
    std::vector<std::string> is_tables;
    vr::Ref<vr::Transaction> is_tr;
    std::string updateTable() { return Describe("DataPane.Table.UpdateTable"); }
    int32_t sqlpreview(const Long& request, const Long& sqltype, const String& sqlsyntax, const Long& buffer,
                       const Long& row) override
    {
        if (!sqltype.isNull() && *sqltype != int32_t(vr::SqlPreviewType::Select)) {
            const auto type = static_cast<vr::SqlPreviewType>(*sqltype);
            if (is_skip && is_skip(*this, type)) return 2;
            if (is_sent)
                is_sent->push_back(std::string(type == vr::SqlPreviewType::Insert   ? "INSERT "
                                               : type == vr::SqlPreviewType::Update ? "UPDATE "
                                                                                    : "DELETE ") +
                                   updateTable());
        }
        return Super::sqlpreview(request, sqltype, sqlsyntax, buffer, row);
    }
    integer_t zeb_update(const Boolean& ab_accepttext, const Boolean& ab_resetflag) override
    {
        if (is_tables.empty() || ab_accepttext.isNull() || ab_resetflag.isNull())
            return Super::zeb_update(ab_accepttext, ab_resetflag);
        const std::string own = updateTable();
        int32_t rc = 1;
        for (size_t i = 0; i < is_tables.size() && rc == 1; ++i) {
            if (i > 0 && (is_tr->executeImmediate("COMMIT") != 0 || is_tr->beginWriting({}) != 0)) rc = -1;
            else if (!Modify("DataPane.Table.UpdateTable='" + is_tables[i] + "'").empty()) rc = -1;
            else rc = Update(*ab_accepttext, false);
        }
        Modify("DataPane.Table.UpdateTable='" + own + "'");
        if (rc == 1 && *ab_resetflag) ResetUpdate();
        return int16_t(rc);
    }
};

// A sheet on that pane whose save is one transaction on its rows' connection; is_endtran, where the test
// gives it, ends the transaction in the save's place.
class w_tablessheet : public w_txsheet {
    VR_CLASS(w_tablessheet, w_txsheet)
public:
    vr::Ref<u_dw_tables> idw_tables;
    std::function<Integer(w_tablessheet&)> is_endtran;
    Integer zeb_endtran(const Integer& ai_update_results) override
    {
        if (is_endtran) return is_endtran(*this);
        return Super::zeb_endtran(ai_update_results);
    }

protected:
    void onCreated() override
    {
        Super::onCreated();
        idw_tables = replacePane<u_dw_tables>();
    }
};

// The same with a second such pane, dw_2, below the first.
class w_twopanes : public w_tablessheet {
    VR_CLASS(w_twopanes, w_tablessheet)
public:
    vr::Ref<u_dw_tables> dw_2;

protected:
    void onCreated() override
    {
        Super::onCreated();
        setHeight(1300);
        dw_1->Resize(1850, 420);
        dw_2 = addControl<u_dw_tables>("dw_2");
        dw_2->Move(20, 460);
        dw_2->Resize(1850, 420);
        cb_details->Move(20, 920);
        cb_run->Move(450, 920);
    }
};

namespace severaltables {
namespace {

const char* const kDbError = "A database error has occurred.";
const char* const kTables[] = {"staff14", "staff14b", "staff14c"};
const std::string kBase = "Moss,Tate,Lund";

using staffsheets::rowY;

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

using Words = std::vector<std::string>;

// The staff pane on `table` whose columns name no table, so that each update table takes them, its rows
// found by key and name (updatewhere 1); the key left to the database when `keyGiven`.
std::string staffOn(const std::string& table, bool keyGiven = false)
{
    std::string s = staffsheets::staffSyntax(table);
    for (const std::string prefix = "dbname=\"" + table + "."; s.find(prefix) != std::string::npos;)
        s.replace(s.find(prefix), prefix.size(), "dbname=\"");
    const auto put = [&s](const std::string& from, const std::string& to) { s.replace(s.find(from), from.size(), to); };
    put("updatewhere=0", "updatewhere=1");
    if (keyGiven) put("key=yes update=yes", "key=yes update=no");
    return s;
}

class SeveralTables : public RightsSharedRows {
public:
    void SetUp() override
    {
        RightsSharedRows::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* t : kTables) tables.push_back(std::make_unique<SharedTable>(GetParam(), t));
    }
    void TearDown() override
    {
        vr::uitest::endWindowsTest();
        tables.clear();
        RightsSharedRows::TearDown();
    }
    // The staff tables made anew, each with Moss, Tate and Lund (the third refusing the name "Bad"; the key
    // a serial on PostgreSQL where `keyGiven`), and the sheet `sheetClass` open on the first, retrieved; null
    // where that failed.
    w_tablessheet* openOn(const char* sheetClass, bool keyGiven = false)
    {
        fillTables();
        for (size_t i = 0; i < tables.size(); ++i) {
            const std::string key = keyGiven && isPostgres() ? "serial" : "integer";
            tables[i]->make({"CREATE TABLE " + std::string(kTables[i]) + " (id " + key + " PRIMARY KEY, name varchar(30)" +
                                 (i == 2 ? " CHECK (name <> 'Bad')" : "") + ")",
                             "INSERT INTO " + std::string(kTables[i]) +
                                 (keyGiven ? " (name) VALUES ('Moss'), ('Tate'), ('Lund')"
                                           : " VALUES (1, 'Moss'), (2, 'Tate'), (3, 'Lund')")});
        }
        sheet = openSheet(sheetClass);
        auto* w = dynamic_cast<w_tablessheet*>(sheet.get());
        if (HasFatalFailure() || !w) return nullptr;
        w->itr_staff = tables[0]->tr;
        EXPECT_EQ(w->dw_1->Create(staffOn(kTables[0], keyGiven)), 1);
        EXPECT_EQ(*w->dw_1->of_settransobject(tables[0]->tr), 1);
        if (w->dw_1->Retrieve() != 3) return nullptr;
        w->idw_tables->is_sent = &sent;
        sent.clear();
        return w;
    }
    // The names of each staff table, as a second connection reads them.
    Words storedNames() const
    {
        Words names;
        for (const auto& t : tables) names.push_back(t->names());
        return names;
    }
    // The sheet's New (its button): a row added through the framework's addrow, its id `id` unless the
    // database is to give it, made current, and `name` typed into it in the pane `pane`.
    void addRow(w_sharebare& w, u_dw& pane, std::optional<int32_t> id, const std::string& name)
    {
        int32_t added = 0;
        runOn(w, "&New", [&added, id](w_sharebare& s) {
            added = s.dw_1->zeb_addrow();
            if (id) s.dw_1->SetItem(added, "id", vr::Value(*id));
            s.dw_1->ScrollToRow(added);
            s.dw_1->SetRow(added);
        });
        ASSERT_GT(added, 0);
        staffsheets::typeNameIn(w, pane, rowY(added), name);
    }

    std::vector<std::unique_ptr<SharedTable>> tables;
    Words sent;  // the statements the panes sent, each as its kind and update table
};

// A row saved to three tables, new or changed (Tate), by the application's loop or the framework's
// multi-table service, where the third table refuses its name or the SQL preview skips the first table's
// statement. After the refusal the name is mended; after the skip nothing is typed. The next Ctrl+S sends
// exactly what the tables do not hold: the application's loop, whose COMMITs kept the first two tables' rows,
// changes those and inserts into the third, where the service's rolled-back save writes all three again; the
// skipped statement is sent alone. With the rights closing the sheet's Save once the first save is done, the
// next Ctrl+S writes nothing and the row stays pending.
TEST_P(SeveralTables, ARowKeepsWhatEachTableHoldsOfIt)
{
    enum class Road { AppLoop, Service };
    enum class Fault { ThirdRefuses, FirstSkipped };
    const struct {
        Road road;
        Fault fault;
        bool newRow;
    } cases[] = {
        {Road::AppLoop, Fault::ThirdRefuses, true},  {Road::AppLoop, Fault::ThirdRefuses, false},
        {Road::Service, Fault::ThirdRefuses, true},  {Road::Service, Fault::ThirdRefuses, false},
        {Road::AppLoop, Fault::FirstSkipped, true},  {Road::AppLoop, Fault::FirstSkipped, false},
        {Road::Service, Fault::FirstSkipped, true},  {Road::Service, Fault::FirstSkipped, false},
    };
    for (const auto& k : cases) {
        for (Closure c : {Closure::None, Closure::SaveD}) {
            const bool closed = c != Closure::None;
            const bool refused = k.fault == Fault::ThirdRefuses;
            SCOPED_TRACE(std::string(k.road == Road::AppLoop ? "the application's loop, " : "the multi-table service, ") +
                         (refused ? "the third table refusing the name, " : "the first table's statement skipped, ") +
                         (k.newRow ? "a new row, " : "a changed row, ") + nameOf(c));
            w_tablessheet* opened = openOn("w_tablessheet");
            ASSERT_NE(opened, nullptr);
            w_tablessheet& w = *opened;
            u_dw_tables& pane = *w.idw_tables;
            if (k.road == Road::AppLoop) {
                pane.is_tables.assign(std::begin(kTables), std::end(kTables));
                pane.is_tr = tables[0]->tr;
            } else {
                ASSERT_EQ(*pane.of_setmultitable(true), 1);
                const vr::Ref<n_cst_dwsrv_multitable> service = pane.inv_multitable.as<n_cst_dwsrv_multitable>();
                ASSERT_TRUE(service.isValid());
                using Strings = vr::Array<vr::types::String>;
                for (const char* t : kTables)
                    ASSERT_EQ(*service->of_addtoupdate(std::string(t), Strings{std::string("id")},
                                                       Strings{std::string("id"), std::string("name")}, false, int16_t(1)),
                              1);
            }
            const std::string first = refused ? "Bad" : "Nova";
            const int32_t row = k.newRow ? 4 : 2;
            if (k.newRow) addRow(w, *w.dw_1, 4, first);
            else staffsheets::typeName(w, rowY(row), first);
            ASSERT_FALSE(HasFatalFailure());
            bool skipping = !refused;
            pane.is_skip = [&skipping](u_dw_tables& p, vr::SqlPreviewType) { return skipping && p.updateTable() == kTables[0]; };
            const Words seen = saveByKeys(w);
            skipping = false;
            if (refused) {
                ASSERT_EQ(seen.size(), 1u);
                EXPECT_TRUE(startsWith(seen[0], kDbError)) << seen[0];
            } else {
                EXPECT_EQ(seen, Words{});
            }
            auto with = [&](const std::string& name) { return k.newRow ? kBase + "," + name : "Moss," + name + ",Lund"; };
            Words held;
            if (!refused) held = {kBase, with("Nova"), with("Nova")};
            else if (k.road == Road::AppLoop) held = {with("Bad"), with("Bad"), kBase};
            else held = {kBase, kBase, kBase};
            EXPECT_EQ(storedNames(), held);
            EXPECT_EQ(pane.ModifiedCount(), 1) << "the row is still to be saved";
            closeOn(c, sheet);
            ASSERT_FALSE(HasFatalFailure());
            if (refused) staffsheets::typeName(w, rowY(row), "Nova");
            ASSERT_FALSE(HasFatalFailure());
            sent.clear();
            // (a Ctrl+S the rights closed does nothing)
            EXPECT_EQ(saveByKeys(w), Words{});
            if (closed) {
                EXPECT_EQ(sent, Words{});
                EXPECT_EQ(storedNames(), held);
                EXPECT_EQ(pane.ModifiedCount(), 1);
                closeAll();
                continue;
            }
            Words next;
            const std::string kind = k.newRow ? "INSERT " : "UPDATE ";
            if (!refused) next = {kind + kTables[0]};
            else if (k.road == Road::AppLoop) next = {"UPDATE staff14", "UPDATE staff14b", kind + "staff14c"};
            else next = {kind + "staff14", kind + "staff14b", kind + "staff14c"};
            EXPECT_EQ(sent, next);
            EXPECT_EQ(storedNames(), Words(3, with("Nova")));
            EXPECT_EQ(pane.ModifiedCount(), 0);
            closeAll();
        }
    }
}

// Two panes of one sheet, the second showing the first's rows (ShareData): a new row typed in the first
// (its key the application's or the database's), Tate renamed in the second and Lund deleted. The
// framework's save updates both panes and writes each row once: one INSERT, one UPDATE, one DELETE, and
// nothing pending. The new row renamed afterwards, the next Ctrl+S sends one UPDATE. With the rights
// closing the sheet's Save, Ctrl+S writes nothing and every change stays pending.
TEST_P(SeveralTables, ARowSharedByTwoPanesIsWrittenOnce)
{
    for (bool keyGiven : {false, true}) {
        for (Closure c : {Closure::None, Closure::SaveD}) {
            const bool closed = c != Closure::None;
            SCOPED_TRACE(std::string(keyGiven ? "the database's key, " : "the application's key, ") + nameOf(c));
            auto* opened = dynamic_cast<w_twopanes*>(openOn("w_twopanes", keyGiven));
            ASSERT_NE(opened, nullptr);
            w_twopanes& w = *opened;
            ASSERT_EQ(w.dw_2->Create(staffOn(kTables[0], keyGiven)), 1);
            ASSERT_EQ(*w.dw_2->of_settransobject(tables[0]->tr), 1);
            ASSERT_EQ(w.dw_1->ShareData(*w.dw_2), 1);
            w.dw_2->is_sent = &sent;
            vr::uitest::settle();
            ASSERT_EQ(w.dw_2->RowCount(), 3);
            addRow(w, *w.dw_1, keyGiven ? std::nullopt : std::optional<int32_t>(4), "Nova");
            ASSERT_FALSE(HasFatalFailure());
            staffsheets::typeNameIn(w, *w.dw_2, rowY(2), "Tara");
            ASSERT_FALSE(HasFatalFailure());
            runOn(w, "&Delete", [](w_sharebare& s) { EXPECT_EQ(s.dw_1->DeleteRow(3), 1); });
            ASSERT_EQ(w.dw_2->DeletedCount(), 1);
            closeOn(c, sheet);
            ASSERT_FALSE(HasFatalFailure());
            activate(w);
            ASSERT_FALSE(HasFatalFailure());
            sent.clear();
            // (a Ctrl+S the rights closed does nothing)
            EXPECT_EQ(saveByKeys(w), Words{});
            if (closed) {
                EXPECT_EQ(sent, Words{});
                EXPECT_EQ(tables[0]->names(), kBase);
                EXPECT_EQ(w.dw_2->ModifiedCount(), 2);
                EXPECT_EQ(w.dw_2->DeletedCount(), 1);
                closeAll();
                continue;
            }
            EXPECT_EQ(sent, (Words{"DELETE staff14", "UPDATE staff14", "INSERT staff14"}));
            EXPECT_EQ(tables[0]->names(), "Moss,Tara,Nova");
            EXPECT_EQ(w.dw_1->ModifiedCount() + w.dw_1->DeletedCount(), 0);
            staffsheets::typeNameIn(w, *w.dw_2, rowY(3), "Nora");
            ASSERT_FALSE(HasFatalFailure());
            sent.clear();
            EXPECT_EQ(saveByKeys(w), Words{});
            EXPECT_EQ(sent, Words{"UPDATE staff14"});
            EXPECT_EQ(tables[0]->names(), "Moss,Tara,Nora");
            closeAll();
        }
    }
}

// A new row saved to two tables by the multi-table service, the COMMIT of the save's block never answered (the
// relay cuts the connection once the server has committed): the save says so, and the row is held. Nova is
// typed over as Novak while held. Connected again, the server tells that the block committed, and each table
// settles by it: the next Ctrl+S writes Novak to both tables by UPDATEs, with no word, and the one after
// writes nothing.
TEST_P(SeveralTables, ARowHeldInTwoTablesIsWrittenToEachOnceTheServerHasAnswered)
{
    if (!isPostgres()) GTEST_SKIP() << "a SQLite connection ends only with its transaction object";
    w_tablessheet* opened = openOn("w_tablessheet");
    ASSERT_NE(opened, nullptr);
    w_tablessheet& w = *opened;
    u_dw_tables& pane = *w.idw_tables;
    ASSERT_EQ(*pane.of_setmultitable(true), 1);
    const vr::Ref<n_cst_dwsrv_multitable> service = pane.inv_multitable.as<n_cst_dwsrv_multitable>();
    ASSERT_TRUE(service.isValid());
    using Strings = vr::Array<vr::types::String>;
    for (const char* t : {kTables[0], kTables[1]})
        ASSERT_EQ(*service->of_addtoupdate(std::string(t), Strings{std::string("id")},
                                           Strings{std::string("id"), std::string("name")}, false, int16_t(1)),
                  1);
    vr::Transaction& tr = *tables[0]->tr;
    vr::dbtest::CuttingProxy relay(std::stoi(vr::dbtest::envText("VR_PG_PORT")));
    auto connect = [&tr](const std::string& parm) {
        tr.disconnect();
        tr.DBParm = parm;
        ASSERT_EQ(tr.connect(), 0) << tr.SQLErrText;
    };
    const std::string server = tr.ServerName, direct = tr.DBParm;
    tr.ServerName = "127.0.0.1";
    const std::string throughRelay = "port=" + std::to_string(relay.port()) + ", options=-csearch_path=" + vr::dbtest::schemaName();
    connect(throughRelay);
    ASSERT_FALSE(HasFatalFailure());
    addRow(w, *w.dw_1, 4, "Nova");
    ASSERT_FALSE(HasFatalFailure());
    w.is_endtran = [&relay](w_tablessheet& s) -> zeb_w_master::Integer {
        relay.cutNext(vr::dbtest::CuttingProxy::Cut::Answer);
        const int32_t rc = s.itr_staff->commit();
        EXPECT_TRUE(relay.cutMade());
        if (rc == 0) return int16_t(1);
        s.itr_staff->rollback();
        return int16_t(-1);
    };
    EXPECT_EQ(saveByKeys(w), Words{vr::dp::kCommitInDoubtText});
    w.is_endtran = nullptr;
    staffsheets::typeName(w, rowY(4), "Novak");
    ASSERT_FALSE(HasFatalFailure());
    runOn(w, "&Connect", [&](w_sharebare&) { connect(throughRelay); });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ((Words{tables[0]->names(), tables[1]->names()}), (Words{kBase + ",Nova", kBase + ",Nova"}));
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE(save == 1 ? "the next save" : "the one after");
        sent.clear();
        EXPECT_EQ(saveByKeys(w), Words{});
        EXPECT_EQ(sent, save == 1 ? (Words{"UPDATE staff14", "UPDATE staff14b"}) : Words{});
        EXPECT_EQ((Words{tables[0]->names(), tables[1]->names()}), (Words{kBase + ",Novak", kBase + ",Novak"}));
        EXPECT_EQ(pane.ModifiedCount(), 0);
    }
    closeAll();
    tr.ServerName = server;
    connect(direct);
}

INSTANTIATE_TEST_SUITE_P(Backends, SeveralTables, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace severaltables
}  // namespace scannertest::sharedrows

VR_DEFINE(scannertest::sharedrows::u_dw_tables)
VR_DEFINE(scannertest::sharedrows::w_tablessheet)
VR_DEFINE(scannertest::sharedrows::w_twopanes)
