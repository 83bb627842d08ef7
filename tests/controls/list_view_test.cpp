// The data-bound list view on SQLite: binding answers, items and an unambiguous key (lookups both ways, a
// key with an apostrophe included), delete and label write-back through the datastore, the sort toggle and
// the view menu's marks; and a picture of a window with every control kind.
#include <QImage>
#include <QCursor>
#include <QMdiArea>
#include <QMenu>
#include <QAbstractButton>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include "runtime/ui/qt/peer.h"
#include <filesystem>
#include <unistd.h>

#include "controls/u_cb.h"
#include "controls/u_cbx.h"
#include "controls/u_ddlb.h"
#include "controls/u_em.h"
#include "controls/u_gb.h"
#include "controls/u_lb.h"
#include "controls/u_lv.h"
#include "controls/u_mle.h"
#include "controls/u_p.h"
#include "controls/u_rb.h"
#include "controls/u_sle.h"
#include "controls/u_st.h"
#include "controls_fixture.h"
#include "data/builtin_datapanes.h"
#include "runtime/db/transaction.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/units.h"

// The font library keeps its configuration cache for the life of the process (one definition for the
// whole test program).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

namespace {

const char* kPeople = R"SYN(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=long name=a dbname="people.a" key=yes update=yes)
 column=(type=long name=b dbname="people.b" key=yes update=yes)
 column=(type=char(20) name=name dbname="people.name" update=yes)
 column=(type=long name=age dbname="people.age" update=yes)
 retrieve="SELECT a, b, name, age FROM people ORDER BY name"
 update="people" updatewhere=0 updatekeyinplace=no)
text(band=header name=name_t text="Name" x="0" y="0" height="10" width="100")
text(band=header name=age_t text="Age" x="0" y="0" height="10" width="100")
column(band=detail id=1 name=a x="0" y="0" height="10" width="50" visible="0")
column(band=detail id=2 name=b x="0" y="0" height="10" width="50" visible="0")
column(band=detail id=3 name=name x="0" y="0" height="10" width="300" visible="1")
column(band=detail id=4 name=age x="0" y="0" height="10" width="150" alignment="1" visible="1")
)SYN";

}  // namespace

// A list view that keeps the view menu its hook is given, to read the items' states after a popup.
class ctl_u_lv : public u_lv {
    VR_CLASS(ctl_u_lv, u_lv)
public:
    void zeb_prermbmenu(vr::Ref<m_view>& am_view) override { menu = am_view; }
    vr::Ref<m_view> menu;
};

// A sheet holding one list view.
class ctl_w_sheet : public vr::Window {
    VR_CLASS(ctl_w_sheet, vr::Window)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setWidth(1400);
        setHeight(900);
    }
};

class ListViewTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        vr::PaneFunctions::setSyntaxProvider([](const std::string& name) -> std::optional<std::string> {
            if (name == "d_people") return std::string(kPeople);
            // The framework datastore installs its own lookup unless this one knows its built-in objects.
            return vr::data::builtinDataPaneSyntax(name);
        });
        dbFile = (std::filesystem::temp_directory_path() / ("vr_lv_" + std::to_string(::getpid()) + ".db")).string();
        std::filesystem::remove(dbFile);
        tr = vr::create<vr::Transaction>();
        tr->DBMS = "SQLite";
        tr->Database = dbFile;
        ASSERT_EQ(tr->connect(), 0) << tr->SQLErrText;
        ASSERT_EQ(tr->executeImmediate("CREATE TABLE people (a integer, b integer, name varchar(20), age integer, PRIMARY KEY (a, b))"), 0);
        const struct { int a, b; const char* name; int age; } rows[] = {
            {1, 17, "Ann", 30}, {11, 7, "Bob", 40}, {2, 2, "O'Hara", 50}};
        for (const auto& r : rows) {
            ASSERT_EQ(tr->execute("INSERT INTO people (a, b, name, age) VALUES (?, ?, ?, ?)",
                                  {vr::Value(int32_t(r.a)), vr::Value(int32_t(r.b)), vr::Value(r.name), vr::Value(int32_t(r.age))}), 0);
        }
        tr->commit();
        lv = window->addControl<ctl_u_lv>("lv_people");
    }
    void TearDown() override
    {
        if (tr) tr->disconnect();
        ControlsTest::TearDown();
        vr::PaneFunctions::setSyntaxProvider({});
        std::filesystem::remove(dbFile);
    }
    int64_t bind() { return num(lv->of_setdatasource(vr::types::String("d_people"), tr, vr::types::String("name"))); }
    std::string label(int32_t item)
    {
        vr::ListViewItem i;
        lv->GetItem(item, i);
        return i.Label;
    }

    std::string dbFile;
    vr::Ref<vr::Transaction> tr;
    vr::Ref<ctl_u_lv> lv;
    // The background right click: rightclicked with no item, then the release.
    void rightClickBackground(ctl_u_lv& on)
    {
        vr::ui::PeerAccess::userRightPressed(on, 0);
        on.Dynamic("rbuttonup", {vr::Value(uint32_t{0}), vr::Value(int16_t{0}), vr::Value(int16_t{0})});
    }
    bool checked(const char* item) { return lv->menu->findItemDeep(item)->checked(); }
    bool visibleItem(const char* item) { return lv->menu->findItemDeep(item)->visible(); }
};

