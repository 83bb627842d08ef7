// The SQL spy window's layout, its updates from the spy and its buttons.
#include "data/w_sqlspy.h"

#include "data/diagnostic_window_support.h"

// Shows what the SQL spy holds and sends the user's clicks back to it; the window keeps no history
// or mode itself. onCreated builds the controls, then zeb_preopen adapts the layout to what the
// spy allows, fills it and registers it for resizing. of_updatehistory and of_updatebatchmode pull
// the present state from the spy, which is looked up afresh on each call. With no spy, the buttons
// do nothing.
VR_DEFINE(zeb_w_sqlspy, zev_w_sqlspy, w_sqlspy)

namespace {

constexpr int32_t kScrollToEnd = 16959;

}  // namespace

zeb_w_sqlspy::zeb_w_sqlspy()
{
    setClassDefault("x", 633);
    setClassDefault("y", 500);
    setClassDefault("width", 1561);
    setClassDefault("height", 1476);
    setClassDefault("backcolor", 79741120);
}

void zeb_w_sqlspy::onCreated()
{
    Super::onCreated();
    setTitle(std::string("SQLSpy"));
    // The buttons share one row at y 1255; x values of 388, 765 and 1142 leave 24 between widths
    // of 353.
    auto button = [this](vr::Ref<u_cb>& slot, const char* name, const char* text, int32_t x, int32_t tab) {
        slot = addControl<u_cb>(name);
        slot->setText(text);
        slot->Move(x, 1255);
        slot->Resize(353, 93);
        slot->setTabOrder(tab);
    };
    button(cb_print, "cb_print", "&Print", 1142, 40);
    button(cb_save, "cb_save", "&Save", 765, 30);
    cbx_batchmode = addControl<u_cbx>("cbx_batchmode");
    cbx_batchmode->setText("Inspect each SQL statement before it is executed");
    cbx_batchmode->Move(40, 39);
    cbx_batchmode->Resize(1099, 68);
    cbx_batchmode->setTabOrder(10);
    mle_history = addControl<u_mle>("mle_history");
    mle_history->Move(40, 199);
    mle_history->Resize(1451, 1028);
    mle_history->setTabOrder(0);
    mle_history->setVScrollBar(true);
    mle_history->setDisplayOnly(true);
    button(cb_clear, "cb_clear", "&Clear", 388, 20);
    st_history = addControl<u_st>("st_history");
    st_history->setText("SQL History:");
    st_history->Move(47, 141);
    st_history->Resize(285, 58);
    // A label of an active window, not a greyed one.
    st_history->setEnabled(true);

    cb_print->on("clicked", *this, &zeb_w_sqlspy::cb_print_clicked);
    cb_save->on("clicked", *this, &zeb_w_sqlspy::cb_save_clicked);
    cb_clear->on("clicked", *this, &zeb_w_sqlspy::cb_clear_clicked);
    cbx_batchmode->on("clicked", *this, &zeb_w_sqlspy::cbx_batchmode_clicked);
}

