// The Find dialog's controls, its open (record to controls, compaction) and Find Next.
#include "dwservices/find/w_find.h"

// Builds the Find dialog's controls, loads them from a find record and sends the user's choices
// back as a search request. onCreated makes the controls that open then fills, so it must have run
// first. A click on Find Next goes through the zeb_default event, which writes the choices into
// the dialog's own record and sends it to the requestor. The helpers of find_dialog_parts work on
// the bundle of controls that parts() gives them.
VR_DEFINE(zeb_w_find, zev_w_find, w_find)

namespace {

// The controls' common settings: place, size, tab order, and back colour where the dialog sets one.
template <class C>
void place(const vr::Ref<C>& c, int32_t x, int32_t y, int32_t width, int32_t height, int32_t tabOrder)
{
    c->Move(x, y);
    c->Resize(width, height);
    // The labels pass 0; the other controls pass 10 to 70 in tab order.
    c->setTabOrder(tabOrder);
}

}  // namespace

zeb_w_find::zeb_w_find()
{
    setClassDefault("x", 385);
    setClassDefault("y", 561);
    setClassDefault("width", 1839);
    // zev_w_find sets 553 in its own constructor, which runs after this one.
    setClassDefault("height", 557);
    setClassDefault("backcolor", 80263581);
    setClassDefault("minbox", false);
    setClassDefault("maxbox", false);
    setClassDefault("resizable", false);
}

void zeb_w_find::onCreated()
{
    Super::onCreated();
    setTitle(std::string("Find"));
    setTitleBar(true);
    st_findwhere = addControl<u_st>("st_findwhere");
    st_findwhere->setText("Find wher&e");
    place(st_findwhere, 33, 49, 274, 65, 0);
    st_searchfor = addControl<u_st>("st_searchfor");
    st_searchfor->setText("Fi&nd what");
    place(st_searchfor, 33, 177, 267, 65, 0);
    ddlb_findwhere = addControl<u_ddlb>("ddlb_findwhere");
    place(ddlb_findwhere, 324, 49, 1057, 308, 10);
    // 101 is the character code of e, the letter marked in this list's label, so the two must
    // change together.
    ddlb_findwhere->setProperty("accelerator", int32_t(101));
    st_searchdirection = addControl<u_st>("st_searchdirection");
    st_searchdirection->setText("&Search");
    place(st_searchdirection, 33, 305, 267, 65, 0);
    cbx_wholeword = addControl<u_cbx>("cbx_wholeword");
    cbx_wholeword->setText("Whole &Word");
    place(cbx_wholeword, 865, 314, 500, 68, 40);
    cbx_matchcase = addControl<u_cbx>("cbx_matchcase");
    cbx_matchcase->setText("Match &Case  ");
    place(cbx_matchcase, 865, 404, 500, 68, 50);
    cb_findnext = addControl<u_cb>("cb_findnext");
    cb_findnext->setText("&Find Next");
    place(cb_findnext, 1437, 49, 353, 93, 60);
    cb_findnext->on("clicked", *this, &zeb_w_find::cb_findnext_clicked);
    cb_cancel = addControl<u_cb>("cb_cancel");
    cb_cancel->setText("Cancel");
    place(cb_cancel, 1437, 167, 353, 93, 70);
    cb_cancel->on("clicked", *this, &zeb_w_find::cb_cancel_clicked);
    sle_findwhat = addControl<u_sle>("sle_findwhat");
    sle_findwhat->setText("");
    place(sle_findwhat, 324, 177, 1057, 81, 20);
    sle_findwhat->setProperty("accelerator", int32_t(110));
    ddlb_searchdirection = addControl<zeb_u_ddlb>("ddlb_searchdirection");
    ddlb_searchdirection->AddItem("Down");
    ddlb_searchdirection->AddItem("Up");
    place(ddlb_searchdirection, 324, 305, 349, 209, 30);
    ddlb_searchdirection->setProperty("accelerator", int32_t(115));
    // Converting to a reference to Control gives the list one element type, as the controls are of
    // different classes.
    for (vr::Ref<vr::Control> c : {vr::Ref<vr::Control>(st_findwhere), vr::Ref<vr::Control>(st_searchfor),
                                   vr::Ref<vr::Control>(st_searchdirection), vr::Ref<vr::Control>(cbx_wholeword),
                                   vr::Ref<vr::Control>(cbx_matchcase)})
        c->setBackColor(79416533);
    ddlb_searchdirection->setBackColor(1090519039);
}

find_dialog_parts zeb_w_find::parts() const
{
    // Keep this order: neighbours of the same type, such as the two check boxes, could be swapped
    // without a compile error.
    return {st_findwhere, st_searchdirection, ddlb_findwhere, ddlb_searchdirection, cbx_wholeword, cbx_matchcase,
            sle_findwhat};
}

zeb_w_find::long_t zeb_w_find::open()
{
    Super::open();
    // The record must be taken over during open, as the service destroys the one it passed once
    // the opening call returns.
    find_dialog_parts::takeRecord(inv_findattrib);
    ib_disableclosequery = true;
    const find_dialog_parts p = parts();
    p.show(inv_findattrib);
    p.compact(*this, {cbx_matchcase, cbx_wholeword, ddlb_searchdirection, sle_findwhat, st_searchdirection,
                      st_searchfor});
    return vr::defaultAnswer();
}

void zeb_w_find::zeb_default()
{
    parts().writeChoices(inv_findattrib);
    // The service answers 0 both when nothing further matches and when the request cannot be
    // searched, such as with an empty find text, so both bring this message.
    if (find_dialog_parts::isZero(find_dialog_parts::send(*this, inv_findattrib, "zeb_findnext")))
        find_dialog_parts::tell(*this, " has finished searching.");
}