TEST_F(ListViewTest, BindingAnswers)
{
    using S = vr::types::String;
    vr::Ref<n_ds> ds;
    EXPECT_EQ(num(lv->of_getdatasource(ds)), -1);
    EXPECT_EQ(num(lv->of_setdatasource(S(""), tr, S("name"))), -3);
    EXPECT_EQ(num(lv->of_getdatasource(ds)), -1);
    EXPECT_EQ(num(lv->of_setdatasource(S("d_people"), tr, S("nosuch"))), -2);
    EXPECT_EQ(num(lv->of_setdatasource(S("d_people"), tr, S("name"), S("3"))), 1);
    EXPECT_EQ(num(lv->of_setdatasource(S("d_people"), tr, S("name"), S("pic"))), -2);
    EXPECT_EQ(num(lv->of_setdatasource(S("d_people"), tr, S("name"), S(""), S(""), S(""), S(""), S("zz"))), -2);
    EXPECT_EQ(num(lv->of_setdatasource(S("d_people"), vr::Ref<vr::Transaction>(), S("name"))), -4);
    EXPECT_EQ(num(lv->of_getdatasource(ds)), 1);
    // The framework's datastore, with its base service on: the key and the columns are read through it.
    EXPECT_TRUE(ds->inv_base.isValid());
}

TEST_F(ListViewTest, ItemsKeysAndLookupsBothWays)
{
    ASSERT_EQ(bind(), 1);
    EXPECT_EQ(lv->TotalColumns(), 1);
    std::string l;
    int32_t al = 0, w = 0;
    lv->GetColumn(1, l, al, w);
    EXPECT_EQ(l, "Name");
    EXPECT_EQ(num(lv->of_addcolumns()), 2);
    EXPECT_EQ(lv->TotalColumns(), 2);
    EXPECT_EQ(num(lv->of_populate()), 3);
    EXPECT_EQ(label(1), "Ann\t30");
    EXPECT_EQ(label(3), "O'Hara\t50");
    // Keys (1, 17) and (11, 7) are told apart, and the apostrophe key finds its own row.
    vr::Ref<n_ds> ds;
    vr::types::Long row = 0;
    for (int32_t item = 1; item <= 3; ++item) {
        SCOPED_TRACE(item);
        ASSERT_EQ(num(lv->of_getdatarow(vr::types::Long(item), ds, row)), 1);
        EXPECT_EQ(ds->GetItemString(row.value(), "name").value(), vr::ListView::columnText(label(item), 1));
        EXPECT_EQ(num(lv->of_getitemforrow(row)), item);
    }
    // Delete goes through the datastore to the database.
    ASSERT_EQ(num(lv->of_deleteitem(vr::types::Long(2))), 1);
    EXPECT_EQ(lv->TotalItems(), 2);
    EXPECT_EQ(num(lv->of_update()), 1);
    tr->commit();
    EXPECT_EQ(num(lv->of_populate()), 2);
    EXPECT_EQ(label(2), "O'Hara\t50");
}

