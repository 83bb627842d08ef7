// A column the rights hide (read from the security tables through of_initsecurity and of_setsecurity) on the
// master window's DataPane, tried through what a person types or picks in the filter, sort and find dialogs
// opened by the menu keys: each road first without rights, where it reaches the column (rows filtered, sorted
// or found by it), then with them, where the expression is refused as an invalid one is and nothing is
// filtered, sorted or found. The program's own calls keep reading the column.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "data/n_tr.h"
#include "dwcontrol/u_dw.h"
#include "dwservices/filter/n_cst_dwsrv_filter.h"
#include "dwservices/filter/w_filterextended.h"
#include "dwservices/filter/w_filtersimple.h"
#include "dwservices/find/w_find.h"
#include "dwservices/sort/n_cst_dwsrv_sort.h"
#include "scanner/security_library.h"
#include "scanner/u_security.h"
#include "seams_fixture.h"

namespace seams_test {

const char* const kSecretPane = R"dp(release 5; datapane(units=0 processing=1 color=16777215)
header(height=72) detail(height=72) footer(height=0) summary(height=0)
table(column=(type=char(30) name=name dbname="staff.name") column=(type=char(10) name=secret dbname="staff.secret")
 column=(type=number name=salary dbname="staff.salary"))
text(name=name_t band=header text="Full Name" x=9 y=4 width=500 height=64)
text(name=secret_t band=header text="Secret" x=520 y=4 width=300 height=64)
text(name=salary_t band=header text="Salary" x=830 y=4 width=300 height=64)
column(name=name band=detail id=1 x=9 y=4 width=500 height=64 tabsequence=10)
column(name=secret band=detail id=2 x=520 y=4 width=300 height=64 tabsequence=20)
column(name=salary band=detail id=3 x=830 y=4 width=300 height=64 tabsequence=30)
)dp";

// The staff window under a class name of its own, which the rights rows of these tests name.
class w_secretstaff : public w_staff {
    VR_CLASS(w_secretstaff, w_staff)
};

namespace {

class HiddenColumnsByKeys : public SeamsTest {
protected:
    void SetUp() override
    {
        SeamsTest::SetUp();
        ASSERT_EQ(vr::Open(staff, "w_secretstaff"), 1);
        dw = staff.as<w_secretstaff>()->dw_1;
        ASSERT_EQ(dw->Create(kSecretPane), 1);
        ASSERT_EQ(dw->ImportString("Abel\ts-three\t1200\nCruz\ts-two\t800\nDahl\ts-one\t2100\n"), 3);
        ASSERT_EQ(int(*dw->of_setfilter(true)), 1);
        ASSERT_EQ(int(*dw->of_setsort(true)), 1);
        ASSERT_EQ(int(*dw->of_setfind(true)), 1);
        vr::uitest::settle();
    }
    void TearDown() override
    {
        if (sec.isValid()) vr::destroy(sec);
        if (tr.isValid() && tr->isConnected()) tr->disconnect();
        SeamsTest::TearDown();
    }

    // Ann's group hides the secret column of this window's dw_1, as an administrator records it.
    void hideSecretByRights()
    {
        scanner::installSecurityLibrary();
        tr = vr::create<n_tr>();
        tr->DBMS = "SQLite";
        tr->Database = path("security.db");
        ASSERT_EQ(tr->connect(), 0) << tr->SQLErrText;
        std::ifstream in(VR_SAMPLES_DIR + "/sql/security-sqlite.sql");
        std::stringstream ddl;
        for (std::string line; std::getline(in, line);)
            if (line.rfind("--", 0) != 0) ddl << line << "\n";
        std::string sql = ddl.str();
        for (size_t start = 0, end; (end = sql.find(';', start)) != std::string::npos; start = end + 1)
            ASSERT_EQ(tr->executeImmediate(sql.substr(start, end - start)), 0) << tr->SQLErrText;
        for (const char* row : {"INSERT INTO security_apps VALUES ('app', 'App')",
                                "INSERT INTO security_users VALUES ('ann', 'Ann', 1, 0)",
                                "INSERT INTO security_users VALUES ('clerks', 'Clerks', 5, 1)",
                                "INSERT INTO security_groupings VALUES ('clerks', 'ann')",
                                "INSERT INTO security_info VALUES ('app', 'w_secretstaff', 'dw_1.secret', 'clerks', 'I')"})
            ASSERT_EQ(tr->executeImmediate(row), 0) << row << tr->SQLErrText;
        tr->commit();
        sec = vr::create<u_security>();
        ASSERT_EQ(int(*sec->of_initsecurity(vr::Ref<vr::Transaction>(tr), "app", "ann", "")), 1);
        ASSERT_TRUE(*sec->of_setsecurity(staff));
        ASSERT_EQ(dw->Describe("secret.visible"), "0");
        vr::uitest::settle();
    }

