// The object that carries a copy of the page-setup structure (dwcontrol/s_pagesetupattrib.h) to the
// page-setup window and back through the message object.
#pragma once

#include "dwcontrol/s_pagesetupattrib.h"
#include "runtime/core/object.h"

// A structure travels through the message object's object reference inside one of these: the opener puts a
// copy in, the page-setup window hands its own copy back in another one when it closes.
class s_pagesetupattrib_parm : public vr::NonVisualObject {
    VR_CLASS(s_pagesetupattrib_parm, vr::NonVisualObject)
public:
    s_pagesetupattrib value;
};
