// The message window's controls, its opening from the record, its answers and closing paths, the comment
// area and printing.
#include "app/w_message.h"

#include "data/n_ds.h"
#include "runtime/core/message.h"
#include "runtime/core/globals.h"
#include "runtime/ui/platform_dialogs.h"

// Builds the message box with its controls at fixed places, fills and trims it from the caller's
// error record, and turns whatever ends it into one answer. zeb_preopen copies the record out of
// the global message object into inv_errorattrib, and the later steps read and write that copy. A
// click on an answer button goes through answerButton to the zeb_default event, while the
// time-out, cancel and close paths write their own answer. These paths meet in closeWithRecord,
// where ib_answered lets the first through and turns later ones away.
VR_DEFINE(zeb_w_message, zev_w_message, w_message)

zeb_w_message::zeb_w_message()
{
    setClassDefault("controlmenu", false);
    setClassDefault("resizable", true);
    // The position stays in force when the window has no parent, because of_paintinitialwindow
    // moves it only relative to one; width and height are replaced there in any case.
    setClassDefault("x", 4);
    setClassDefault("y", 804);
    setClassDefault("width", 2689);
    setClassDefault("height", 1050);
    setClassDefault("backcolor", 80263581);
}

// The texts "1", "2", "3" and most positions set here are provisional: zeb_preopen writes the real
// captions and of_paintinitialwindow moves the controls to suit the text.
void zeb_w_message::onCreated()
{
    Super::onCreated();
    setTitle(std::string());
    // One size for each button matters to the layout, which spaces the answer row partly by cb_1's
    // width alone.
    auto button = [this](const char* name, const char* text, int32_t x, int32_t y, int32_t tab) {
        vr::Ref<u_cb> cb = addControl<u_cb>(name);
        cb->setText(text);
        cb->Move(x, y);
        cb->Resize(353, 93);
        cb->setTabOrder(tab);
        return cb;
    };
    // The control names carry meaning: answerButton reads the answer from the digit in them, so
    // renaming one of these three changes what the caller gets back.
    cb_1 = button("cb_1", "1", 598, 404, 70);
    cb_1->on("clicked", *this, &zeb_w_message::cb_1_clicked);
    cb_2 = button("cb_2", "2", 978, 404, 80);
    cb_2->on("clicked", *this, &zeb_w_message::cb_2_clicked);
    cb_3 = button("cb_3", "3", 1359, 404, 90);
    cb_3->on("clicked", *this, &zeb_w_message::cb_3_clicked);
    cb_userinput = button("cb_userinput", "In&put >>", 2280, 164, 60);
    cb_userinput->setCancelButton(true);
    cb_userinput->on("clicked", *this, &zeb_w_message::cb_userinput_clicked);

    mle_message = addControl<u_mle>("mle_message");
    mle_message->Move(228, 87);
    mle_message->Resize(1995, 289);
    mle_message->setTabOrder(40);
    mle_message->setDisplayOnly(true);
    mle_message->setProperty("border", false);
    mle_message->setProperty("autovscroll", false);
    mle_message->setProperty("hideselection", false);
    mle_message->setBackColor(80263581);

    cb_print = button("cb_print", "&Print", 2280, 52, 50);
    cb_print->setCancelButton(true);
    cb_print->on("clicked", *this, &zeb_w_message::cb_print_clicked);

    gb_userinput = addControl<u_gb>("gb_userinput");
    gb_userinput->setText("");
    gb_userinput->Move(225, 506);
    gb_userinput->Resize(1995, 36);
    gb_userinput->setTabOrder(30);

    mle_userinput = addControl<u_mle>("mle_userinput");
    mle_userinput->Move(225, 650);
    mle_userinput->Resize(1995, 289);
    mle_userinput->setTabOrder(20);
    mle_userinput->setVScrollBar(true);
    mle_userinput->setProperty("autovscroll", false);
    mle_userinput->setProperty("hideselection", false);
    mle_userinput->setBackColor(1090519039);

    st_userinput = addControl<u_st>("st_userinput");
    st_userinput->setText("User Input:");
    st_userinput->Move(225, 586);
    st_userinput->Resize(345, 61);
    st_userinput->setTabOrder(0);
    st_userinput->setEnabled(true);  // read by the user: not greyed as a disabled static text draws

    lv_bmp = addControl<u_lv>("lv_bmp");
    lv_bmp->Move(1, 52);
    lv_bmp->Resize(210, 164);
    lv_bmp->setTabOrder(10);
    lv_bmp->setEnabled(false);
    lv_bmp->setProperty("border", false);
    lv_bmp->setProperty("scrolling", false);
    lv_bmp->setTextColor(33554432);
    lv_bmp->setBackColor(1090519039);
    // The order fixes the picture numbers, counted from 1, that zeb_preopen uses: Info.bmp is 1
    // and Quest.bmp is 4. Reordering the list means changing the switch there too.
    for (const char* picture : {"Info.bmp", "Stop.bmp", "Excl.bmp", "Quest.bmp"}) lv_bmp->AddLargePicture(picture);
}