    // The filter and sort in force cleared, the rows back in their first order.
    void clearCriteria()
    {
        dw->SetFilter(std::string());
        dw->Filter();
        dw->SetSort(std::string("name A"));
        dw->Sort();
        dw->SetSort(std::string());
    }

    std::string names()
    {
        std::string s;
        for (int r = 1; r <= dw->RowCount(); ++r) s += (r > 1 ? "," : "") + dw->GetItemString(r, "name").valueOr("");
        return s;
    }
    // The menu's keys at the master window's DataPane: Alt and the drop-down's letter, then the item's.
    void menuKeys(int dropDown, int item)
    {
        ASSERT_TRUE(vr::uitest::pressKey(*dw, dropDown, Qt::AltModifier));
        ASSERT_TRUE(vr::uitest::pressKey(item));
    }
    // Keys for text typed where the keyboard goes.
    static void typeKeys(const std::string& text)
    {
        for (char c : text) {
            const int key = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
            ASSERT_TRUE(vr::uitest::pressKey(key));
        }
    }
    // The engine's own dialog (a Qt dialog, no window of the framework) that the gesture opens, driven inside
    // its loop once it shows and has the keyboard, however long that takes; one its keys leave open is
    // cancelled, so that a failing step cannot hold the test. A dialog that never shows, or never takes the
    // keyboard, fails the test and is not driven; the watch for it ends with the gesture.
    static void driveEngineDialog(const char* objectName, const std::function<void()>& gesture,
                                  const std::function<void(QDialog&)>& step)
    {
        QObject watch;
        bool shown = false;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::function<void()> look = [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<QDialog*>(w);
                if (!d || w->objectName() != objectName || !w->isVisible()) continue;
                shown = true;
                if (QApplication::activeWindow() != w) {
                    if (std::chrono::steady_clock::now() < giveUp) {
                        w->activateWindow();
                        QTimer::singleShot(10, &watch, look);
                        return;
                    }
                    ADD_FAILURE() << objectName << " showed but never took the keyboard";
                    d->reject();
                    return;
                }
                step(*d);
                if (d->isVisible()) {
                    ADD_FAILURE() << objectName << " stayed open after its keys";
                    d->reject();
                }
                return;
            }
            if (std::chrono::steady_clock::now() < giveUp) {
                QTimer::singleShot(10, &watch, look);
                return;
            }
            // Some other dialog holds the gesture: it is cancelled, so that the test goes on to fail.
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget())) other->reject();
        };
        QTimer::singleShot(0, &watch, look);
        gesture();
        EXPECT_TRUE(shown) << "no dialog " << objectName << " opened";
    }
    static std::vector<std::string> messages()
    {
        std::vector<std::string> texts;
        for (const auto& m : vr::responder().shown()) texts.push_back(m.text);
        return texts;
    }

    vr::Ref<vr::Window> staff;
    vr::Ref<u_dw> dw;
    vr::Ref<n_tr> tr;
    vr::Ref<u_security> sec;
};

