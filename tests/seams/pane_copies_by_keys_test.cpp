// The rights hide the secret column of the master window's DataPane and disable its salary, read from the
// security tables through of_initsecurity and of_setsecurity. What the framework builds from the pane for the
// person to see is tried by the person's own keys and clicks, each road first without rights (it shows the
// secret) and then with them: File > Print of the selected rows into a PDF, the print preview's View > Zoom
// sample, the Restore dialog of the popup's deleted rows. A criteria file loaded into query mode that filters
// on the secret is refused whole with a sentence naming it.

#include <filesystem>
#include <fstream>

#include "data/n_tr.h"
#include "dwcontrol/u_dw.h"
#include "dwservices/printpreview/w_zoom.h"
#include "dwservices/querymode/n_cst_dwsrv_querymode.h"
#include "dwservices/rowmanager/w_undelete.h"
#include "runtime/library/library_search_path.h"
#include "scanner/security_library.h"
#include "scanner/u_security.h"
#include "seams_fixture.h"
#include "tests/runtime/datapane/view/printed_text.h"
#include "tests/support/security_tables.h"

namespace seams_test {

const char* const kSecretStaff = R"dp(release 5; datapane(units=0 processing=1 color=16777215)
header(height=72) detail(height=72) footer(height=0) summary(height=0)
table(column=(type=long name=id dbname="staff.id" key=yes)
 column=(type=char(30) name=name dbname="staff.name" update=yes)
 column=(type=number name=salary dbname="staff.salary" update=yes)
 column=(type=char(10) name=secret dbname="staff.secret" update=yes)
 column=(type=char(10) name=badge dbname="staff.badge" update=yes)
 retrieve="SELECT id, name, salary, secret, badge FROM staff ORDER BY id" update="staff" updatewhere=0)
text(name=id_t band=header text="Id" x=9 y=4 width=150 height=64)
text(name=name_t band=header text="Full Name" x=170 y=4 width=500 height=64)
text(name=salary_t band=header text="Salary" x=680 y=4 width=300 height=64)
text(name=secret_t band=header text="Secret" x=990 y=4 width=300 height=64)
text(name=badge_t band=header text="Badge" x=1300 y=4 width=300 height=64)
column(name=id band=detail id=1 x=9 y=4 width=150 height=64 tabsequence=10)
column(name=name band=detail id=2 x=170 y=4 width=500 height=64 tabsequence=20)
column(name=salary band=detail id=3 x=680 y=4 width=300 height=64 tabsequence=30)
column(name=secret band=detail id=4 x=990 y=4 width=300 height=64 tabsequence=40)
column(name=badge band=detail id=5 x=1300 y=4 width=300 height=64 tabsequence=50)
)dp";

namespace {

class PaneCopiesByKeys : public SeamsTest {
protected:
    void SetUp() override
    {
        SeamsTest::SetUp();
        scanner::installSecurityLibrary();
        // The staff pane is known by name, as the dialogs that load a pane's DataPane object need it.
        vr::PaneFunctions::setSyntaxProvider([](const std::string& name) -> std::optional<std::string> {
            if (name == "d_secretstaff") return std::string(kSecretStaff);
            return vr::library::LibrarySearchPath::instance().dataPaneSyntax(name);
        });
        tr = vr::create<n_tr>();
        tr->DBMS = "SQLite";
        tr->Database = path("staff.db");
        ASSERT_EQ(tr->connect(), 0) << tr->SQLErrText;
        vrtest::createSecurityTables(*tr);
        for (const char* row : {"CREATE TABLE staff (id integer primary key, name varchar(30), salary numeric, "
                                "secret varchar(10), badge varchar(10))",
                                "INSERT INTO staff VALUES (1, 'Moss', 4100, 's-one', 'b1'), (2, 'Tate', 5200, 's-two', 'b2'), "
                                "(3, 'Abel', 3900, 's-three', 'b3')",
                                "INSERT INTO security_apps VALUES ('app', 'App')",
                                "INSERT INTO security_users VALUES ('ann', 'Ann', 1, 0)",
                                "INSERT INTO security_users VALUES ('clerks', 'Clerks', 5, 1)",
                                "INSERT INTO security_groupings VALUES ('clerks', 'ann')",
                                "INSERT INTO security_info VALUES ('app', 'w_staff', 'dw_1.secret', 'clerks', 'I')",
                                "INSERT INTO security_info VALUES ('app', 'w_staff', 'dw_1.salary', 'clerks', 'D')"})
            ASSERT_EQ(tr->executeImmediate(row), 0) << row << tr->SQLErrText;
        tr->commit();
        ASSERT_EQ(vr::Open(staff, "w_staff"), 1);
        dw = staff.as<w_staff>()->dw_1;
        ASSERT_EQ(dw->setDataObject("d_secretstaff"), 1);
        ASSERT_EQ(*dw->of_settransobject(vr::Ref<vr::Transaction>(tr)), 1);
        ASSERT_EQ(dw->Retrieve(), 3);
        vr::uitest::settle();
    }
    void TearDown() override
    {
        if (sec.isValid()) vr::destroy(sec);
        if (tr.isValid() && tr->isConnected()) tr->disconnect();
        vr::PaneFunctions::setSyntaxProvider({});
        SeamsTest::TearDown();
    }

