// The window's save process and close query over real DataPanes on a SQLite database: plain DataPanes, the
// framework DataPane, one inside a tab page of a tab inside a user object, and a linked master-detail tree.
// After every outcome the database holds exactly what the outcome promises.
#include <optional>

#include "dwcontrol/u_dw.h"
#include "runtime/datapane/datastore.h"
#include "runtime/db/transaction.h"
#include "runtime/db/transaction_source.h"
#include "runtime/ui/tab.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/user_object.h"
#include "runtime/ui/window.h"
#include "tests/support/seen_box.h"
#include "tests/windows/window_test_support.h"
#include "windows/w_main.h"
#include "windows/w_response.h"

namespace {

using vr::Ref;
using wintest::linkage_double;
using wintest::u_dw_double;

std::string paneSyntax(const std::string& table)
{
    return "release 5;\ndatapane(units=0)\ndetail(height=60)\n"
           "table(column=(type=long name=id dbname=\"" + table + ".id\" key=yes update=yes)\n"
           " column=(type=char(20) name=name dbname=\"" + table + ".name\" update=yes)\n"
           " retrieve=\"SELECT id, name FROM " + table + " ORDER BY id\"\n"
           " update=\"" + table + "\" updatewhere=0 updatekeyinplace=no)\n";
}

const char* const kTables[] = {"t_plain", "t_deep", "t_master", "t_detail"};

// A main window holding a plain DataPane, a framework DataPane on a tab page inside a user object, and a
// linked tree; its transaction ends in zeb_endtran: committed after a good update, rolled back otherwise.
class w_savetest : public w_main {
    VR_CLASS(w_savetest, w_main)
public:
    Ref<vr::DataPaneControl> dw_plain;
    Ref<vr::UserObject> uo_1;
    Ref<vr::Tab> tab_1;
    Ref<vr::UserObject> tabpage_1;
    Ref<u_dw_double> dw_deep;
    Ref<u_dw_double> dw_master;
    Ref<u_dw_double> dw_detail;
    Ref<linkage_double> inv_mlink, inv_dlink;
    vr::Transaction* itr = nullptr;
    std::vector<std::string> is_log;
    // A step's answer when set: NULL counts as success.
    std::optional<Integer> ii_preupdate, ii_begintran, ii_endtran, ii_postupdate, ii_preclose;

    Integer zeb_preupdate() override { return ii_preupdate ? *ii_preupdate : Super::zeb_preupdate(); }
    Integer zeb_begintran() override { return ii_begintran ? *ii_begintran : Super::zeb_begintran(); }
    Integer zeb_postupdate(const vr::Array<Ref<vr::Object>>& apo) override
    {
        Integer rc = Super::zeb_postupdate(apo);
        return ii_postupdate ? *ii_postupdate : rc;
    }
    Integer zeb_preclose() override { return ii_preclose ? *ii_preclose : Super::zeb_preclose(); }
    Integer zeb_endtran(const Integer& ai_update_results) override
    {
        const Integer answer = ii_endtran ? *ii_endtran : Integer(int16_t(1));
        if (vr::isTrue(ai_update_results == int16_t(1)) && !vr::isTrue(answer != int16_t(1))) itr->commit();
        else itr->rollback();
        return answer;
    }
    bool closeStatus() const { return ib_closestatus; }
    const vr::Array<Ref<vr::Object>>& pending() const { return ipo_pendingupdates; }
    Integer dwType(const Ref<vr::Object>& dw) { return of_getdwtype(dw); }

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Save test"));
        dw_plain = addControl<vr::DataPaneControl>("dw_plain");
        uo_1 = addControl<vr::UserObject>("uo_1");
        tab_1 = uo_1->addControl<vr::Tab>("tab_1");
        tabpage_1 = tab_1->addControl<vr::UserObject>("tabpage_1");
        dw_deep = tabpage_1->addControl<u_dw_double>("dw_deep");
        dw_master = addControl<u_dw_double>("dw_master");
        dw_detail = addControl<u_dw_double>("dw_detail");
        dw_plain->Move(20, 20);
        dw_plain->Resize(1200, 400);
        uo_1->Move(1300, 20);
        uo_1->Resize(1300, 500);
        tab_1->Resize(1250, 450);
        dw_deep->Resize(1100, 300);
        dw_master->Move(20, 600);
        dw_master->Resize(1200, 400);
        dw_detail->Move(1300, 600);
        dw_detail->Resize(1200, 400);
    }
};

