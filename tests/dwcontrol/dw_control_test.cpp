// The DataPane control's switches, its answers to the save process on a SQLite table, its data events,
// and its mouse, focus, row and command events, against its real base, sort and row-selection services and
// recording doubles of the other services and of its window.
#include "dw_fixture.h"
#include "runtime/ui/single_line_edit.h"

// Runs a u_dw control through its switches, events and commands and judges it by return codes, the
// rows left in the table, the selected rows and the lines the doubles write to g_log. Each test
// starts from the fixture's five retrieved rows, Anchor to Eyelet, with no service switched on,
// and turns on just what it needs. Creating, calling and destroying doubles can all add lines, so
// a test clears g_log right before the step it measures. Events are called as plain members when
// the script's own answer counts, and through Dynamic or TriggerEvent when the lookup by name
// counts.
VR_DEFINE(dwtest::FakeService, dwtest::rowselect_spy, dwtest::w_fake_master, dwtest::FakeError, dwtest::FakeSpy, dwtest::FakeAppManager, dwtest::u_dw_test)
VR_DEFINE(dwtest::n_cst_dwsrv_dropdownsearch, dwtest::n_cst_dwsrv_filter, dwtest::n_cst_dwsrv_find, dwtest::n_cst_dwsrv_linkage, dwtest::n_cst_dwsrv_multitable)
VR_DEFINE(dwtest::n_cst_dwsrv_printpreview, dwtest::n_cst_dwsrv_querymode, dwtest::n_cst_dwsrv_report, dwtest::n_cst_dwsrv_rowmanager, dwtest::n_cst_dwsrv_reqcolumn)

using namespace dwtest;
namespace dwtest {
// Adds nothing to the sort service; its class name alone tells the switch test which class was
// made.
class my_sort : public n_cst_dwsrv_sort {
    VR_CLASS(my_sort, n_cst_dwsrv_sort)
};
}  // namespace dwtest

using SwitchFn = zeb_u_dw::Integer (zeb_u_dw::*)(const zeb_u_dw::Boolean&);