TEST_F(ListViewTest, LabelEditsWriteTheRowAndARefusedLabelStays)
{
    ASSERT_EQ(bind(), 1);
    lv->of_addcolumns();
    lv->of_populate();
    vr::ui::PeerAccess::userEditedLabel(*lv, 1, "Anna");
    vr::Ref<n_ds> ds;
    lv->of_getdatasource(ds);
    EXPECT_EQ(ds->GetItemString(1, "name").value(), "Anna");
    EXPECT_EQ(label(1), "Anna\t30");
    EXPECT_EQ(ds->ModifiedCount(), 1);
    // A label column that refuses the text: the label stays as the row has it.
    EXPECT_EQ(num(lv->of_setdatasource(vr::types::String("d_people"), tr, vr::types::String("age"))), 1);
    lv->of_populate();
    vr::ui::PeerAccess::userEditedLabel(*lv, 1, "old");
    EXPECT_EQ(vr::ListView::columnText(label(1), 1), "30");
}

TEST_F(ListViewTest, ColumnSortTogglesAndTheViewMenuShowsTheView)
{
    ASSERT_EQ(bind(), 1);
    lv->of_addcolumns();
    lv->of_populate();
    vr::types::Integer col = 0;
    vr::GrSortType dir = vr::GrSortType::Unsorted;
    EXPECT_EQ(num(lv->of_getcurrentsort(col, dir)), 0);
    vr::ui::PeerAccess::userColumnClicked(*lv, 2);
    EXPECT_EQ(num(lv->of_getcurrentsort(col, dir)), 1);
    EXPECT_EQ(num(col), 2);
    EXPECT_EQ(dir, vr::GrSortType::Ascending);
    EXPECT_EQ(label(1), "Ann\t30");
    vr::ui::PeerAccess::userColumnClicked(*lv, 2);
    lv->of_getcurrentsort(col, dir);
    EXPECT_EQ(dir, vr::GrSortType::Descending);
    EXPECT_EQ(label(1), "O'Hara\t50");

    lv->setView(1);
    show();
    // The background: Details checked as View opens, columns offered, Auto Arrange off in details.
    vr::ui::PeerAccess::userRightPressed(*lv, 0);
    vr::responder().choosePopMenuItem("m_smallicon");
    lv->Dynamic("rbuttonup", {vr::Value(uint32_t{0}), vr::Value(int16_t{0}), vr::Value(int16_t{0})});
    EXPECT_EQ(lv->view(), 2);
    ASSERT_FALSE(vr::responder().shown().empty());
    const auto& offered = vr::responder().shown().back().items;
    EXPECT_NE(std::find(offered.begin(), offered.end(), "m_2"), offered.end());
    // Choosing column 1 from the menu sorts by it; a right click on an item shows nothing.
    vr::responder().choosePopMenuItem("m_1");
    lv->Dynamic("rbuttonup", {vr::Value(uint32_t{0}), vr::Value(int16_t{0}), vr::Value(int16_t{0})});
    lv->of_getcurrentsort(col, dir);
    EXPECT_EQ(num(col), 1);
    const size_t shown = vr::responder().shown().size();
    vr::ui::PeerAccess::userRightPressed(*lv, 1);
    lv->Dynamic("rbuttonup", {vr::Value(uint32_t{0}), vr::Value(int16_t{0}), vr::Value(int16_t{0})});
    EXPECT_EQ(vr::responder().shown().size(), shown);
}

TEST_F(ListViewTest, ViewMenuMarksShowTheViewAsItOpens)
{
    ASSERT_EQ(bind(), 1);
    show();
    const struct {
        int32_t view;
        bool autoArrange;
        const char* marked;  // the one view item with a check mark
        bool autoEnabled, autoChecked;
    } cases[] = {
        {0, true, "m_largeicon", true, true},  {0, false, "m_largeicon", true, false},
        {2, true, "m_smallicon", true, true},  {3, true, "m_list", false, false},
        {1, true, "m_details", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marked + std::string(c.autoArrange ? " arranged" : ""));
        lv->setView(c.view);
        lv->setAutoArrange(c.autoArrange);
        vr::responder().dismissPopMenu();
        rightClickBackground(*lv);
        ASSERT_TRUE(lv->menu);
        // The user opens the View cascade.
        vr::ui::PeerAccess::userOpened(*lv->menu->findItemDeep("m_viewdisplay"));
        for (const char* item : {"m_largeicon", "m_smallicon", "m_list", "m_details"})
            EXPECT_EQ(checked(item), std::string(item) == c.marked) << item;
        EXPECT_EQ(lv->menu->findItemDeep("m_autoarrange")->enabled(), c.autoEnabled);
        EXPECT_EQ(checked("m_autoarrange"), c.autoChecked);
    }
}

