// The zoom dialog's controls, its open (record to sample and controls), the presets, the percent field,
// Apply, OK, Cancel and the close event's answer.
#include "dwservices/printpreview/w_zoom.h"

#include "foundation/n_cst_string.h"
#include "runtime/builtins/number.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"

VR_DEFINE(zeb_w_zoom, zev_w_zoom, w_zoom)

namespace {

constexpr const char* kPreview = "DataPane.Print.Preview";
constexpr const char* kZoom = "DataPane.Print.Preview.Zoom";

}  // namespace

zeb_w_zoom::zeb_w_zoom()
{
    setClassDefault("x", 854);
    setClassDefault("y", 445);
    setClassDefault("width", 1956);
    setClassDefault("height", 986);
}

void zeb_w_zoom::onCreated()
{
    Super::onCreated();
    setTitle(std::string("Zoom"));
    auto preset = [this](const char* name, const char* text, int32_t y, void (zeb_w_zoom::*script)()) {
        vr::Ref<u_rb> rb = addControl<u_rb>(name);
        rb->setText(text);
        rb->Move(89, y);
        rb->on("clicked", *this, script);
        return rb;
    };
    rb_200 = preset("rb_200", "200%", 84, &zeb_w_zoom::rb_200_clicked);
    rb_100 = preset("rb_100", "100%", 164, &zeb_w_zoom::rb_100_clicked);
    rb_75 = preset("rb_75", "75%", 244, &zeb_w_zoom::rb_75_clicked);
    rb_50 = preset("rb_50", "50%", 324, &zeb_w_zoom::rb_50_clicked);
    rb_25 = preset("rb_25", "25%", 404, &zeb_w_zoom::rb_25_clicked);

    st_1 = addControl<u_st>("st_1");
    st_1->setText("Percent:");
    st_1->Move(89, 529);

    em_zoom = addControl<u_em>("em_zoom");
    em_zoom->setText("");
    em_zoom->Move(89, 593);
    em_zoom->setMask("###");
    em_zoom->setSpin(true);
    em_zoom->setMinMax("10~200");
    em_zoom->setTabOrder(70);
    em_zoom->on("enchange", *this, &zeb_w_zoom::em_zoom_enchange);

    auto button = [this](const char* name, const char* text, int32_t x, int32_t tabOrder, void (zeb_w_zoom::*script)()) {
        vr::Ref<u_cb> cb = addControl<u_cb>(name);
        cb->setText(text);
        cb->Move(x, 788);
        cb->setTabOrder(tabOrder);
        cb->on("clicked", *this, script);
        return cb;
    };
    cb_ok = button("cb_ok", "OK", 761, 50, &zeb_w_zoom::cb_ok_clicked);
    cb_ok->setDefaultButton(true);
    cb_cancel = button("cb_cancel", "Cancel", 1153, 40, &zeb_w_zoom::cb_cancel_clicked);
    cb_cancel->setCancelButton(true);
    cb_apply = button("cb_apply", "&Apply", 1544, 30, &zeb_w_zoom::cb_apply_clicked);
    cb_apply->setEnabled(false);

    dw_preview = addControl<u_dw>("dw_preview");
    dw_preview->Move(658, 109);
    dw_preview->Resize(1188, 586);
    dw_preview->setProperty("hscrollbar", true);
    dw_preview->setTabOrder(10);
    // The sample is a copy: the window's save process has nothing to save in it.
    dw_preview->of_setupdateable(false);

    auto frame = [this](const char* name, const char* text, int32_t x, int32_t width, int32_t tabOrder) {
        vr::Ref<vr::GroupBox> gb = addControl<vr::GroupBox>(name);
        gb->setText(text);
        gb->Move(x, 26);
        gb->Resize(width, 711);
        gb->setTabOrder(tabOrder);
        gb->setFaceName("MS Sans Serif");
        gb->setTextSize(-8);
        gb->setWeight(400);
        return gb;
    };
    gb_1 = frame("gb_1", "Preview", 612, 1281, 60);
    gb_3 = frame("gb_3", "Zoom To", 36, 498, 20);
}

vr::Ref<u_rb> zeb_w_zoom::presetButton(int32_t zoom) const
{
    switch (zoom) {
    case 200: return rb_200;
    case 100: return rb_100;
    case 75: return rb_75;
    case 50: return rb_50;
    case 25: return rb_25;
    default: return {};
    }
}