// Puts thirteen switches through one sequence: ten that make recording doubles, from a table, and
// three that make real services, by hand.
TEST_F(DwFixture, EverySwitchCreatesHandsOverAndDestroysItsService)
{
    // Pairs a switch with the member it fills, both as member pointers, so one loop can serve
    // differently named services.
    struct Row {
        SwitchFn fn;
        // The ten slots share this reference type, which lets them sit in one table; the real
        // services are checked outside it because of_getitem is called straight through their
        // slots.
        vr::Ref<vr::NonVisualObject> zeb_u_dw::*slot;
        const char* cls;
    };
    const Row rows[] = {
        {&zeb_u_dw::of_setdropdownsearch, &zeb_u_dw::inv_dropdownsearch, "n_cst_dwsrv_dropdownsearch"},
        {&zeb_u_dw::of_setfilter, &zeb_u_dw::inv_filter, "n_cst_dwsrv_filter"},
        {&zeb_u_dw::of_setfind, &zeb_u_dw::inv_find, "n_cst_dwsrv_find"},
        {&zeb_u_dw::of_setlinkage, &zeb_u_dw::inv_linkage, "n_cst_dwsrv_linkage"},
        {&zeb_u_dw::of_setmultitable, &zeb_u_dw::inv_multitable, "n_cst_dwsrv_multitable"},
        {&zeb_u_dw::of_setprintpreview, &zeb_u_dw::inv_printpreview, "n_cst_dwsrv_printpreview"},
        {&zeb_u_dw::of_setquerymode, &zeb_u_dw::inv_querymode, "n_cst_dwsrv_querymode"},
        {&zeb_u_dw::of_setreport, &zeb_u_dw::inv_report, "n_cst_dwsrv_report"},
        {&zeb_u_dw::of_setrowmanager, &zeb_u_dw::inv_rowmanager, "n_cst_dwsrv_rowmanager"},
        {&zeb_u_dw::of_setreqcolumn, &zeb_u_dw::inv_reqcolumn, "n_cst_dwsrv_reqcolumn"},
    };
    // The member pointers need an object to be applied to, as in (c.*fn)(true).
    zeb_u_dw& c = *dw;
    // The switch rule on one slot; handedOver tells whether the service serves this control.
    auto check = [&c](SwitchFn fn, auto slot, const char* cls, auto handedOver) {
        SCOPED_TRACE(cls);
        // Null is neither on nor off: the switch answers -1 and makes nothing.
        EXPECT_EQ(*(c.*fn)(zeb_u_dw::Boolean(vr::null)), -1);
        EXPECT_FALSE((c.*slot).isValid());
        EXPECT_EQ(*(c.*fn)(true), 1);
        // This second reference outlives the slot's change, so the test can see that switching off
        // destroys the object and does not merely let go of it.
        auto first = c.*slot;
        ASSERT_TRUE(first.isValid());
        EXPECT_EQ(first->ClassName(), cls);
        EXPECT_TRUE(handedOver(first));
        // Switching on twice answers 0, for no change, and must not replace the service, which
        // would lose its settings.
        EXPECT_EQ(*(c.*fn)(true), 0);
        EXPECT_EQ((c.*slot).get(), first.get()) << "the running service stays";
        // With a service running, null is refused in the same way and leaves it alive.
        EXPECT_EQ(*(c.*fn)(zeb_u_dw::Boolean(vr::null)), -1);
        EXPECT_TRUE(first.isValid());
        EXPECT_EQ(*(c.*fn)(false), 1);
        EXPECT_FALSE(first.isValid());
        EXPECT_EQ(*(c.*fn)(false), 0);
        EXPECT_EQ(*(c.*fn)(true), 1);
        EXPECT_NE((c.*slot).get(), first.get()) << "a fresh service";
        // Leaves the slot empty, since the control is shared by the remaining rows and by the
        // checks after them.
        EXPECT_EQ(*(c.*fn)(false), 1);
    };
    for (const Row& r : rows)
        check(r.fn, r.slot, r.cls, [this](auto& s) { return service(s)->requestor.get() == static_cast<vr::DataPaneControl*>(dw.get()); });
    // The real services read the control's cells.
    auto readsCells = [](auto& s) { return isTrue(s->of_getitem(zeb_u_dw::Long(2), zeb_u_dw::String("name")) == "Bolt"); };
    // The real services have no recorded requestor to compare, so reading Bolt from row 2 shows
    // that they were given this control.
    check(&zeb_u_dw::of_setbase, &zeb_u_dw::inv_base, "n_cst_dwsrv", readsCells);
    check(&zeb_u_dw::of_setrowselect, &zeb_u_dw::inv_rowselect, "n_cst_dwsrv_rowselection", readsCells);
    check(&zeb_u_dw::of_setsort, &zeb_u_dw::inv_sort, "n_cst_dwsrv_sort", readsCells);
    // An application's extension of a service is the one made.
    vr::ClassRegistry::instance().setOverride("n_cst_dwsrv_sort", "my_sort");
    // The switch still asks for n_cst_dwsrv_sort; the registry's mapping turns that into my_sort,
    // so the control needs no change for an extension.
    EXPECT_EQ(*dw->of_setsort(true), 1);
    EXPECT_EQ(dw->inv_sort->ClassName(), "my_sort");
    vr::ClassRegistry::instance().setOverride("n_cst_dwsrv_sort", "");
}

// Destroying the control must take its services along, the required-column service before the
// filter, although the filter was switched on first.
TEST_F(DwFixture, DestroyingTheControlSwitchesItsServicesOffInOrder)
{
    dw->of_setfilter(true);
    dw->of_setsort(true);
    dw->of_setreqcolumn(true);
    // The sort service is a real one and logs nothing when it goes, so a kept reference has to
    // show its end.
    auto sort = dw->inv_sort;
    g_log.clear();
    vr::destroy(dw);
    EXPECT_EQ(g_log, (std::vector<std::string>{"n_cst_dwsrv_reqcolumn destroyed", "n_cst_dwsrv_filter destroyed"}));
    EXPECT_FALSE(sort.isValid());
}

