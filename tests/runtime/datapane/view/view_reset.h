// How a view test ends: no syntax provider left, every window destroyed, and a fresh runtime with its UI
// application for the next test.
#pragma once

#include "runtime/core/globals.h"
#include "runtime/datapane/pane_functions.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/window.h"

inline void resetViewRuntime()
{
    vr::PaneFunctions::setSyntaxProvider({});
    for (auto& w : vr::openWindows()) vr::destroy(w);
    vr::processUiEvents();
    vr::resetRuntime();
    vr::ensureUiApplication();
}