// View > Filter in each style, an expression naming the secret typed by keys and OK clicked, all in the
// dialogs' real modal loop: without rights the row with the typed secret is all that remains; with them the
// dialog answers with its own message for an invalid expression (the same as for a column that does not
// exist) and the rows stay as they were.
TEST_F(HiddenColumnsByKeys, AFilterTypedByAPersonCannotNameAColumnTheRightsHide)
{
    const std::string extendedRefusal = "Filter is not valid.  Please modify the filter using the available functions, "
                                        "columns, operators, and values.  The Verify button may be used to determine if "
                                        "the filter is valid.";
    auto filter = dw->inv_filter.as<n_cst_dwsrv_filter>();
    struct Road {
        const char* what;
        int style;
        std::function<void(vr::Window&, const std::string&)> typeAndOk;
        std::string refusal;  // the dialog's message for an invalid filter; "" where it has none
    };
    const Road roads[] = {
        {"extended", 1,
         [](vr::Window& d, const std::string& expression) {
             auto* dialog = dynamic_cast<w_filterextended*>(&d);
             ASSERT_NE(dialog, nullptr) << d.ClassName();
             ASSERT_TRUE(vr::uitest::typeText(*dialog->mle_filter, expression));
             ASSERT_TRUE(vr::uitest::click(*dialog->cb_ok));
         },
         extendedRefusal},
        {"simple", 2,
         [](vr::Window& d, const std::string& expression) {
             auto* dialog = dynamic_cast<w_filtersimple*>(&d);
             ASSERT_NE(dialog, nullptr) << d.ClassName();
             // the column's name typed into the column cell, the operator by its letter, the value
             const auto blank = expression.find(' ');
             ASSERT_TRUE(vr::uitest::typeText(*dialog->dw_filter, expression.substr(0, blank)));
             ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Tab));
             ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_E));
             ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Tab));
             typeKeys("s-two");
             ASSERT_TRUE(vr::uitest::click(*dialog->cb_ok));
         },
         "Invalid Filter."},
    };
    for (const bool rights : {false, true}) {
        SCOPED_TRACE(rights ? "with rights" : "without rights");
        if (rights) hideSecretByRights();
        for (const Road& road : roads) {
            SCOPED_TRACE(road.what);
            ASSERT_EQ(int(*filter->of_setstyle(int16_t(road.style))), 1);
            clearCriteria();
            vr::responder().reset();
            if (rights) vr::responder().answerMessageBox(1);
            bool openAfterOk = false;
            vr::uitest::whenModal([&](vr::Window& d) {
                road.typeAndOk(d, "secret = 's-two'");
                openAfterOk = d.isOpen();
                if (!openAfterOk) return;
                if (road.style == 1) screenshot(d, "hidden_column_filter_refused");
                ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Escape));
            });
            menuKeys(Qt::Key_V, Qt::Key_T);
            EXPECT_TRUE(vr::uitest::modalStepsDone());
            if (!rights) {
                EXPECT_FALSE(openAfterOk);
                EXPECT_EQ(names(), "Cruz") << "the typed expression reaches the column";
                EXPECT_TRUE(messages().empty());
                continue;
            }
            EXPECT_TRUE(openAfterOk) << "a refused filter keeps the dialog open";
            EXPECT_EQ(names(), "Abel,Cruz,Dahl");
            EXPECT_EQ(*filter->of_getfilter(), "");
            EXPECT_EQ(messages(), std::vector<std::string>{road.refusal});
        }
    }
    // What the refusal says is what a column that does not exist gets.
    clearCriteria();
    vr::responder().reset();
    vr::responder().answerMessageBox(1);
    ASSERT_EQ(int(*filter->of_setstyle(int16_t(1))), 1);
    vr::uitest::whenModal([&](vr::Window& d) {
        roads[0].typeAndOk(d, "nosuch = 's-two'");
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Escape));
    });
    menuKeys(Qt::Key_V, Qt::Key_T);
    EXPECT_TRUE(vr::uitest::modalStepsDone());
    EXPECT_EQ(messages(), std::vector<std::string>{extendedRefusal});
    // The program's own scripts keep the column.
    EXPECT_EQ(dw->GetItemString(2, "secret").valueOr(""), "s-two");
    EXPECT_EQ(dw->SetFilter(std::string("secret = 's-two'")), 1);
    EXPECT_EQ(dw->Filter(), 1);
    EXPECT_EQ(names(), "Cruz");
}