TEST_F(DwFixture, UpdateableFlagTransactionAndParentWindow)
{
    EXPECT_TRUE(isTrue(dw->of_getupdateable()));
    // A refused null must leave the flag as it was, here still true.
    EXPECT_EQ(*dw->of_setupdateable(zeb_u_dw::Boolean(vr::null)), -1);
    EXPECT_TRUE(isTrue(dw->of_getupdateable()));
    EXPECT_EQ(*dw->of_setupdateable(false), 1);
    EXPECT_FALSE(isTrue(dw->of_getupdateable()));

    // An empty transaction is refused and the one set by the fixture stays in use.
    EXPECT_EQ(*dw->of_settransobject(vr::Ref<vr::Transaction>()), -1);
    EXPECT_EQ(dw->itr_object.get(), tr.get());

    vr::Ref<vr::Window> parent;
    EXPECT_EQ(*dw->of_getparentwindow(parent), 1);
    EXPECT_EQ(parent.get(), static_cast<vr::Window*>(window.get()));
    // A control made without a window has no parent to find.
    auto loose = vr::create<u_dw>();
    EXPECT_EQ(*loose->of_getparentwindow(parent), -1);
    // The out parameter still held the window from the call before; a failed search has to clear
    // it so that no caller goes on with an old parent.
    EXPECT_FALSE(parent.isValid());
    // No window owns this control, so the test destroys it itself.
    vr::destroy(loose);
}

TEST_F(DwFixture, UpdatesPendingCountsChangesOfAnUpdateableControl)
{
    EXPECT_EQ(dw->zeb_updatespending(), 0) << "freshly retrieved";
    dw->SetItem(2, "name", vr::Value(std::string("Bollard")));
    EXPECT_EQ(dw->zeb_updatespending(), 1);
    // The edit of row 2 is still there, but a control that is not updateable reports nothing to
    // save.
    dw->of_setupdateable(false);
    EXPECT_EQ(dw->zeb_updatespending(), 0);
    dw->of_setupdateable(true);
    // Forgets the edit of row 2, so the save below writes only the deletion. That is why the table
    // still shows Bolt and not Bollard, while Anchor is gone.
    dw->ResetUpdate();
    dw->DeleteRow(1);
    EXPECT_EQ(dw->zeb_updatespending(), 1) << "one deleted row";
    EXPECT_EQ(dw->Dynamic("zeb_update", {vr::Value(true), vr::Value(true)}).toInt64(), 1);
    EXPECT_EQ(tableRows(), (std::vector<std::string>{"2=Bolt", "3=Chain", "4=Davit", "5=Eyelet"}));
    // One null argument is enough for the save to be refused with -1.
    EXPECT_EQ(dw->zeb_update(zeb_u_dw::Boolean(vr::null), true), -1);
}

// Only the name column is marked as required in the definition, so a new row with an id and no
// name must fail on name.
TEST_F(DwFixture, MissingRequiredValueIsReportedAndFocused)
{
    openWindow();
    // Inserting before row 1 makes the new row number 1, the number expected in the message.
    const int32_t row = dw->InsertRow(1);
    dw->SetItem(row, "id", vr::Value(int32_t(9)));
    // Two answers are queued because the validation runs twice below, and each run shows a box.
    vr::responder().answerMessageBox(1);
    vr::responder().answerMessageBox(1);
    // TriggerEvent answers 1 although the validation fails; the direct call on the next line gives
    // the script's own -1.
    EXPECT_EQ(dw->TriggerEvent("zeb_validation"), 1);
    EXPECT_EQ(dw->zeb_validation(), -1);
    ASSERT_EQ(vr::responder().shown().size(), 2u);
    const vr::ModalRecord& box = vr::responder().shown()[0];
    EXPECT_EQ(box.title, "Vrelmont Utility");
    EXPECT_EQ(box.text, "Required value missing for name on row 1.  Please enter a value.");
    EXPECT_EQ(box.icon, vr::Icon::Information);
    // The failed check also moves the user to the empty cell, both row and column.
    EXPECT_EQ(dw->GetRow(), 1);
    EXPECT_EQ(dw->GetColumnName(), "name");
}