void zeb_w_message::zeb_preopen()
{
    // Without a message object, or with a parameter that is no error record, inv_errorattrib keeps
    // its defaults and the window still opens.
    vr::Ref<n_cst_errorattrib> lnv_parm;
    if (vr::globals().message.isValid()) lnv_parm = vr::globals().message->PowerObjectParm.as<n_cst_errorattrib>();
    if (lnv_parm.isValid()) inv_errorattrib = *lnv_parm.checked();
    ib_disableclosequery = true;

    // The title and text come from the caller, a file or the messages table: shown bounded, so that no size
    // of them stalls the window (a name of megabytes shows its ends around an ellipsis).
    setTitle(inv_errorattrib.is_title.isNull() ? inv_errorattrib.is_title : vr::Nullable<std::string>(vr::lineForDisplay(*inv_errorattrib.is_title)));
    mle_message->setText(vr::textForDisplay(inv_errorattrib.is_text.valueOr(std::string())));

    // 0 stands for no icon and hides the list view below. Otherwise the number picks a picture in
    // the order onCreated added them: StopSign gives 2, which is Stop.bmp.
    int32_t li_bmp = 0;
    if (!inv_errorattrib.ie_icon.isNull()) {
        switch (*inv_errorattrib.ie_icon) {
        case vr::Icon::Information: li_bmp = 1; break;
        case vr::Icon::StopSign: li_bmp = 2; break;
        case vr::Icon::Exclamation: li_bmp = 3; break;
        case vr::Icon::Question: li_bmp = 4; break;
        default: break;
        }
    }
    if (li_bmp > 0) {
        vr::ListViewItem llvi_bmp;
        llvi_bmp.PictureIndex = li_bmp;
        lv_bmp->AddItem(llvi_bmp);
        lv_bmp->SetItem(1, llvi_bmp);
    } else {
        lv_bmp->setVisible(false);
    }

    // Visibility is more than looks here: the layout call at the end widens the window for a side
    // column when either of these two buttons is visible.
    const bool lb_print = isTrue(inv_errorattrib.ib_print);
    cb_print->setEnabled(lb_print);
    cb_print->setVisible(lb_print);
    const bool lb_userinput = isTrue(inv_errorattrib.ib_userinput);
    cb_userinput->setEnabled(lb_userinput);
    cb_userinput->setVisible(lb_userinput);

    // A null, zero or negative time-out starts no timer, so the window then waits for the user.
    if (!inv_errorattrib.ii_timeout.isNull() && *inv_errorattrib.ii_timeout > 0) Timer(*inv_errorattrib.ii_timeout);

    // A null default reads as 0. The choices below test only for 2 and 3, so 0, 1 or a number the
    // button set lacks falls to cb_1: 3 with YesNo makes "&Yes" the default.
    const int16_t li_default = inv_errorattrib.ii_default.valueOr(0);
    auto show = [](vr::Ref<u_cb>& cb, const char* text) {
        cb->setText(text);
        cb->setVisible(true);
    };
    vr::Ref<u_cb> lcb_default;
    if (!inv_errorattrib.ie_buttonstyle.isNull()) {
        switch (*inv_errorattrib.ie_buttonstyle) {
        case vr::Button::OK:
            show(cb_1, "OK");
            cb_2->setVisible(false);
            cb_3->setVisible(false);
            lcb_default = cb_1;
            break;
        case vr::Button::OKCancel:
        case vr::Button::YesNo:
        case vr::Button::RetryCancel: {
            const auto style = *inv_errorattrib.ie_buttonstyle;
            show(cb_1, style == vr::Button::OKCancel ? "OK" : style == vr::Button::YesNo ? "&Yes" : "Retry");
            show(cb_2, style == vr::Button::YesNo ? "&No" : "Cancel");
            cb_3->setVisible(false);
            lcb_default = li_default == 2 ? cb_2 : cb_1;
            break;
        }
        case vr::Button::YesNoCancel:
        case vr::Button::AbortRetryIgnore: {
            const bool yes = *inv_errorattrib.ie_buttonstyle == vr::Button::YesNoCancel;
            show(cb_1, yes ? "&Yes" : "Abort");
            show(cb_2, yes ? "&No" : "Retry");
            show(cb_3, yes ? "Cancel" : "Ignore");
            lcb_default = li_default == 3 ? cb_3 : li_default == 2 ? cb_2 : cb_1;
            break;
        }
        default: break;
        }
    }
    // The default button also holds the focus, so that Tab goes on from it and the person sees which it is.
    if (lcb_default.isValid()) {
        lcb_default->setDefaultButton(true);
        lcb_default->SetFocus();
    }

    // Has to come last, since it measures the title and text and looks at which buttons are
    // visible, all of which are settled above.
    of_paintinitialwindow();
}

