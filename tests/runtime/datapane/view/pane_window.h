// A window holding one DataPane control at its top-left, for the view tests that look at a pane as a person
// does: sized in pixels, made from its syntax with its rows, and open.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "runtime/datapane/view/datapane_control.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"

// Opens `window` (made here) with a pane width by height pixels, the window 40 pixels larger each way.
inline vr::Ref<vr::DataPaneControl> openPaneWindow(vr::Ref<vr::Window>& window, const std::string& title, int width, int height,
                                                   const std::string& syntax, const std::string& rows)
{
    window = vr::create<vr::Window>();
    window->setTitle(title);
    vr::Ref<vr::DataPaneControl> pane = window->addControl<vr::DataPaneControl>("dw_pane");
    pane->Move(0, 0);
    pane->Resize(vr::PixelsToUnits(width, vr::UnitAxis::Horizontal), vr::PixelsToUnits(height, vr::UnitAxis::Vertical));
    window->Resize(vr::PixelsToUnits(width + 40, vr::UnitAxis::Horizontal), vr::PixelsToUnits(height + 40, vr::UnitAxis::Vertical));
    std::string error;
    EXPECT_EQ(pane->Create(syntax, error), 1) << error;
    EXPECT_GT(pane->ImportString(rows), 0);
    EXPECT_EQ(vr::openWindow(window), 1);
    vr::uitest::settle();
    return pane;
}