class SaveProcess : public wintest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        tr = vr::create<vr::Transaction>();
        tr->DBMS = "SQLite";
        tr->Database = (m_dir / "save.db").string();
        ASSERT_EQ(tr->connect(), 0) << tr->SQLErrText;
        for (const char* t : kTables) {
            ASSERT_EQ(tr->executeImmediate(std::string("CREATE TABLE ") + t + " (id INTEGER PRIMARY KEY, name VARCHAR(20))"), 0);
            ASSERT_EQ(tr->executeImmediate(std::string("INSERT INTO ") + t + " VALUES (1, 'one')"), 0);
        }
        ASSERT_EQ(tr->commit(), 0);
        w = vr::create<w_savetest>();
        w->itr = tr.get();
        bind(*w->dw_plain, "t_plain");
        bind(*w->dw_deep, "t_deep");
        bind(*w->dw_master, "t_master");
        bind(*w->dw_detail, "t_detail");
        w->inv_mlink = vr::create<linkage_double>();
        w->inv_dlink = vr::create<linkage_double>();
        w->inv_mlink->idw_self = w->dw_master;
        w->inv_dlink->idw_self = w->dw_detail;
        w->inv_dlink->inv_master = w->inv_mlink;
        w->inv_mlink->details = {w->inv_dlink};
        w->dw_master->inv_linkage = w->inv_mlink;
        w->dw_detail->inv_linkage = w->inv_dlink;
        w->inv_mlink->log = w->inv_dlink->log = &w->is_log;
        w->dw_deep->log = &w->is_log;
    }
    void TearDown() override
    {
        if (w.isValid()) vr::destroy(w);
        if (tr.isValid()) tr->disconnect();
        WindowTest::TearDown();
    }
    void bind(vr::DataPaneControl& dw, const std::string& table)
    {
        ASSERT_EQ(dw.Create(paneSyntax(table)), 1) << table;
        ASSERT_EQ(vr::SetTransObject(dw, tr), 1);
        ASSERT_EQ(dw.Retrieve(), 1) << table;
    }
    // The rows of a table as another connection reads them: "1:one,2:two".
    std::string stored(const std::string& table)
    {
        vr::Transaction other;
        other.DBMS = "SQLite";
        other.Database = tr->Database;
        EXPECT_EQ(other.connect(), 0);
        auto ds = vr::create<vr::DataStore>();
        EXPECT_EQ(ds->Create(paneSyntax(table)), 1);
        EXPECT_EQ(vr::SetTransObject(*ds, other), 1);
        ds->Retrieve();
        std::string out;
        for (int32_t r = 1; r <= ds->RowCount(); ++r) {
            if (!out.empty()) out += ",";
            out += std::to_string(int64_t(ds->GetItemNumber(r, "id").valueOr(0))) + ":" + ds->GetItemString(r, "name").valueOr("");
        }
        vr::destroy(ds);
        other.disconnect();
        return out;
    }
    void rename(vr::DataPaneControl& dw, const std::string& name) { ASSERT_EQ(dw.SetItem(1, "name", vr::Value(name)), 1); }

    Ref<vr::Transaction> tr;
    Ref<w_savetest> w;
};

TEST_F(SaveProcess, KindsOfDataPane)
{
    EXPECT_EQ(*w->dwType(w->dw_plain), 0);
    EXPECT_EQ(*w->dwType(w->dw_deep), 1);
    EXPECT_EQ(*w->dwType(w->dw_master), 2);
    EXPECT_EQ(*w->dwType(Ref<vr::Object>()), -1);
}

TEST_F(SaveProcess, NothingChangedAnswersZero)
{
    EXPECT_EQ(*w->zeb_save(), 0);
    EXPECT_EQ(stored("t_plain"), "1:one");
}

TEST_F(SaveProcess, EveryChangedDataPaneIsSavedWhereverItSits)
{
    rename(*w->dw_plain, "plain");
    rename(*w->dw_deep, "deep");
    rename(*w->dw_detail, "detail");
    EXPECT_EQ(*w->zeb_save(), 1);
    // The linked tree is listed by its root only, after the DataPanes before it in the window's order.
    ASSERT_EQ(w->pending().upperBound(), 3);
    EXPECT_EQ(w->pending()[1].get(), w->dw_plain.get());
    EXPECT_EQ(w->pending()[2].get(), w->dw_deep.get());
    EXPECT_EQ(w->pending()[3].get(), w->dw_master.get());
    EXPECT_EQ(stored("t_plain"), "1:plain");
    EXPECT_EQ(stored("t_deep"), "1:deep");
    EXPECT_EQ(stored("t_master"), "1:one");
    EXPECT_EQ(stored("t_detail"), "1:detail");
    EXPECT_EQ(w->dw_plain->ModifiedCount() + w->dw_deep->ModifiedCount() + w->dw_detail->ModifiedCount(), 0);
    // Every linked DataPane was asked to accept its text.
    EXPECT_NE(std::find(w->is_log.begin(), w->is_log.end(), "accept dw_detail"), w->is_log.end());
    EXPECT_EQ(*w->zeb_save(), 0);
}

