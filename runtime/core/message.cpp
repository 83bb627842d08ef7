// The platform's message class: carries a text, a number and an object between a window and its opener,
#include "runtime/core/message.h"

VR_DEFINE(vr::Message)