void zeb_w_sqlspy::zeb_preopen()
{
    ib_disableclosequery = true;
    vr::Ref<n_cst_sqlspy> spy = vr::data::windowSqlSpy();
    if (spy && !*spy->of_getallowinspect()) {
        // Without the check box the label moves up and the history grows upwards into the gap.
        cbx_batchmode->Hide();
        st_history->Move(st_history->x(), cbx_batchmode->y() + 30);
        // Worked through: the label moves to 39 + 30 = 69, so top is 69 + 58 + 10 = 137 and shift
        // is 199 - 137 = 62. The history grows from 1028 to 1090 and its bottom edge stays at
        // 1227, clear of the buttons.
        const int32_t top = st_history->y() + st_history->height() + 10;
        const int32_t shift = mle_history->y() - top;
        mle_history->Move(mle_history->x(), top);
        mle_history->Resize(mle_history->width(), mle_history->height() + shift);
    }
    of_updatebatchmode();
    of_updatehistory();
    // Resizing is set up only after the layout above is settled, so the history is registered at
    // its final place and size.
    of_setresize(true);
    // Gives 40 + 3 * 353 + 100 = 1199 wide. The height is 199 + 3 * 93 = 478, or 416 when the
    // history has moved up to 137.
    inv_resize->of_setminsize(int16_t(cbx_batchmode->x() + 3 * cb_clear->width() + 100),
                              int16_t(mle_history->y() + 3 * cb_clear->height()));
    inv_resize->of_register(cb_clear, std::string("FixedToRight&Bottom"));
    inv_resize->of_register(cb_save, std::string("FixedToRight&Bottom"));
    inv_resize->of_register(cb_print, std::string("FixedToRight&Bottom"));
    inv_resize->of_register(mle_history, std::string("ScaleToRight&Bottom"));
    vr::data::switchPreferencesWhereStorable(*this);
}

zeb_w_sqlspy::Integer zeb_w_sqlspy::of_updatehistory()
{
    vr::Ref<n_cst_sqlspy> spy = vr::data::windowSqlSpy();
    if (!spy) return -1;
    // Redrawing is off while the text is replaced and scrolled, so the jump from top to end is not
    // shown. A NULL history is shown as empty text.
    mle_history->SetRedraw(false);
    mle_history->setText(spy->of_gethistory().valueOr(""));
    mle_history->Scroll(kScrollToEnd);
    mle_history->SetRedraw(true);
    return 1;
}

zeb_w_sqlspy::Integer zeb_w_sqlspy::of_updatebatchmode()
{
    vr::Ref<n_cst_sqlspy> spy = vr::data::windowSqlSpy();
    if (!spy) return -1;
    const Boolean batchmode = spy->of_getbatchmode();
    const Boolean ticked = cbx_batchmode->checked();
    // Tick and batch mode are opposites, so equal values mean the box is out of date: batch mode
    // TRUE with a ticked box clears the tick. When they already differ, or either is NULL, the box
    // is left alone and the result is still 1.
    if (!batchmode.isNull() && !ticked.isNull() && *ticked == *batchmode) cbx_batchmode->setChecked(!*batchmode);
    return 1;
}

void zeb_w_sqlspy::cb_clear_clicked()
{
    // The edit is not emptied here; it changes when of_updatehistory next reads the spy.
    if (vr::Ref<n_cst_sqlspy> spy = vr::data::windowSqlSpy()) spy->of_clearhistory();
}

void zeb_w_sqlspy::cb_save_clicked()
{
    if (vr::Ref<n_cst_sqlspy> spy = vr::data::windowSqlSpy()) spy->of_savehistorytofile();
}

void zeb_w_sqlspy::cb_print_clicked()
{
    if (vr::Ref<n_cst_sqlspy> spy = vr::data::windowSqlSpy()) spy->of_printhistory();
}

void zeb_w_sqlspy::cbx_batchmode_clicked()
{
    vr::Ref<n_cst_sqlspy> spy = vr::data::windowSqlSpy();
    const Boolean ticked = cbx_batchmode->checked();
    // The tick is inverted: a ticked box asks for inspection, so it passes FALSE for batch mode. A
    // NULL tick changes nothing.
    if (spy && !ticked.isNull()) spy->of_setbatchmode(!*ticked);
}

// These replace the base constructor's values for the same three properties; its x and y still
// hold.
zev_w_sqlspy::zev_w_sqlspy()
{
    setClassDefault("width", 1569);
    setClassDefault("height", 1473);
    setClassDefault("backcolor", 80263328);
}

void zev_w_sqlspy::onCreated()
{
    // The base must run first: it creates cbx_batchmode, whose width of 1099 is then replaced.
    Super::onCreated();
    // As wide as the history below it: narrower, the desktop's fonts cut the end of the check box's text.
    cbx_batchmode->setWidth(1451);
}
