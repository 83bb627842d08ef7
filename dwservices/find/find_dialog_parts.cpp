// The Find and Replace dialogs' shared steps: record to controls, compaction, controls to record, requests.
#include "dwservices/find/find_dialog_parts.h"

#include "runtime/builtins/text.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/ui/platform_dialogs.h"

// Carries a find record from the caller to a dialog's controls and back, then on to the requestor.
// takeRecord copies it from the global message object, and answers false with `into` untouched if
// there is no message or no record of the right type. show must run before compact, which decides
// what to cut from the visibility show has set. writeChoices reads the controls back, send passes
// a copy of the record to the requestor, and isZero and tell serve the dialog in handling the
// answer.
bool find_dialog_parts::takeRecord(n_cst_findattrib& into)
{
    auto& message = vr::globals().message;
    if (!message.isValid()) return false;
    vr::Ref<n_cst_findattrib> record = message->PowerObjectParm.as<n_cst_findattrib>();
    if (!record.isValid()) return false;
    into = *record.checked();
    return true;
}

void find_dialog_parts::show(const n_cst_findattrib& r) const
{
    cbx_wholeword->setVisible(isTrue(r.ib_wholewordvisible));
    cbx_wholeword->setEnabled(isTrue(r.ib_wholewordenabled));
    cbx_matchcase->setVisible(isTrue(r.ib_matchcasevisible));
    cbx_matchcase->setEnabled(isTrue(r.ib_matchcaseenabled));
    ddlb_findwhere->setVisible(isTrue(r.ib_lookvisible));
    st_findwhere->setVisible(isTrue(r.ib_lookvisible));
    ddlb_findwhere->setEnabled(isTrue(r.ib_lookenabled));
    st_findwhere->setEnabled(isTrue(r.ib_lookenabled));
    ddlb_searchdirection->setVisible(isTrue(r.ib_directionvisible));
    st_searchdirection->setVisible(isTrue(r.ib_directionvisible));
    ddlb_searchdirection->setEnabled(isTrue(r.ib_directionenabled));
    st_searchdirection->setEnabled(isTrue(r.ib_directionenabled));

    // A hidden list is left unfilled here, and writeChoices reports position 0 for an empty list.
    if (ddlb_findwhere->visible()) {
        // Filled only as far as both lists reach, so a short display list cannot stop the dialog.
        const long n = std::min(r.is_lookdata.upperBound(), r.is_lookdisplay.upperBound());
        for (long i = 1; i <= n; ++i) {
            const auto& shown = r.is_lookdisplay[i];
            ddlb_findwhere->AddItem(shown.isNull() ? std::string() : *shown);
        }
        const int16_t index = r.ii_lookindex.isNull() ? 0 : *r.ii_lookindex;
        // An index outside the list falls back to the first entry. With 3 entries, 2 selects the
        // second, 0 or 5 selects the first, and an empty list gets 0.
        ddlb_findwhere->SelectItem(index > 0 && index <= n ? index : (n > 0 ? 1 : 0));
    }
    sle_findwhat->setText(r.is_find.isNull() ? std::string() : *r.is_find);
    if (cbx_wholeword->visible()) cbx_wholeword->setChecked(isTrue(r.ib_wholeword));
    if (cbx_matchcase->visible()) cbx_matchcase->setChecked(isTrue(r.ib_matchcase));
    // Relies on the list holding the upward direction as its second entry. "UP" selects 2, while
    // NULL or any other text selects 1.
    if (ddlb_searchdirection->visible())
        ddlb_searchdirection->SelectItem(vr::Lower(r.is_direction.isNull() ? std::string() : *r.is_direction) == "up" ? 2 : 1);
}

// Call it once after show, since a second call could take the height of hidden boxes off again.
void find_dialog_parts::compact(vr::Window& window, const std::vector<vr::Ref<vr::Control>>& rowsBelowLook) const
{
    if (!ddlb_findwhere->visible()) {
        // Measured before any row moves, because the find text may itself be one of the rows. With
        // the list at 40 and the find text at 140, each row moves up by 100 and the window loses
        // 100.
        const int32_t d = sle_findwhat->y() - ddlb_findwhere->y();
        for (const auto& c : rowsBelowLook) c->setY(c->y() - d);
        window.setHeight(window.height() - d);
        sle_findwhat->SetFocus();
    }
    if (!cbx_wholeword->visible() && cbx_matchcase->visible()) {
        cbx_matchcase->setY(cbx_wholeword->y());
        // Half the box's height, truncated toward zero: 67 takes 33 off.
        window.setHeight(static_cast<int32_t>(window.height() - cbx_matchcase->height() * 0.5));
    }
    // With all three hidden, two box heights go: 134 for a box 67 high. The half-height case above
    // cannot also apply, as it needs cbx_matchcase visible.
    if (!ddlb_searchdirection->visible() && !cbx_wholeword->visible() && !cbx_matchcase->visible())
        window.setHeight(window.height() - 2 * cbx_wholeword->height());
}

void find_dialog_parts::writeChoices(n_cst_findattrib& r) const
{
    // The position of the chosen entry itself (0 when the list is hidden or empty), so that display names
    // that begin alike never pick the wrong column.
    r.ii_lookindex = static_cast<int16_t>(ddlb_findwhere->TotalItems() > 0 ? ddlb_findwhere->selectedIndex() : 0);
    r.is_find = sle_findwhat->text();
    // Stores the chosen entry's text, not its position. show and findtext::searchesUp lower-case
    // it before comparing it with "up".
    r.is_direction = ddlb_searchdirection->text();
    r.ib_wholeword = isTrue(cbx_wholeword->checked());
    r.ib_matchcase = isTrue(cbx_matchcase->checked());
}

vr::Value find_dialog_parts::send(vr::Window& dialog, const n_cst_findattrib& record, const char* request)
{
    vr::Ref<vr::Object> target = record.ipo_requestor;
    if (!target.isValid()) return vr::Value();
    // Taken before the call because the request may close the dialog, and tested afterwards before
    // the focus is set.
    vr::Ref<vr::Window> self = dialog.refAs<vr::Window>();
    vr::Ref<n_cst_findattrib> copy = vr::create<n_cst_findattrib>();
    *copy.checked() = record;
    vr::Value answer = target->Dynamic(request, {vr::Value(copy)});
    // The copy lives only for the request, so a requestor must take what it needs before it
    // returns.
    vr::destroy(copy);
    if (self.isValid() && self->isOpen() && vr::activeWindow().get() != self.get()) self->SetFocus();
    return answer;
}

// NULL and non-numeric answers are not zero, so a request that had no requestor is not mistaken
// for a search that found nothing.
bool find_dialog_parts::isZero(const vr::Value& answer)
{
    return !answer.isNull() && answer.isNumeric() && answer.toDouble() == 0;
}

// No separator is added, so `tail` must bring its own leading space. A NULL title leaves `tail`
// alone in the box.
void find_dialog_parts::tell(vr::Window& window, const std::string& tail)
{
    const vr::Nullable<std::string> title = window.title();
    const std::string t = title.isNull() ? std::string() : *title;
    vr::MessageBox(t, t + tail);
}
