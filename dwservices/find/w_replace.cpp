// The Replace dialog's controls, its open and its three requests.
#include "dwservices/find/w_replace.h"

// Builds the dialog in code and turns its buttons into requests. onCreated makes the controls, so
// it has to run before open fills them from inv_findattrib. A click on a request button raises a
// zeb_ event by name; that event runs zeb_default to bring the record up to date, sends the record
// under its own event name and lets the answer decide whether the user is told anything.
VR_DEFINE(zeb_w_replace, zev_w_replace, w_replace)

zeb_w_replace::zeb_w_replace()
{
    setClassDefault("x", 427);
    setClassDefault("y", 548);
    setClassDefault("width", 1846);
    setClassDefault("height", 701);
    setClassDefault("backcolor", 80263581);
    setClassDefault("minbox", false);
    setClassDefault("maxbox", false);
    setClassDefault("resizable", false);
}

void zeb_w_replace::onCreated()
{
    Super::onCreated();
    setTitle(std::string("Replace"));
    setTitleBar(true);
    // Tab numbers, not creation order, set the sequence: the input controls and buttons run from
    // 10 to 100 in tens, while every label passes 0.
    auto place = [](const vr::Ref<vr::Control>& c, int32_t x, int32_t y, int32_t width, int32_t height, int32_t tab) {
        c->Move(x, y);
        c->Resize(width, height);
        c->setTabOrder(tab);
    };
    auto label = [&](const char* name, const char* text, int32_t x, int32_t y) {
        vr::Ref<u_st> st = addControl<u_st>(name);
        st->setText(text);
        place(st, x, y, 299, 65, 0);
        st->setBackColor(79416533);
        return st;
    };
    auto button = [&](const char* name, const char* text, int32_t y, int32_t tab, void (zeb_w_replace::*script)()) {
        vr::Ref<u_cb> cb = addControl<u_cb>(name);
        cb->setText(text);
        place(cb, 1455, y, 353, 90, tab);
        // The click scripts are virtual members, so calling one through this pointer reaches a
        // descendant's override.
        cb->on("clicked", *this, script);
        return cb;
    };
    st_findwhere = label("st_findwhere", "Find wher&e", 33, 55);
    st_findwhat = label("st_findwhat", "Fi&nd what", 33, 180);
    ddlb_findwhere = addControl<u_ddlb>("ddlb_findwhere");
    place(ddlb_findwhere, 367, 45, 1035, 308, 10);
    // The accelerator is the character code of the letter marked with & in the matching label: 101
    // is e, as in "Find wher&e". The fields below pair the same way (110 n, 112 p, 115 s), so
    // change label and code together.
    ddlb_findwhere->setProperty("accelerator", int32_t(101));
    st_searchdirection = label("st_searchdirection", "&Search", 33, 429);
    cbx_wholeword = addControl<u_cbx>("cbx_wholeword");
    cbx_wholeword->setText("Whole &Word");
    place(cbx_wholeword, 897, 439, 500, 68, 50);
    cbx_wholeword->setBackColor(79416533);
    cbx_matchcase = addControl<u_cbx>("cbx_matchcase");
    cbx_matchcase->setText("Match &Case  ");
    place(cbx_matchcase, 897, 535, 500, 68, 60);
    cbx_matchcase->setBackColor(79416533);
    cb_findnext = button("cb_findnext", "&Find Next", 36, 70, &zeb_w_replace::cb_findnext_clicked);
    cb_cancel = button("cb_cancel", "Cancel", 333, 100, &zeb_w_replace::cb_cancel_clicked);
    sle_findwhat = addControl<u_sle>("sle_findwhat");
    place(sle_findwhat, 367, 164, 1035, 81, 20);
    sle_findwhat->setProperty("accelerator", int32_t(110));
    sle_replace = addControl<u_sle>("sle_replace");
    place(sle_replace, 367, 289, 1035, 81, 30);
    sle_replace->setProperty("accelerator", int32_t(112));
    st_replace = label("st_replace", "Re&place with", 33, 301);
    cb_replace = button("cb_replace", "&Replace", 135, 80, &zeb_w_replace::cb_replace_clicked);
    cb_replaceall = button("cb_replaceall", "Replace &All", 234, 90, &zeb_w_replace::cb_replaceall_clicked);
    ddlb_searchdirection = addControl<zeb_u_ddlb>("ddlb_searchdirection");
    ddlb_searchdirection->AddItem("Down");
    ddlb_searchdirection->AddItem("Up");
    place(ddlb_searchdirection, 367, 426, 349, 209, 40);
    ddlb_searchdirection->setProperty("accelerator", int32_t(115));
    ddlb_searchdirection->setBackColor(1090519039);
}

find_dialog_parts zeb_w_replace::parts() const
{
    // The values are matched by position, and two labels and two check boxes share a type, so a
    // swapped pair could go unnoticed by the compiler.
    return {st_findwhere, st_searchdirection, ddlb_findwhere, ddlb_searchdirection, cbx_wholeword, cbx_matchcase,
            sle_findwhat};
}

zeb_w_replace::long_t zeb_w_replace::open()
{
    Super::open();
    // The record must be taken before show and the replace text below read from it.
    find_dialog_parts::takeRecord(inv_findattrib);
    ib_disableclosequery = true;
    const find_dialog_parts p = parts();
    p.show(inv_findattrib);
    // A null replace text is shown as an empty field; dereferencing it without the test would not
    // be valid.
    sle_replace->setText(inv_findattrib.is_replacewith.isNull() ? std::string() : *inv_findattrib.is_replacewith);
    p.compact(*this, {cbx_matchcase, cbx_wholeword, st_searchdirection, ddlb_searchdirection, st_replace, sle_replace,
                      st_findwhat, sle_findwhat});
    return vr::defaultAnswer();
}

void zeb_w_replace::zeb_default()
{
    parts().writeChoices(inv_findattrib);
    // parts() does not carry sle_replace, so its text is copied separately, just as open sets it
    // separately.
    inv_findattrib.is_replacewith = sle_replace->text();
}

void zeb_w_replace::zeb_findnext()
{
    TriggerEvent("zeb_default");
    if (find_dialog_parts::isZero(find_dialog_parts::send(*this, inv_findattrib, "zeb_findnext")))
        find_dialog_parts::tell(*this, " has finished searching.");
}

void zeb_w_replace::zeb_replace()
{
    TriggerEvent("zeb_default");
    if (find_dialog_parts::isZero(find_dialog_parts::send(*this, inv_findattrib, "zeb_replace")))
        find_dialog_parts::tell(*this, " has finished searching.");
}

void zeb_w_replace::zeb_replaceall()
{
    TriggerEvent("zeb_default");
    const vr::Value answer = find_dialog_parts::send(*this, inv_findattrib, "zeb_replaceall");
    // Null is ruled out before the value is read as a number. A negative answer ends silently, but
    // 0 passes and is reported as 0 items.
    if (answer.isNull() || !answer.isNumeric() || answer.toDouble() < 0) return;
    find_dialog_parts::tell(*this, " has finished replacing " + std::to_string(answer.toInt64()) + " items.");
}
