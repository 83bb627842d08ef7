// The view popup menu's items: the View cascade with its check marks, the column items and Auto Arrange.
#include "menus/m_view.h"

#include <utility>

#include "menus/popup_target.h"

// Builds a popup with two cascades, connects each command to a handler by item name, and applies
// the choice to the remembered list view. Names in the table and in the lookups must therefore
// agree. Until of_setparent has succeeded, or once the list view is gone, the commands do nothing.
// Commands that change the list view go through reachableTarget, while showing the check marks
// only needs it to exist.
VR_DEFINE(zeb_m_view, zev_m_view, m_view)

void zeb_m_view::onCreated()
{
    Super::onCreated();
    static const vr::MenuItemRow items[] = {
        {.name = "m_viewitem", .text = "&View"},
        {.parent = "m_viewitem", .name = "m_viewdisplay", .text = "&View",
         .microHelp = "Contains commands for customizing display of items"},
        {.parent = "m_viewdisplay", .name = "m_largeicon", .text = "Lar&ge Icons", .microHelp = "Displays items by using large icons"},
        {.parent = "m_viewdisplay", .name = "m_smallicon", .text = "S&mall Icons", .microHelp = "Displays items by using small icons"},
        {.parent = "m_viewdisplay", .name = "m_list", .text = "&List", .microHelp = "Displays items in a list"},
        {.parent = "m_viewdisplay", .name = "m_details", .text = "&Details", .microHelp = "Displays information about each item"},
        {.parent = "m_viewitem", .name = "m_dash11", .text = "-"},
        {.parent = "m_viewitem", .name = "m_arrangeicons", .text = "Arrange &Icons",
         .microHelp = "Contains commands for arranging items"},
        // The column items are placeholders: the list view names and shows those of its columns.
        {.parent = "m_arrangeicons", .name = "m_1", .text = "1", .visible = false},
        {.parent = "m_arrangeicons", .name = "m_2", .text = "2", .visible = false},
        {.parent = "m_arrangeicons", .name = "m_3", .text = "3", .visible = false},
        {.parent = "m_arrangeicons", .name = "m_4", .text = "4", .visible = false},
        {.parent = "m_arrangeicons", .name = "m_5", .text = "5", .visible = false},
        {.parent = "m_arrangeicons", .name = "m_6", .text = "6", .visible = false},
        {.parent = "m_arrangeicons", .name = "m_7", .text = "7", .visible = false},
        {.parent = "m_arrangeicons", .name = "m_8", .text = "8", .visible = false},
        {.parent = "m_arrangeicons", .name = "m_9", .text = "9", .visible = false},
        {.parent = "m_arrangeicons", .name = "m_10", .text = "10", .visible = false},
        {.parent = "m_arrangeicons", .name = "m_dash12", .text = "-", .shiftToRight = true},
        {.parent = "m_arrangeicons", .name = "m_autoarrange", .text = "&Auto Arrange",
         .microHelp = "Arranges the icons automatically", .shiftToRight = true},
    };
    // The items must exist before the lookups below, whose results are dereferenced without a
    // test.
    vr::addMenuItems(*this, items);
    // These handlers are virtual members, so a descendant menu's override is what runs on the
    // click.
    findItemDeep("m_viewdisplay")->on("clicked", *this, &zeb_m_view::m_viewdisplay_clicked);
    findItemDeep("m_largeicon")->on("clicked", *this, &zeb_m_view::m_largeicon_clicked);
    findItemDeep("m_smallicon")->on("clicked", *this, &zeb_m_view::m_smallicon_clicked);
    findItemDeep("m_list")->on("clicked", *this, &zeb_m_view::m_list_clicked);
    findItemDeep("m_details")->on("clicked", *this, &zeb_m_view::m_details_clicked);
    findItemDeep("m_autoarrange")->on("clicked", *this, &zeb_m_view::m_autoarrange_clicked);
    // Expands to one connection for each K from 0 to 9: K = 0 ties m_1 to columnItemClicked<1>, K
    // = 9 ties m_10 to columnItemClicked<10>. The column number sits in the template argument
    // because the handler takes no parameter.
    [this]<int... K>(std::integer_sequence<int, K...>) {
        (findItemDeep("m_" + std::to_string(K + 1))->on("clicked", *this, &zeb_m_view::columnItemClicked<K + 1>), ...);
    }(std::make_integer_sequence<int, 10>{});
}

zeb_m_view::Integer zeb_m_view::of_setparent(const vr::Ref<vr::ListView>& alv_parent)
{
    if (!alv_parent) return -1;
    ilv_parent = alv_parent;
    return 1;
}

void zeb_m_view::m_viewdisplay_clicked()
{
    static const char* const kViews[] = {"m_largeicon", "m_smallicon", "m_list", "m_details"};
    // All four marks are cleared before the list view is looked at, so none stays without a list
    // view and at most one is set with it.
    for (const char* name : kViews) findItemDeep(name)->setChecked(false);
    // A plain lock, not reachableTarget: this only reads the view, so a disabled list view still
    // gets its mark.
    auto lv = ilv_parent.lock();
    if (!lv) return;
    // The marks always show the list view's view as the cascade opens.
    switch (lv->view()) {
    // The numbers must match those the item handlers pass to setView: m_details passes 1, and case
    // 1 marks m_details.
    case 0: findItemDeep("m_largeicon")->setChecked(true); break;
    case 2: findItemDeep("m_smallicon")->setChecked(true); break;
    case 3: findItemDeep("m_list")->setChecked(true); break;
    case 1: findItemDeep("m_details")->setChecked(true); break;
    default: break;
    }
}

void zeb_m_view::setView(int32_t al_view)
{
    if (auto lv = vr::menus::reachableTarget(ilv_parent)) lv->setView(al_view);
}

void zeb_m_view::m_autoarrange_clicked()
{
    auto lv = vr::menus::reachableTarget(ilv_parent);
    // Leaving before the toggle keeps the mark unchanged when the list view cannot be reached.
    if (!lv) return;
    vr::Ref<vr::Menu> lm_item = findItemDeep("m_autoarrange");
    // The item's own mark is the state being toggled: unchecked becomes checked, and the list view
    // then receives true.
    lm_item->setChecked(!lm_item->checked());
    lv->setAutoArrange(lm_item->checked());
}

void zeb_m_view::m_column_clicked(int16_t ai_column)
{
    // The column number is 1-based and travels as the event's argument: m_3 sends 3.
    if (auto lv = vr::menus::reachableTarget(ilv_parent)) lv->TriggerEvent("columnclick", {vr::Value(ai_column)});
}