TEST_F(DwFixture, MissingRequiredValueWhileClosingOrThroughTheErrorService)
{
    dw->InsertRow(1);
    dw->SetItem(1, "id", vr::Value(int32_t(9)));
    // Parks the current cell away from the missing value, so an unwanted focus move would show.
    dw->SetRow(3);
    dw->SetColumn("qty");
    // While the window closes the check still fails, but without a box and without moving the
    // cell.
    window->closing = true;
    EXPECT_EQ(dw->zeb_validation(), -1);
    EXPECT_TRUE(vr::responder().shown().empty());
    EXPECT_EQ(dw->GetRow(), 3);
    EXPECT_EQ(dw->GetColumnName(), "qty");

    window->closing = false;
    // Once the manager has an error service, the message goes there with the column and the row as
    // parameters, and no box is shown.
    manager->error = vr::create<FakeError>();
    g_log.clear();
    EXPECT_EQ(dw->zeb_validation(), -1);
    EXPECT_TRUE(vr::responder().shown().empty());
    EXPECT_EQ(g_log, (std::vector<std::string>{"of_message zeb_requiredmissing [Vrelmont Utility] {name} {1}"}));
}

TEST_F(DwFixture, DatabaseErrorShowsTheFrameworkMessage)
{
    // Row 2 gets the id of row 3, so the primary key makes the UPDATE fail.
    dw->SetItem(2, "id", vr::Value(int32_t(3)));  // the key of another row
    vr::responder().answerMessageBox(1);
    EXPECT_EQ(dw->zeb_update(true, false), -1);
    ASSERT_EQ(vr::responder().shown().size(), 1u);
    const vr::ModalRecord& box = vr::responder().shown()[0];
    EXPECT_EQ(box.icon, vr::Icon::StopSign);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the code and text after it come from the database.
    EXPECT_EQ(box.text.rfind("A database error has occurred.\r\n\r\n\r\nDatabase error code:  ", 0), 0u) << box.text;
    EXPECT_NE(box.text.find("\r\n\r\nDatabase error message:\r\n"), std::string::npos);

    manager->error = vr::create<FakeError>();
    g_log.clear();
    // The failed save left the change pending, so the same error comes again, this time through
    // the error service.
    EXPECT_EQ(dw->zeb_update(true, false), -1);
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_EQ(g_log[0].rfind("of_message zeb_dwdberror [Vrelmont Utility] {A database error has occurred.", 0), 0u);
}

TEST_F(DwFixture, MultiTableServiceUpdatesInsteadOfTheControl)
{
    dw->of_setmultitable(true);
    // An answer the control's own update would not give by chance, so 7 coming back proves that
    // the service's result is passed on unchanged.
    service(dw->inv_multitable)->answer = 7;
    dw->SetItem(2, "name", vr::Value(std::string("Bollard")));
    g_log.clear();
    EXPECT_EQ(dw->zeb_update(true, false), 7);
    EXPECT_EQ(g_log, (std::vector<std::string>{"n_cst_dwsrv_multitable.of_update"}));
    EXPECT_EQ(tableRows()[1], "2=Bolt") << "the control's own Update never ran";
}

// The answer depends on the state: 0 with nothing switched on, 1 while the window closes, and with
// the required-column service 3 or 0, as that service answers 1 or 0.
TEST_F(DwFixture, ItemErrorAnswers)
{
    EXPECT_EQ(dw->itemerror(2, dwo("name"), std::string("")), 0) << "the engine's own message";
    window->closing = true;
    EXPECT_EQ(dw->itemerror(2, dwo("name"), std::string("")), 1);
    window->closing = false;
    dw->of_setreqcolumn(true);
    g_log.clear();
    EXPECT_EQ(dw->itemerror(2, dwo("name"), std::string("")), 3);
    EXPECT_EQ(g_log[0].rfind("n_cst_dwsrv_reqcolumn.of_settonullifempty 2 name [", 0), 0u);
    service(dw->inv_reqcolumn)->answer = 0;
    EXPECT_EQ(dw->itemerror(2, dwo("name"), std::string("")), 0);
}