void zeb_w_message::answerButton(vr::Control& button)
{
    // Subtracting '0' turns the digit into its value, so "cb_3" gives 3; a name shorter than four
    // characters gives 0. The number must be stored before the event is raised, because
    // zeb_default copies it into the record.
    const std::string name = button.ClassName();
    ii_buttonclicked = name.size() >= 4 ? static_cast<integer_t>(name[3] - '0') : 0;
    TriggerEvent("zeb_default");
}

void zeb_w_message::closeWithRecord()
{
    if (ib_answered) return;
    // Set before the window closes, because close() tests it: were it still false there, a proper
    // answer would be followed by zeb_cancel.
    ib_answered = true;
    vr::Ref<n_cst_errorattrib> lnv_return = vr::create<n_cst_errorattrib>();
    *lnv_return.checked() = inv_errorattrib;
    vr::CloseWithReturn(self(), vr::Value(vr::Ref<vr::Object>(lnv_return)));
}

// A tick that arrives after an answer changes nothing. Otherwise the answer is the record's own
// ii_default as the caller gave it, null included, along with any comment typed so far.
zeb_w_message::long_t zeb_w_message::timer()
{
    if (ib_answered) return vr::defaultAnswer();
    Timer(0);
    inv_errorattrib.ii_rc = integer_t{1};
    inv_errorattrib.ii_buttonclicked = inv_errorattrib.ii_default;
    inv_errorattrib.is_usertext = mle_userinput->text();
    closeWithRecord();
    return vr::defaultAnswer();
}

// ii_buttonclicked is 0 until an answer button sets it, so raising this event by another route
// hands back return code 1 with button 0.
void zeb_w_message::zeb_default()
{
    inv_errorattrib.ii_rc = integer_t{1};
    inv_errorattrib.ii_buttonclicked = ii_buttonclicked;
    inv_errorattrib.is_usertext = mle_userinput->text();
    closeWithRecord();
}

// Leaves is_usertext alone, so a comment typed before cancelling is not handed back.
void zeb_w_message::zeb_cancel()
{
    Super::zeb_cancel();
    inv_errorattrib.ii_rc = integer_t{0};
    inv_errorattrib.ii_buttonclicked = integer_t{0};
    closeWithRecord();
}

// Writes no answer of its own: the return code and button go back as the record holds them at that
// moment.
void zeb_w_message::zeb_close() { closeWithRecord(); }

zeb_w_message::long_t zeb_w_message::close()
{
    Super::close();
    // Closed by some other route (the desktop's close, say): the caller gets a cancelled answer rather than
    // whatever the message object held before.
    if (!ib_answered) zeb_cancel();
    return vr::defaultAnswer();
}

void zeb_w_message::cb_userinput_clicked()
{
    // The comment area can only be opened, not folded away again, so the button is spent after one
    // click.
    cb_userinput->setEnabled(false);
    TriggerEvent("zeb_userinput");
}

// The three controls already stand in place below the window's lower edge, so showing them only
// needs more height. With a two-line message the edit starts at 512 and is 289 high, so the window
// grows from 480 to 512 + 289 + 70 + 50 = 921.
void zeb_w_message::zeb_userinput()
{
    gb_userinput->setVisible(true);
    st_userinput->setVisible(true);
    mle_userinput->setVisible(true);
    constexpr int32_t li_separator = 50;
    setHeight(mle_userinput->y() + mle_userinput->height() + 70 + li_separator);
    mle_userinput->SetFocus();
}

// Prints what the window shows, so title and text are the bounded versions set in zeb_preopen,
// along with the comment as typed so far. If d_messageprint cannot be set, nothing is printed.
zeb_w_message::Integer zeb_w_message::zeb_print()
{
    vr::Ref<n_ds> lds_printmessage = vr::create<n_ds>();
    if (lds_printmessage->setDataObject("d_messageprint") == 1) {
        const int32_t row = lds_printmessage->InsertRow(0);
        lds_printmessage->SetItem(row, "title", vr::Value(title().valueOr(std::string())));
        lds_printmessage->SetItem(row, "message", vr::Value(mle_message->text()));
        lds_printmessage->SetItem(row, "comments", vr::Value(mle_userinput->text()));
        lds_printmessage->Print();
    }
    vr::destroy(lds_printmessage);
    return 1;
}