    // Ann's group hides the secret and disables the salary of this window's dw_1.
    void applyRights()
    {
        sec = vr::create<u_security>();
        ASSERT_EQ(int(*sec->of_initsecurity(vr::Ref<vr::Transaction>(tr), "app", "ann", "")), 1);
        ASSERT_TRUE(*sec->of_setsecurity(staff));
        ASSERT_EQ(dw->Describe("secret.visible"), "0");
        ASSERT_EQ(dw->Describe("salary.tabsequence"), "0");
        vr::uitest::settle();
    }
    // Runs a road without rights, then with them, each time on the rows as retrieved again by no criteria,
    // nothing selected, deleted or previewed.
    void withoutAndWithRights(const std::function<void(bool rights)>& road)
    {
        for (const bool rights : {false, true}) {
            SCOPED_TRACE(rights ? "with rights" : "without rights");
            if (rights) applyRights();
            dw->ObjectSet("datapane.queryclear", vr::Value(true));
            ASSERT_EQ(dw->Retrieve(), 3);
            dw->SelectRow(0, false);
            dw->ObjectSet("DataPane.Print.Preview", vr::Value(false));
            vr::uitest::settle();
            road(rights);
        }
    }
    // The text a pane prints: what it draws, as pdftotext reads it back.
    std::string printedText(vr::DataPaneControl& pane, const std::string& name)
    {
        const std::string pdf = path(name + ".pdf");
        std::filesystem::remove(pdf);
        EXPECT_EQ(pane.ObjectSet("datapane.print.filename", vr::Value(pdf)), "");
        EXPECT_EQ(pane.Print(), 1);
        pane.ObjectSet("datapane.print.filename", vr::Value(std::string()));
        std::string text;
        for (const std::string& page : pdfPages(pdf)) text += page;
        return text;
    }
    // Where a row's name is on the screen, in the pane's units.
    static int32_t rowY(int row) { return 72 + 72 * (row - 1) + 30; }
    // The pane's popup on a row's name, shown on the screen, and the item chosen by its letter.
    void popupItem(int row, int key)
    {
        vr::uitest::whenPopup([key] { vr::uitest::pressKey(key); });
        vr::responder().setScripted(false);
        EXPECT_TRUE(vr::uitest::rightClick(*dw, 300, rowY(row)));
        vr::responder().setScripted(true);
        vr::uitest::settle();
    }
    static std::vector<std::string> messages()
    {
        std::vector<std::string> texts;
        for (const auto& m : vr::responder().shown())
            if (m.kind == vr::ModalKind::MessageBox) texts.push_back(m.text);
        return texts;
    }

    vr::Ref<vr::Window> staff;
    vr::Ref<u_dw> dw;
    vr::Ref<n_tr> tr;
    vr::Ref<u_security> sec;
};

// File > Print by its shortcut with "Selection" chosen in the print dialog, after a click selected Tate's row:
// the PDF holds Tate's row, with the secret only while the rights leave it alone.
TEST_F(PaneCopiesByKeys, PrintingTheSelectedRowsLeavesOutTheColumnTheRightsHide)
{
    ASSERT_EQ(int(*dw->of_setrowselect(true)), 1);
    withoutAndWithRights([&](bool rights) {
        ASSERT_TRUE(vr::uitest::click(*dw, 300, rowY(2)));
        ASSERT_TRUE(dw->IsSelected(2));
        const std::string pdf = path(rights ? "selection-rights.pdf" : "selection.pdf");
        vr::PrintDialogSettings settings;
        settings.range = vr::PrintDialogSettings::Range::Selection;
        settings.printToFile = true;
        vr::responder().answerPrintDialog(settings);
        vr::responder().answerFile(pdf);
        ASSERT_TRUE(vr::uitest::pressKey(*staff, Qt::Key_P, Qt::ControlModifier));
        vr::uitest::settle();
        const std::vector<std::string> pages = pdfPages(pdf);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_NE(pages[0].find("Tate"), std::string::npos) << pages[0];
        EXPECT_NE(pages[0].find("5200"), std::string::npos) << "a disabled column is printed";
        EXPECT_EQ(pages[0].find("Moss"), std::string::npos) << "only the selected row";
        EXPECT_EQ(pages[0].find("s-two") != std::string::npos, !rights) << pages[0];
        EXPECT_NE(pages[0].find("b2"), std::string::npos);
    });
}

// File > Print Preview, then View > Zoom by the menu keys: the dialog's sample shows the target's rows, and
// the secret only while the rights leave it alone; its copy of the salary takes no input either.
TEST_F(PaneCopiesByKeys, TheZoomSampleHidesTheColumnTheRightsHide)
{
    ASSERT_EQ(int(*dw->of_setprintpreview(true)), 1);
    withoutAndWithRights([&](bool rights) {
        ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_F, Qt::AltModifier));
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_V));
        vr::uitest::settle();
        ASSERT_EQ(dw->Describe("DataPane.Print.Preview"), "yes");
        std::string shown;
        std::string salaryTab;
        vr::uitest::whenModal([&](vr::Window& d) {
            auto* dialog = dynamic_cast<w_zoom*>(&d);
            ASSERT_NE(dialog, nullptr) << d.ClassName();
            shown = printedText(*dialog->dw_preview, "sample");
            salaryTab = dialog->dw_preview->Describe("salary.tabsequence");
            if (rights) screenshot(d, "rights_zoom_sample_hidden_column");
            ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Escape));
        });
        ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_V, Qt::AltModifier));
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Z));
        EXPECT_TRUE(vr::uitest::modalStepsDone());
        EXPECT_NE(shown.find("Tate"), std::string::npos) << shown;
        EXPECT_NE(shown.find("5200"), std::string::npos);
        EXPECT_EQ(shown.find("s-two") != std::string::npos, !rights) << shown;
        EXPECT_EQ(salaryTab, rights ? "0" : "30");
    });
}