TEST_F(ListViewTest, ViewMenuOffersOnlyTheColumnsTheListViewHas)
{
    ASSERT_EQ(bind(), 1);
    lv->of_addcolumns();
    show();
    vr::responder().dismissPopMenu();
    rightClickBackground(*lv);
    ASSERT_TRUE(lv->menu);
    EXPECT_EQ(lv->menu->findItemDeep("m_2")->text(), "by Age");
    EXPECT_TRUE(visibleItem("m_2"));
    // An item left visible from before (a descendant's hook, an earlier binding) is hidden again.
    lv->menu->findItemDeep("m_3")->setItemVisible(true);
    vr::responder().dismissPopMenu();
    rightClickBackground(*lv);
    EXPECT_FALSE(visibleItem("m_3"));
    // Beyond ten columns the menu offers the first ten.
    for (int k = 3; k <= 12; ++k) lv->AddColumn("c" + std::to_string(k), 0, 100);
    vr::responder().dismissPopMenu();
    rightClickBackground(*lv);
    EXPECT_TRUE(visibleItem("m_10"));
    EXPECT_EQ(lv->menu->findItemDeep("m_10")->text(), "by c10");
}

TEST_F(ListViewTest, ViewMenuOnASheetPopsAtTheFramePointer)
{
    vr::Ref<vr::Window> frame = vr::create<vr::Window>();
    frame->setWindowType(vr::WindowType::MDI);
    frame->setWidth(2400);
    frame->setHeight(2000);
    ASSERT_EQ(vr::openWindow(frame), 1);
    vr::Ref<ctl_w_sheet> sheet = vr::create<ctl_w_sheet>();
    auto sheetLv = sheet->addControl<ctl_u_lv>("lv_sheet");
    ASSERT_EQ(vr::openSheet(sheet, frame), 1);
    sheet->Move(400, 200);
    vr::processUiEvents();
    auto* area = vr::ui::PeerAccess::peer(*frame)->widget()->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    QCursor::setPos(area->mapToGlobal(QPoint(150, 120)));
    const int32_t px = frame->PointerX(), py = frame->PointerY();
    ASSERT_GT(px, 0);
    // Where the menu shows: 5 units right of and 10 below the pointer, in the frame's units.
    const QPoint expected = area->mapToGlobal(QPoint(vr::UnitsToPixels(px + 5, vr::UnitAxis::Horizontal),
                                                     vr::UnitsToPixels(py + 10, vr::UnitAxis::Vertical)));
    vr::responder().setScripted(false);
    QPoint shownAt(-1, -1);
    vr::uitest::whenPopup([&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            shownAt = popup->pos();
            popup->close();
        }
    });
    rightClickBackground(*sheetLv);
    EXPECT_EQ(shownAt, expected);
    vr::destroy(sheet);
    vr::destroy(frame);
}

