// The view popup menu of the list view: switches the list view it remembers between its four views, sorts
// it by one of its first ten columns and turns automatic arrangement on and off. Every item acts on that
// list view directly, and only while a person can reach it; none sends a message by name or asks the window.
#pragma once

#include "runtime/core/object.h"
#include "runtime/ui/command_item.h"
#include "runtime/ui/list_view.h"

class zeb_m_view : public vr::Menu {
    VR_CLASS(zeb_m_view, vr::Menu)
public:
    // The list view the items act on: 1, or -1 (kept as it was) for a null or destroyed one.
    VR_FUNC(Integer, of_setparent, (const vr::Ref<vr::ListView>& alv_parent));

    // The items' scripts.
    virtual void m_viewdisplay_clicked();
    virtual void m_largeicon_clicked() { setView(0); }
    virtual void m_smallicon_clicked() { setView(2); }
    virtual void m_list_clicked() { setView(3); }
    virtual void m_details_clicked() { setView(1); }
    virtual void m_autoarrange_clicked();
    // Column item k: the list view's columnclick with k.
    virtual void m_column_clicked(int16_t ai_column);

protected:
    void onCreated() override;

private:
    template <int K>
    void columnItemClicked() { m_column_clicked(int16_t{K}); }
    void setView(int32_t al_view);

    vr::Ref<vr::ListView> ilv_parent;
};
VR_LAYER(zev_m_view, zeb_m_view);
VR_LAYER(m_view, zev_m_view);