// A row deleted by the popup's Delete, then the popup's Restore...: the dialog lists the deleted row, with the
// secret only while the rights leave it alone; Cancel restores nothing.
TEST_F(PaneCopiesByKeys, TheRestoreListHidesTheColumnTheRightsHide)
{
    ASSERT_EQ(int(*dw->of_setrowmanager(true)), 1);
    withoutAndWithRights([&](bool rights) {
        popupItem(2, Qt::Key_D);
        ASSERT_EQ(dw->DeletedCount(), 1);
        std::string listed;
        vr::uitest::whenModal([&](vr::Window& d) {
            auto* dialog = dynamic_cast<w_undelete*>(&d);
            ASSERT_NE(dialog, nullptr) << d.ClassName();
            listed = printedText(*dialog->dw_delete, "restore");
            EXPECT_EQ(dialog->dw_delete->pane().hiddenFromPerson("secret"), rights);
            if (rights) screenshot(d, "rights_restore_hidden_column");
            ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Escape));
        });
        popupItem(1, Qt::Key_S);
        EXPECT_TRUE(vr::uitest::modalStepsDone());
        EXPECT_NE(listed.find("Tate"), std::string::npos) << listed;
        EXPECT_EQ(listed.find("s-two") != std::string::npos, !rights) << listed;
        EXPECT_EQ(dw->DeletedCount(), 1) << "Cancel restores nothing";
    });
}

// A criteria file the person chooses in the query-mode service's file dialog, whose fourth field filters on
// the secret: without rights the next retrieve returns Tate alone; with them the file is refused whole with
// one sentence naming it, query mode stays off and the rows stay. A file on the open columns still loads.
TEST_F(PaneCopiesByKeys, ACriteriaFileOnTheColumnTheRightsHideIsRefusedWhole)
{
    ASSERT_EQ(int(*dw->of_setquerymode(true)), 1);
    auto qm = dw->inv_querymode.as<n_cst_dwsrv_querymode>();
    const std::string secretFile = path("secret.txt"), nameFile = path("name.txt");
    std::ofstream(secretFile, std::ios::binary) << "\t\t\ts-two\n";
    std::ofstream(nameFile, std::ios::binary) << "\tTate\n";
    auto load = [&](const std::string& file, bool refused = false) {
        vr::responder().answerFile(file);
        if (refused) vr::responder().answerMessageBox(1);
        vr::types::String pathName = std::string(), fileName = std::string();
        return int(*qm->of_load(std::string("Load Criteria"), pathName, fileName));
    };
    // Query mode ended and the rows retrieved again, as the program does then: the names found.
    auto retrieved = [&] {
        EXPECT_EQ(int(*qm->of_setenabled(false)), 1);
        EXPECT_GE(dw->Retrieve(), 0);
        std::string s;
        for (int32_t r = 1; r <= dw->RowCount(); ++r) s += (r > 1 ? "," : "") + dw->GetItemString(r, "name").valueOr("");
        return s;
    };
    withoutAndWithRights([&](bool rights) {
        vr::responder().reset();
        EXPECT_EQ(load(secretFile, rights), rights ? -1 : 1);
        EXPECT_EQ(isTrue(qm->of_getenabled()), !rights);
        if (!rights) {
            EXPECT_EQ(retrieved(), "Tate") << "the file's criterion reaches the column";
            EXPECT_TRUE(messages().empty());
            return;
        }
        EXPECT_EQ(retrieved(), "Moss,Tate,Abel");
        EXPECT_EQ(messages(), std::vector<std::string>{"The criteria in " + secretFile +
                                                       " were not loaded because they set a criterion on a column that is not shown."});
        EXPECT_EQ(load(nameFile), 1);
        EXPECT_EQ(retrieved(), "Tate");
    });
}

}  // namespace
}  // namespace seams_test