TEST_F(ListViewTest, AWindowWithEveryControlKind)
{
    int32_t y = 20;
    auto place = [&y](vr::Control& c, int32_t height) { c.setX(40); c.setY(y); y += height + 20; };
    // A static text is stored disabled: one enabled beside one left so, to compare.
    auto st = window->addControl<u_st>("st_title"); st->setText("Customer"); st->setEnabled(true); place(*st, 65);
    auto stOff = window->addControl<u_st>("st_closed"); stOff->setText("Closed"); stOff->setEnabled(false); place(*stOff, 65);
    auto sle = window->addControl<u_sle>("sle_name"); sle->setText("O'Hara"); place(*sle, 77);
    auto em = window->addControl<u_em>("em_amount"); em->setText("1234.5"); em->setWidth(400); place(*em, 84);
    auto mle = window->addControl<u_mle>("mle_notes"); mle->setText("Two lines\r\nof notes"); mle->setHeight(150); place(*mle, 150);
    auto dd = window->addControl<u_ddlb>("ddlb_kind"); dd->setAllowEdit(true); dd->AddItem("alpha"); dd->setText("alpha"); place(*dd, 90);
    auto lb = window->addControl<u_lb>("lb_items"); lb->setX(40); lb->setY(y); lb->setHeight(200);
    for (const char* t : {"one", "two", "three"}) lb->AddItem(t);
    y += 220;
    auto cbx = window->addControl<u_cbx>("cbx_active"); cbx->setText("Active"); cbx->setWidth(300); place(*cbx, 68);
    // The stored width fits the stored font's text; the screen's standard font is wider.
    auto rb = window->addControl<u_rb>("rb_new"); rb->setText("New customer"); rb->setWidth(600); place(*rb, 68);
    auto cb = window->addControl<u_cb>("cb_ok"); cb->setText("OK"); place(*cb, 93);
    auto gb = window->addControl<u_gb>("gb_data"); gb->setText("People"); gb->setX(560); gb->setY(10); gb->setWidth(1400); gb->setHeight(700);
    lv->setX(600); lv->setY(80); lv->setWidth(1300); lv->setHeight(600);
    auto p = window->addControl<u_p>("p_logo"); p->setX(600); p->setY(760);
    const std::string logo = std::string(VR_SCREENSHOT_DIR) + "/controls_logo.png";
    std::filesystem::create_directories(VR_SCREENSHOT_DIR);
    {
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(QColor(40, 90, 160));
        QPainter painter(&img);
        painter.fillRect(8, 8, 16, 16, QColor(240, 200, 60));
        painter.end();
        ASSERT_TRUE(img.save(QString::fromStdString(logo), "PNG"));
    }
    p->setPictureName(logo);
    ASSERT_EQ(bind(), 1);
    lv->of_addcolumns();
    lv->of_populate();
    lv->setView(1);
    show();
    sle->SelectText(1, 2);
    // Every control shows inside the window, and no button's text is cut off at its width.
    QWidget* client = vr::ui::PeerAccess::peer(*window)->widget();
    for (vr::Control* c : std::initializer_list<vr::Control*>{st.get(), stOff.get(), sle.get(), em.get(), mle.get(), dd.get(),
                                                               lb.get(), cbx.get(), rb.get(), cb.get(), gb.get(), lv.get(), p.get()}) {
        SCOPED_TRACE(c->ClassName());
        QWidget* w = vr::ui::PeerAccess::peer(*c)->widget();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(client->rect().contains(QRect(w->mapTo(client, QPoint(0, 0)), w->size())));
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !qobject_cast<QPushButton*>(w)) {
            QStyleOptionButton option;
            option.initFrom(b);
            const auto element = qobject_cast<QRadioButton*>(w) ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents;
            const int textLeft = b->style()->subElementRect(element, &option, b).left();
            EXPECT_LE(textLeft + b->fontMetrics().horizontalAdvance(b->text()), b->width());
        }
    }
    EXPECT_FALSE(vr::ui::PeerAccess::peer(*stOff)->widget()->isEnabled());
    // The pointer rests in the free space below the group box, so the menu covers no control.
    QCursor::setPos(client->mapToGlobal(QPoint(200, 190)));
    // The edit popup menu, open: the picture is taken while it shows.
    vr::responder().setScripted(false);
    const std::string path = std::string(VR_SCREENSHOT_DIR) + "/controls_every_kind.png";
    bool grabbed = false;
    vr::uitest::whenPopup([&] {
        QWidget* popup = QApplication::activePopupWidget();
        QWidget* host = vr::ui::PeerAccess::peer(*window) ? vr::ui::PeerAccess::peer(*window)->widget() : nullptr;
        if (host) {
            QPixmap pic = host->grab();
            if (popup) {
                QPainter painter(&pic);
                painter.drawPixmap(host->mapFromGlobal(popup->pos()), popup->grab());
            }
            grabbed = pic.save(QString::fromStdString(path), "PNG") && popup;
        }
        if (popup) popup->close();
    });
    sle->Dynamic("rbuttonup", {vr::Value(uint32_t{0}), vr::Value(int16_t{0}), vr::Value(int16_t{0})});
    EXPECT_TRUE(grabbed);
    QImage img(QString::fromStdString(path));
    EXPECT_GT(img.width(), 300);
}

VR_DEFINE(ctl_u_lv, ctl_w_sheet)
