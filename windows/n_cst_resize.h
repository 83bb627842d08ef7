// The resize service: keeps a window's registered controls in place as the window's workspace changes size,
// moving, stretching or scaling each by one of nine methods, with real-valued tracked geometry so that
// repeated layouts do not creep.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/array.h"
#include "runtime/core/object.h"
#include "runtime/ui/control.h"

class zeb_n_cst_resize : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_resize, vr::NonVisualObject)
public:
    // One registered control and its tracked geometry (for a line: begin x, begin y, end x, end y).
    struct os_resize {
        vr::Ref<vr::Control> wo_control;
        std::string s_classname;
        std::string s_typeof;
        bool b_scale = false;
        bool b_movex = false;
        bool b_movey = false;
        bool b_scalewidth = false;
        bool b_scaleheight = false;
        float r_x = 0, r_y = 0, r_width = 0, r_height = 0;
        int16_t i_widthmin = 0;
        int16_t i_heightmin = 0;
    };

    static constexpr const char* ics_dragobject = "dragobject!";
    static constexpr const char* ics_line = "line!";
    static constexpr const char* ics_oval = "oval!";
    static constexpr const char* ics_rectangle = "rectangle!";
    static constexpr const char* ics_roundrectangle = "roundrectangle!";
    static constexpr const char* ics_mdiclient = "mdiclient!";

    // Raised by the window on every resize with its workspace size; the size type is not used.
    VR_SCRIPT(Integer, zeb_resize, (const ULong& aul_sizetype, const Integer& ai_newwidth, const Integer& ai_newheight));
    VR_FUNC(Integer, of_unregister, (const vr::Ref<vr::Control>& awo_control));
    VR_FUNC(Integer, of_register, (const vr::Ref<vr::Control>& awo_control, const String& as_method));
    VR_FUNC(Integer, of_setminsize, (const Integer& ai_minwidth, const Integer& ai_minheight));
    VR_FUNC(Integer, of_setorigsize, (const Integer& ai_width, const Integer& ai_height));
    VR_FUNC(Integer, of_getminmaxpoints, (const vr::Array<vr::Ref<vr::Control>>& awo_control, Integer& ai_min_x,
                                          Integer& ai_min_y, Integer& ai_max_x, Integer& ai_max_y));

    // What the tests and descendants read of the registry.
    const vr::Array<os_resize>& registered() const { return istr_registered; }

protected:
    virtual String of_typeof(const vr::Ref<vr::Control>& awo_control);
    virtual Integer of_resize(const Integer& ai_newwidth, const Integer& ai_newheight);

    // A difference up to this many units between tracked and actual geometry is the service's own rounding.
    static constexpr float lci_rounding = 5;

    int32_t il_parentminimumwidth = 0;
    int32_t il_parentminimumheight = 0;
    int32_t il_parentprevwidth = -1;
    int32_t il_parentprevheight = -1;
    vr::Array<os_resize> istr_registered;

private:
    bool hasOrigin() const { return !(il_parentprevwidth == -1 && il_parentprevheight == -1); }
};
VR_LAYER(zev_n_cst_resize, zeb_n_cst_resize);
VR_LAYER(n_cst_resize, zev_n_cst_resize);