// The engine's own filter and sort dialogs (filter and sort style 0) by keys, and the secret's heading
// clicked: without rights the secret is listed, taken and sorted on; with them it is neither listed nor taken,
// and a typed filter naming it is refused as an invalid one (nothing filtered). The Find dialog's list never
// offered it.
TEST_F(HiddenColumnsByKeys, TheEnginesDialogsAndTheHeadingDoNotReachAColumnTheRightsHide)
{
    auto filter = dw->inv_filter.as<n_cst_dwsrv_filter>();
    auto sort = dw->inv_sort.as<n_cst_dwsrv_sort>();
    ASSERT_EQ(int(*filter->of_setstyle(int16_t(0))), 1);
    ASSERT_EQ(int(*sort->of_setstyle(int16_t(0))), 1);
    ASSERT_EQ(int(*sort->of_setcolumnheader(true)), 1);
    for (const bool rights : {false, true}) {
        SCOPED_TRACE(rights ? "with rights" : "without rights");
        if (rights) hideSecretByRights();

        clearCriteria();
        std::vector<std::string> listed;
        driveEngineDialog("datapane_filter", [&] { menuKeys(Qt::Key_V, Qt::Key_T); }, [&](QDialog& d) {
            for (QListWidget* list : d.findChildren<QListWidget*>())
                for (int i = 0; i < list->count(); ++i) listed.push_back(list->item(i)->text().toStdString());
            d.findChild<QLineEdit*>("expression")->setFocus();
            typeKeys("secret = 's-two'");
            vr::uitest::pressKey(Qt::Key_Return);
            if (!rights) return;
            // refused in the dialog, which stays open with the text, until the person cancels
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(d.findChild<QLabel*>("problem")->isVisible());
            EXPECT_EQ(d.findChild<QLineEdit*>("expression")->text().toStdString(), "secret = 's-two'");
            vr::uitest::pressKey(Qt::Key_Escape);
        });
        vr::uitest::settle();
        const std::vector<std::string> all = {"name", "secret", "salary"}, open = {"name", "salary"};
        EXPECT_EQ(listed, rights ? open : all);
        EXPECT_EQ(names(), rights ? "Abel,Cruz,Dahl" : "Cruz");
        EXPECT_EQ(*filter->of_getfilter(), rights ? "" : "secret = 's-two'");

        clearCriteria();
        listed.clear();
        driveEngineDialog("datapane_sort", [&] { menuKeys(Qt::Key_V, Qt::Key_S); }, [&](QDialog& d) {
            QListWidget* list = d.findChild<QListWidget*>("columns");
            for (int i = 0; i < list->count(); ++i) listed.push_back(list->item(i)->text().toStdString());
            // the second column of the list checked by keys, then Enter
            list->setFocus();
            vr::uitest::pressKey(Qt::Key_Home);
            vr::uitest::pressKey(Qt::Key_Down);
            vr::uitest::pressKey(Qt::Key_Space);
            vr::uitest::pressKey(Qt::Key_Return);
        });
        vr::uitest::settle();
        EXPECT_EQ(listed, rights ? open : all);
        EXPECT_EQ(dw->Describe("DataPane.Table.Sort"), rights ? "salary A" : "secret A");
        EXPECT_EQ(names(), rights ? "Cruz,Abel,Dahl" : "Dahl,Abel,Cruz");

        // The secret's heading (the rights hide the column, not its heading) clicked.
        clearCriteria();
        ASSERT_TRUE(vr::uitest::click(*dw, 600, 30));
        vr::uitest::settle();
        EXPECT_EQ(names(), rights ? "Abel,Cruz,Dahl" : "Dahl,Abel,Cruz");

        // Edit > Find (a modeless dialog): the places to look in, as the dialog shows them.
        ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_F, Qt::ControlModifier));
        vr::Ref<w_find> find;
        for (auto& w : vr::openWindows())
            if (w->ClassName() == "w_find") find = w.as<w_find>();
        ASSERT_TRUE(find.isValid());
        listed.clear();
        for (int32_t i = 1; i <= find->ddlb_findwhere->TotalItems(); ++i) listed.push_back(find->ddlb_findwhere->Text(i));
        EXPECT_EQ(listed, rights ? (std::vector<std::string>{"Full Name", "Salary"})
                                 : (std::vector<std::string>{"Full Name", "Secret", "Salary"}));
        // Find has no cancel button for Esc: its Cancel closes it, so that the next Ctrl+F opens it anew
        // rather than bringing this one to the front
        ASSERT_TRUE(vr::uitest::click(*find->cb_cancel));
        vr::uitest::settle();
        EXPECT_FALSE(find.isValid());
    }
}