TEST_F(DwFixture, SqlPreviewGoesToTheSpyWhichMaySkipAStatement)
{
    dw->SetItem(1, "name", vr::Value(std::string("Ankle")));
    EXPECT_EQ(dw->sqlpreview(2, 2, std::string("UPDATE"), 0, 1), 0) << "without a spy nothing happens";
    // The spy's answer 2 becomes the control's answer for the statement, which is then left out.
    manager->switchSpyOn()->answer = 2;
    g_log.clear();
    // The save as a whole still reports success although its one statement was skipped.
    EXPECT_EQ(dw->zeb_update(true, true), 1);
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_EQ(g_log[0].rfind("of_sqlpreview dw_items ", 0), 0u);
    EXPECT_EQ(tableRows()[0], "1=Anchor") << "the statement was skipped";
}

// Sends real mouse events through the widget, so the window must be open first. Services are
// switched on after the first click to show that the control alone selects nothing.
TEST_F(DwFixture, UserClicksSelectRowsAndSortThroughTheServices)
{
    openWindow();
    clickObject("name", 2);
    EXPECT_EQ(selectedRows(), "") << "no service: nothing selected";
    ASSERT_EQ(*dw->of_setrowselect(true), 1);
    ASSERT_EQ(*dw->of_setsort(true), 1);
    ASSERT_EQ(*dw->inv_sort->of_setcolumnheader(true), 1);
    ASSERT_EQ(*dw->inv_rowselect->of_setstyle(zeb_u_dw::Integer(int16_t(1))), 1);

    clickObject("name", 2);
    clickObject("qty", 4);
    // The selected row numbers are joined without a separator: rows 2 and 4 give "24".
    EXPECT_EQ(selectedRows(), "24") << "each click toggles its row";
    clickObject("name", 2);
    EXPECT_EQ(selectedRows(), "4");

    clickObject("name_t");
    // A click on the header text name_t sorts by column name, ascending first; the second click on
    // it turns the order round.
    EXPECT_EQ(dw->Describe("datapane.table.sort"), "name A");
    EXPECT_EQ(names(), "ABCDE");
    EXPECT_EQ(selectedRows(), "4") << "a header click selects nothing";
    clickObject("name_t");
    EXPECT_EQ(dw->Describe("datapane.table.sort"), "name D");
    EXPECT_EQ(names(), "EDCBA");
    // Row 4 was selected before the sort; in the order EDCBA Davit is row 2, so the name is
    // checked and not the number.
    EXPECT_EQ(dw->GetItemString(dw->GetSelectedRow(0), "name").value(), "Davit") << "the selection moves with its row";
    clickObject("qty_t");
    // A different header starts ascending again. The quantities rise with the ids, so sorting by
    // them brings back ABCDE.
    EXPECT_EQ(names(), "ABCDE");

    // Null arguments reach no service.
    EXPECT_EQ(dw->clicked(1, 2, vr::types::Long(vr::null), dwo("name")), 0);
    EXPECT_EQ(names(), "ABCDE");
}

