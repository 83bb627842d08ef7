// How a view test ends: no syntax provider left, every window destroyed, and a fresh runtime with its UI
// application for the next test.
#pragma once

#include "runtime/datapane/pane_functions.h"
#include "runtime/ui/ui_testing.h"

inline void resetViewRuntime()
{
    vr::PaneFunctions::setSyntaxProvider({});
    vr::uitest::endWindowsTest();
}