// The engine's own filter dialog (filter style 0), opened by the menu keys, with an expression the pane
// cannot apply: Enter or OK leaves the dialog open with what the person typed, says what is wrong and gives
// the expression the focus; finished by keys, the filter applies. Nothing is filtered meanwhile.
TEST_F(HiddenColumnsByKeys, TheEnginesFilterDialogSaysWhatIsWrongAndKeepsWhatWasTyped)
{
    auto filter = dw->inv_filter.as<n_cst_dwsrv_filter>();
    ASSERT_EQ(int(*filter->of_setstyle(int16_t(0))), 1);
    const struct {
        const char* typed;
        bool byOkButton;
        const char* finished;  // typed after, for a filter that applies
        const char* names;     // the rows left
    } cases[] = {
        {"salary >", false, " 1000", "Abel,Dahl"},
        {"salary >", true, " 1000", "Abel,Dahl"},
        {"salary < 1000 or", false, " salary > 2000", "Cruz,Dahl"},
        {"salary + 1", false, " > 2000", "Dahl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.byOkButton ? ", OK" : ", Enter"));
        clearCriteria();
        std::string said;
        driveEngineDialog("datapane_filter", [&] { menuKeys(Qt::Key_V, Qt::Key_T); }, [&](QDialog& d) {
            auto* edit = d.findChild<QLineEdit*>("expression");
            auto* problem = d.findChild<QLabel*>("problem");
            ASSERT_NE(problem, nullptr);
            edit->setFocus();
            typeKeys(c.typed);
            if (c.byOkButton) {
                auto* ok = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
                ok->setFocus();
                vr::uitest::pressKey(Qt::Key_Space);
            } else {
                vr::uitest::pressKey(Qt::Key_Return);
            }
            vr::uitest::settle();
            ASSERT_TRUE(d.isVisible()) << "the dialog stays open";
            EXPECT_TRUE(problem->isVisible());
            said = problem->text().toStdString();
            EXPECT_EQ(edit->text().toStdString(), c.typed);
            EXPECT_TRUE(edit->hasFocus());
            EXPECT_EQ(names(), "Abel,Cruz,Dahl") << "nothing is filtered while the dialog is open";
            std::filesystem::create_directories(VR_SCREENSHOT_DIR);
            EXPECT_TRUE(d.grab().save(QString::fromStdString(std::string(VR_SCREENSHOT_DIR) + "/engine_filter_refused.png")));
            edit->end(false);
            typeKeys(c.finished);
            vr::uitest::pressKey(Qt::Key_Return);
        });
        vr::uitest::settle();
        EXPECT_NE(said.find("cannot be applied"), std::string::npos) << said;
        EXPECT_EQ(names(), c.names);
        EXPECT_EQ(*filter->of_getfilter(), std::string(c.typed) + c.finished);
    }
}

}  // namespace
}  // namespace seams_test

VR_DEFINE(seams_test::w_secretstaff)