// Each failing step: its code, and a database still holding what it held before.
TEST_F(SaveProcess, EachFailingStepAnswersItsCodeAndSavesNothing)
{
    struct Case {
        const char* what;
        int expected;
        std::function<void(w_savetest&)> arrange;
    };
    const Case cases[] = {
        {"text not accepted", -1, [](w_savetest& x) { x.dw_plain->SetColumn("id"); x.dw_plain->SetText("not a number"); }},
        {"pending check fails", -2, [](w_savetest& x) { x.dw_deep->ib_failpending = true; }},
        {"validation fails", -3, [](w_savetest& x) { x.dw_deep->SetItem(1, "name", vr::Value(std::string())); }},
        {"preupdate", -4, [](w_savetest& x) { x.ii_preupdate = int16_t(0); }},
        {"begintran", -5, [](w_savetest& x) { x.ii_begintran = int16_t(-1); }},
        {"update fails", -6, [](w_savetest& x) { x.dw_deep->InsertRow(0); x.dw_deep->SetItem(2, "id", vr::Value(int32_t(1))); x.dw_deep->SetItem(2, "name", vr::Value(std::string("dup"))); }},
        {"endtran", -7, [](w_savetest& x) { x.ii_endtran = int16_t(0); }},
        {"update and endtran fail", -7, [](w_savetest& x) { x.ii_endtran = int16_t(0); x.dw_deep->InsertRow(0); x.dw_deep->SetItem(2, "id", vr::Value(int32_t(1))); x.dw_deep->SetItem(2, "name", vr::Value(std::string("dup"))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        rename(*w->dw_plain, "changed");
        c.arrange(*w);
        EXPECT_EQ(*w->zeb_save(), c.expected);
        EXPECT_EQ(stored("t_plain"), "1:one");
        EXPECT_EQ(stored("t_deep"), "1:one");
        // Not saved: the change is still pending, ready for the next try.
        EXPECT_GT(w->dw_plain->ModifiedCount(), 0);
    }
}

TEST_F(SaveProcess, PostUpdateFailureKeepsTheSavedDataAndAnswersMinusEight)
{
    rename(*w->dw_plain, "changed");
    w->ii_postupdate = int16_t(0);
    EXPECT_EQ(*w->zeb_save(), -8);
    EXPECT_EQ(stored("t_plain"), "1:changed");
}

TEST_F(SaveProcess, StepsAnsweringNullCountAsSuccess)
{
    rename(*w->dw_plain, "changed");
    w->ii_preupdate = vr::types::Integer(vr::null);
    w->ii_begintran = vr::types::Integer(vr::null);
    w->ii_endtran = vr::types::Integer(vr::null);
    EXPECT_EQ(*w->zeb_save(), 1);
    EXPECT_EQ(stored("t_plain"), "1:changed");
}

// A script may run the validation over the window's own controls, as the save runs the other checks: the walk
// enters the user object, its tab and the tab page, and a DataPane failing there fails the whole walk.
TEST_F(SaveProcess, ValidationOverTheWindowsControlsFailsForADataPaneOnATabPage)
{
    EXPECT_EQ(*w->zeb_validation(w->controlArray()), 1);
    rename(*w->dw_deep, "");
    EXPECT_EQ(*w->zeb_validation(w->controlArray()), -1);
}

// The framework's own DataPane control: a framework DataPane, linked once its linkage service is on, and
// saved through its own events.
TEST_F(SaveProcess, TheFrameworkDataPaneControl)
{
    auto dw = w->addControl<u_dw>("dw_real");
    bind(*dw, "t_plain");
    EXPECT_EQ(*w->dwType(dw), 1);
    auto link = vr::create<linkage_double>();
    link->idw_self = w->dw_plain.as<u_dw_double>();
    dw->inv_linkage = link;
    EXPECT_EQ(*w->dwType(dw), 2);
    dw->inv_linkage.reset();
    vr::destroy(link);
    rename(*dw, "framework");
    EXPECT_EQ(*w->zeb_save(), 1);
    EXPECT_EQ(stored("t_plain"), "1:framework");
    EXPECT_EQ(dw->ModifiedCount(), 0);
}

// A plain DataPane's own ue_validation: an integer or long below 0 fails, any other answer passes.
class dw_validating : public vr::DataPaneControl {
    VR_CLASS(dw_validating, vr::DataPaneControl)
public:
    vr::Value answer;
    VR_SCRIPT(vr::Value, ue_validation, ()) { return answer; }
};

TEST_F(SaveProcess, PlainDataPaneValidationByItsOwnEvent)
{
    struct Case {
        vr::Value answer;
        int expected;
    };
    const Case cases[] = {{vr::Value(int16_t(-1)), -3}, {vr::Value(int32_t(-5)), -3}, {vr::Value(std::string("-1")), 1},
                          {vr::Value(), 1}, {vr::Value(int16_t(0)), 1}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        auto dw = w->addControl<dw_validating>("dw_v" + std::to_string(++n));
        bind(*dw, "t_plain");
        dw->answer = c.answer;
        rename(*dw, "v" + std::to_string(n));
        EXPECT_EQ(*w->zeb_save(), c.expected);
        w->detachControl(*dw);
        vr::destroy(dw);
        tr->rollback();
    }
}

// The close query on the opened window: the questions, the answers and what the database holds after.
TEST_F(SaveProcess, CloseQueryAsksAndKeepsWhatTheAnswerPromises)
{
    Ref<vr::Window> lw = w;
    ASSERT_EQ(vr::openWindow(lw), 1);
    // Nothing changed: closes without a question and leaves the close status on.
    EXPECT_EQ(w->Dynamic("closequery").toInt64(), 0);
    EXPECT_TRUE(w->closeStatus());
    EXPECT_TRUE(vr::responder().shown().empty());

    // Cancel keeps the window open with the change; No closes without saving; Yes saves.
    rename(*w->dw_plain, "changed");
    vr::responder().answerMessageBox(3);
    EXPECT_EQ(w->Dynamic("closequery").toInt64(), 1);
    EXPECT_FALSE(w->closeStatus());
    ASSERT_EQ(vr::responder().shown().size(), 1u);
    EXPECT_EQ(vr::responder().shown()[0].text, "Do you want to save changes?");
    EXPECT_EQ(vr::responder().shown()[0].title, "Vrelmont Test");
    EXPECT_EQ(vr::responder().shown()[0].buttons, vr::Button::YesNoCancel);
    EXPECT_EQ(stored("t_plain"), "1:one");

    vr::responder().answerMessageBox(1);
    w->ii_endtran = int16_t(0);  // the save fails: the window stays open
    EXPECT_EQ(w->Dynamic("closequery").toInt64(), 1);
    EXPECT_FALSE(w->closeStatus());
    EXPECT_EQ(stored("t_plain"), "1:one");

    w->ii_endtran.reset();
    vr::responder().answerMessageBox(1);
    EXPECT_EQ(vr::Close(lw), 1);
    EXPECT_FALSE(w.isValid());
    EXPECT_EQ(stored("t_plain"), "1:changed");
}

// The window closed by its title-bar close while its plain DataPane holds a changed row, or only a deleted
// one: the question in its own loop, answered by keys. Enter (Yes, the default) saves and closes; N closes
// and the database keeps what it held.
TEST_F(SaveProcess, TheCloseBoxAsksAndTheAnswerByKeysKeepsItsPromise)
{
    auto changed = [this](vr::DataPaneControl& dw) { rename(dw, "changed"); };
    auto deleted = [](vr::DataPaneControl& dw) { ASSERT_EQ(dw.DeleteRow(1), 1); };
    struct Case {
        const char* what;
        std::function<void(vr::DataPaneControl&)> change;
        int key;
        const char* stored;
    };
    const Case cases[] = {
        {"a row changed, Yes", changed, Qt::Key_Return, "1:changed"},
        {"a row changed, No", changed, Qt::Key_N, "1:one"},
        {"a row deleted, Yes", deleted, Qt::Key_Return, ""},
        {"a row deleted, No", deleted, Qt::Key_N, "1:one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Ref<vr::Window> lw = w;
        ASSERT_EQ(vr::openWindow(lw), 1);
        c.change(*w->dw_plain);
        const vrtest::SeenBox box = vrtest::answerTheBoxByKey([&] { ASSERT_TRUE(vr::uitest::closeByUser(*w)); }, c.key);
        EXPECT_EQ(box.count, 1) << "one question";
        EXPECT_EQ(box.text, "Do you want to save changes?");
        EXPECT_EQ(box.focused, "&Yes");
        EXPECT_FALSE(w.isValid()) << "the window closes";
        EXPECT_EQ(stored("t_plain"), c.stored);
    }
}

TEST_F(SaveProcess, CloseQueryWithInvalidDataAsksToCloseWithoutSaving)
{
    Ref<vr::Window> lw = w;
    ASSERT_EQ(vr::openWindow(lw), 1);
    w->dw_deep->SetItem(1, "name", vr::Value(std::string()));
    vr::responder().answerMessageBox(2);
    EXPECT_EQ(vr::Close(lw), -1);
    ASSERT_EQ(vr::responder().shown().size(), 1u);
    EXPECT_EQ(vr::responder().shown()[0].text,
              "The information entered does not pass validation and must be corrected before changes can be saved."
              "\r\n\r\nClose without saving changes?");
    EXPECT_EQ(vr::responder().shown()[0].defaultButton, 2);
    EXPECT_FALSE(w->closeStatus());
    vr::responder().answerMessageBox(1);
    EXPECT_EQ(vr::Close(lw), 1);
    EXPECT_EQ(stored("t_deep"), "1:one");
}

TEST_F(SaveProcess, CloseQueryAsksThroughTheErrorServiceWhenItIsOn)
{
    auto err = vr::create<wintest::test_errorservice>();
    app->inv_error = err;
    Ref<vr::Window> lw = w;
    ASSERT_EQ(vr::openWindow(lw), 1);
    rename(*w->dw_plain, "changed");
    err->ii_answers = {2};
    EXPECT_EQ(vr::Close(lw), 1);
    ASSERT_EQ(err->is_asked.size(), 1u);
    EXPECT_EQ(err->is_asked[0], "zeb_closequery_savechanges|0|Vrelmont Test");
    EXPECT_EQ(stored("t_plain"), "1:one");
}

TEST_F(SaveProcess, PreCloseAndDisabledCloseQuery)
{
    Ref<vr::Window> lw = w;
    ASSERT_EQ(vr::openWindow(lw), 1);
    rename(*w->dw_plain, "changed");
    w->ii_preclose = int16_t(0);
    EXPECT_EQ(vr::Close(lw), -1);
    EXPECT_FALSE(w->closeStatus());
    EXPECT_TRUE(vr::responder().shown().empty());
}

// A dialog closed through zeb_cancel asks nothing; through its control menu it asks.
class w_dialogtest : public w_response {
    VR_CLASS(w_dialogtest, w_response)
public:
    Ref<vr::DataPaneControl> dw_1;
    void zeb_cancel() override
    {
        Super::zeb_cancel();
        vr::Close(self());
    }

protected:
    void onCreated() override
    {
        Super::onCreated();
        dw_1 = addControl<vr::DataPaneControl>("dw_1");
    }
};

TEST_F(SaveProcess, ResponseWindowCancelSkipsTheCloseQuery)
{
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        vr::responder().reset();
        vr::responder().setScripted(true);
        auto dlg = vr::create<w_dialogtest>();
        bind(*dlg->dw_1, "t_plain");
        rename(*dlg->dw_1, "changed");
        vr::responder().answerResponseWindow([cancel](vr::Window& win) {
            if (cancel) {
                win.TriggerEvent("zeb_cancel");
            } else {
                vr::responder().answerMessageBox(2);
                vr::Close(win.refAs<vr::Window>());
            }
        });
        Ref<vr::Window> lw = dlg;
        EXPECT_EQ(vr::openWindow(lw), 1);
        EXPECT_FALSE(dlg.isValid());
        const auto& shown = vr::responder().shown();
        const bool asked = std::any_of(shown.begin(), shown.end(), [](const vr::ModalRecord& r) {
            return r.kind == vr::ModalKind::MessageBox && r.text == "Do you want to save changes?";
        });
        EXPECT_EQ(asked, !cancel);
        EXPECT_EQ(stored("t_plain"), "1:one");
    }
}

}  // namespace

VR_DEFINE(w_savetest, dw_validating, w_dialogtest)