// Goes over the same cases twice: first for the current cell without a service, then with row
// selection on for the row it selects.
TEST_F(DwFixture, RightPressMovesTheCurrentCell)
{
    struct Case {
        const char* what;
        bool focusChange;
        int32_t row;
        const char* object;
        int32_t wantRow;
        const char* wantColumn;
        bool told;  // the row-selection service (single style) then selects the pressed row
    };
    // A press on the compute moves neither row nor column, yet the service still hears of row 3.
    // Row 0 stands for a press below the rows and changes nothing.
    const Case cases[] = {
        {"another row and column", true, 4, "qty", 4, "qty", true},
        {"switched off", false, 4, "qty", 1, "id", false},
        {"below the last row", true, 0, "datapane", 1, "id", false},
        {"a compute", true, 3, "total", 1, "id", true},
        {"the current cell", true, 1, "id", 1, "id", true},
        {"another column of the current row", true, 1, "name", 1, "name", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from row 1, column id; otherwise a move made by the case before would
        // hide or fake a result.
        dw->SetRow(1);
        dw->SetColumn("id");
        dw->setRmbFocusChange(c.focusChange);
        dw->rbuttondown(5, 6, c.row, dwo(c.object));
        EXPECT_EQ(dw->GetRow(), c.wantRow);
        EXPECT_EQ(dw->GetColumnName(), c.wantColumn);
    }
    dw->of_setrowselect(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Row 0 means all rows here, so each case starts with an empty selection.
        dw->SelectRow(0, false);
        dw->setRmbFocusChange(c.focusChange);
        dw->rbuttondown(5, 6, c.row, dwo(c.object));
        EXPECT_EQ(selectedRows(), c.told ? std::to_string(c.row) : "");
    }
}

TEST_F(DwFixture, FocusAndMicroHelpReachTheWindow)
{
    // the user clicks from another control into a cell, then into another cell
    vr::Ref<vr::SingleLineEdit> other = window->addControl<vr::SingleLineEdit>("sle_other");
    // The control ends at 20 + 560 = 580, so the edit field at 600 lies below it and can be
    // clicked.
    other->Move(20, 600);
    other->Resize(400, 80);
    openWindow();
    // Puts the focus elsewhere first; without that the click into the control would bring no
    // getfocus.
    ASSERT_TRUE(vr::uitest::click(*other));
    // Gives the middle of a cell in units. For name in row 2, x is 178 + 500 / 2 = 428 and y is 80
    // + 76 + 38 = 194, where 38 is half the detail height.
    auto cellUnits = [this](const std::string& column, int32_t row) {
        const int32_t x = std::stoi(dw->Describe(column + ".x")) + std::stoi(dw->Describe(column + ".width")) / 2;
        const int32_t y = std::stoi(dw->Describe("datapane.header.height")) + (row - 1) * std::stoi(dw->Describe("datapane.detail.height")) + 38;
        return std::pair<int32_t, int32_t>(x, y);
    };
    g_log.clear();
    auto [nameX, nameY] = cellUnits("name", 2);
    ASSERT_TRUE(vr::uitest::click(*dw, nameX, nameY));
    EXPECT_EQ(g_log, (std::vector<std::string>{"gotfocus dw_items"})) << "micro-help off";
    EXPECT_EQ(dw->GetColumnName(), "name");
    manager->microhelp = true;
    g_log.clear();
    auto [qtyX, qtyY] = cellUnits("qty", 2);
    ASSERT_TRUE(vr::uitest::click(*dw, qtyX, qtyY));
    ASSERT_TRUE(vr::uitest::click(*dw, nameX, nameY));
    // The qty column has no tag, so an empty text replaces the old help; for name only the
    // microhelp part of the tag arrives, with its outer blanks trimmed.
    EXPECT_EQ(g_log, (std::vector<std::string>{"microhelp []", "microhelp [The item's name]"})) << "clicks inside raise no getfocus";
    auto loose = vr::create<u_dw>();
    g_log.clear();
    // With no parent window there is nobody to tell, and the event must cope with that.
    loose->TriggerEvent("getfocus");
    EXPECT_TRUE(g_log.empty());
    vr::destroy(loose);
}

TEST_F(DwFixture, RowChangesReachTheLinkageService)
{
    // Without the linkage service both events have to run through quietly.
    dw->rowfocuschanged(2);
    dw->zeb_rowchanged();
    dw->of_setlinkage(true);
    g_log.clear();
    // Moving to row 3 raises the row event by itself and zeb_rowchanged then reports the current
    // row again, hence two equal lines.
    dw->SetRow(3);
    dw->zeb_rowchanged();
    EXPECT_EQ(g_log, (std::vector<std::string>{"n_cst_dwsrv_linkage.zeb_rowfocuschanged 3",
                                               "n_cst_dwsrv_linkage.zeb_rowfocuschanged 3"}));
    EXPECT_TRUE(dw->Dynamic("zeb_descendant").toBool());
}

TEST_F(DwFixture, CommandsWithTheirServicesOff)
{
    struct Case {
        const char* event;
        int64_t answer;
    };
    // The answers differ by command, 0 for some and -1 for others, and callers see these values
    // when a service is off.
    const Case cases[] = {{"zeb_restorerow", 0}, {"zeb_retrieve", 0}, {"zeb_printpreview", 0}, {"zeb_ruler", 0},
                          {"zeb_zoom", -1},      {"zeb_filterdlg", -1}, {"zeb_sortdlg", -1},    {"zeb_values", -1},
                          {"zeb_operators", -1}};
    for (const Case& c : cases) EXPECT_EQ(dw->Dynamic(c.event).toInt64(), c.answer) << c.event;
    EXPECT_EQ(dw->Dynamic("zeb_retrievedddw", {vr::Value(std::string("name"))}).toInt64(), 0);
    dw->TriggerEvent("zeb_finddlg");
    EXPECT_TRUE(g_log.empty());
}

TEST_F(DwFixture, RowCommandsWithAndWithoutTheirServices)
{
    dw->SetRow(3);
    // Without a row manager the new row goes in before the current row 3 and takes its number;
    // adding appends instead, as row 7.
    EXPECT_EQ(dw->zeb_insertrow(), 3);
    EXPECT_EQ(dw->RowCount(), 6);
    EXPECT_EQ(dw->zeb_addrow(), 7);
    dw->SelectRow(1, true);
    dw->SelectRow(2, true);
    dw->SetRow(4);
    // Rows 1 and 2 are selected but row 4 is current; one row goes and seven become six.
    EXPECT_EQ(dw->zeb_deleterow(), 1);
    EXPECT_EQ(dw->RowCount(), 6) << "only the current row";

    dw->of_setrowmanager(true);
    dw->of_setlinkage(true);
    // Makes the row manager fail, to show what the linkage service hears in that case.
    service(dw->inv_rowmanager)->answer = -1;
    g_log.clear();
    EXPECT_EQ(dw->zeb_insertrow(), -1);
    EXPECT_EQ(dw->zeb_deleterow(), -1);
    service(dw->inv_rowmanager)->answer = 2;
    EXPECT_EQ(dw->zeb_deleterow(), 2);
    EXPECT_EQ(dw->zeb_restorerow(), 2);
    // The linkage service gets the result of an insert even when it is -1, but hears of a delete
    // only when that succeeded, with row 0. A restore is not passed to it.
    EXPECT_EQ(g_log, (std::vector<std::string>{"n_cst_dwsrv_rowmanager.zeb_insertrow 4", "n_cst_dwsrv_linkage.zeb_insertrow -1",
                                               "n_cst_dwsrv_rowmanager.zeb_deleterow", "n_cst_dwsrv_rowmanager.zeb_deleterow",
                                               "n_cst_dwsrv_linkage.zeb_deleterow 0", "n_cst_dwsrv_rowmanager.zeb_restorerow"}));
}

TEST_F(DwFixture, PreviewRulerZoomAndPages)
{
    dw->of_setprintpreview(true);
    auto pp = service(dw->inv_printpreview);
    EXPECT_FALSE(dw->zeb_ruler()) << "preview off";
    EXPECT_EQ(dw->zeb_zoom(), -1);
    // Each call flips the preview: this one turns it on, the one after the zoom turns it off.
    EXPECT_TRUE(dw->zeb_printpreview());
    EXPECT_TRUE(dw->zeb_ruler());
    pp->answer = 4;
    EXPECT_EQ(dw->zeb_zoom(), 4);
    EXPECT_FALSE(dw->zeb_printpreview());

    EXPECT_EQ(dw->zeb_firstpage(), dw->ScrollToRow(0));
    const int32_t first = dw->zeb_lastpage();
    // How many rows fit on a page depends on the display, so the result is bounded here and then
    // compared with the control's own first visible row.
    EXPECT_GE(first, 1);
    EXPECT_LE(first, 5);
    EXPECT_EQ(std::to_string(first), dw->Describe("DataPane.FirstRowOnPage"));
}

VR_DEFINE(dwtest::my_sort)