zeb_w_zoom::long_t zeb_w_zoom::open()
{
    Super::open();
    ib_disableclosequery = true;
    vr::Ref<n_cst_zoomattrib> lnv_parm;
    if (vr::globals().message.isValid()) lnv_parm = vr::globals().message->PowerObjectParm.as<n_cst_zoomattrib>();
    if (lnv_parm.isValid()) inv_zoomattrib = *lnv_parm.checked();
    vr::Ref<vr::DataPaneControl> ldw_target = inv_zoomattrib.idw_obj;
    if (!ldw_target.isValid()) {
        vr::Close(self());
        return vr::defaultAnswer();
    }
    const int16_t li_initialzoom = inv_zoomattrib.ii_zoom.valueOr(int16_t(0));

    // The sample shows the target's definition, with the columns the target hides from the person hidden,
    // over a copy of its primary rows; a definition that cannot be loaded leaves it empty, and the dialog
    // works on without it.
    if (dw_preview->copyDefinitionOf(*ldw_target) == 1)
        ldw_target->RowsCopy(1, ldw_target->RowCount(), vr::dp::Buffer::Primary, *dw_preview, 1, vr::dp::Buffer::Primary);
    dw_preview->ObjectSet(kPreview, vr::Value(true));

    if (vr::Ref<u_rb> lrb_preset = presetButton(li_initialzoom); lrb_preset.isValid()) lrb_preset->setChecked(true);
    em_zoom->setText(std::to_string(li_initialzoom) + "%");
    dw_preview->ObjectSet(kZoom, vr::Value(int32_t(li_initialzoom)));
    return vr::defaultAnswer();
}

void zeb_w_zoom::of_preset(u_rb& arb_preset, int16_t ai_zoom)
{
    if (arb_preset.checked()) cb_apply->setEnabled(true);
    dw_preview->ObjectSet(kZoom, vr::Value(int32_t(ai_zoom)));
    em_zoom->setText(arb_preset.text());
}

zeb_w_zoom::Integer zeb_w_zoom::of_typedzoom()
{
    n_cst_string lnv_string;
    const String ls_text = lnv_string.of_globalreplace(String(em_zoom->text()), String("%"), String(""));
    if (ls_text.isNull() || ls_text->empty() || !vr::IsNumber(*ls_text)) return vr::null;
    return vr::Integer(*ls_text);
}

zeb_w_zoom::long_t zeb_w_zoom::em_zoom_enchange()
{
    const Integer li_zoom = of_typedzoom();
    if (li_zoom.isNull()) return vr::defaultAnswer();
    cb_apply->setEnabled(true);
    if (vr::Ref<u_rb> lrb_preset = presetButton(*li_zoom); lrb_preset.isValid()) {
        // A preset value selects its button; the sample keeps the zoom it shows.
        lrb_preset->setChecked(true);
        return vr::defaultAnswer();
    }
    for (vr::Ref<u_rb>* rb : {&rb_200, &rb_100, &rb_75, &rb_50, &rb_25}) (*rb)->setChecked(false);
    dw_preview->ObjectSet(kZoom, vr::Value(int32_t(*li_zoom)));
    return vr::defaultAnswer();
}

void zeb_w_zoom::zeb_apply()
{
    const Integer li_zoom = of_typedzoom();
    vr::Ref<vr::DataPaneControl> ldw_target = inv_zoomattrib.idw_obj;
    if (li_zoom.isNull() || !ldw_target.isValid()) return;
    // A zoom the target refuses (0, or beyond what it can show) is not applied and not answered.
    if (!ldw_target->ObjectSet(kZoom, vr::Value(int32_t(*li_zoom))).empty()) return;
    inv_zoomattrib.ii_zoom = li_zoom;
    ii_rc = li_zoom;
    cb_apply->setEnabled(false);
}

void zeb_w_zoom::zeb_default()
{
    TriggerEvent("zeb_apply");
    // Nothing applied yet: the close event turns the undecided answer into a cancel's 0.
    ib_answered = ii_rc.isNull() || *ii_rc != -99;
    vr::CloseWithReturn(self(), vr::Value(int32_t(ii_rc.valueOr(int16_t(0)))));
}

void zeb_w_zoom::zeb_cancel()
{
    Super::zeb_cancel();
    ii_rc = integer_t{0};
    ib_answered = true;
    vr::CloseWithReturn(self(), vr::Value(int32_t(0)));
}

zeb_w_zoom::long_t zeb_w_zoom::close()
{
    Super::close();
    // The close box (and a record without a DataPane) answers as Cancel does, after an Apply too: the
    // opener never reads an answer an earlier dialog left in the message object.
    if (!ib_answered) TriggerEvent("zeb_cancel");
    return vr::defaultAnswer();
}

void zev_w_zoom::onCreated()
{
    Super::onCreated();
    setHeight(1017);
}

void w_zoom::onCreated()
{
    Super::onCreated();
    setX(388);
    setY(196);
}
