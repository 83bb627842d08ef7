// Pictures of reports the service built, for a person to look at: a stock list with a title, a computed
// total, rules, a logo and a background picture; and a composite of three DataPane objects side by side.
#include <QWidget>

#include "runtime/ui/qt/custom_widget.h"
#include "runtime/ui/ui_testing.h"
#include "tests/dwservices/report/report_fixture.h"

using namespace reporttest;

namespace {
// Builds two reports through the service and saves the control's picture as a PNG for each. The
// checks cover return values, one computed total and the saving of the files; the look itself is
// left to the viewer. The calls here execute at once, so each one works on the layout the previous
// ones left, and their order shapes the picture.
std::string grab(vr::DataPaneControl& dw, const std::string& name)
{
    std::filesystem::create_directories(VR_SCREENSHOT_DIR);
    const std::string path = std::string(VR_SCREENSHOT_DIR) + "/" + name + ".png";
    vr::uitest::settle();
    // Grabs the control's own widget, so the window around it is not in the picture.
    EXPECT_TRUE(vr::ui::customWidget(dw)->grab().save(QString::fromStdString(path)));
    return path;
}
}  // namespace

TEST_F(ReportTest, ScreenshotsOfBuiltReports)
{
    ASSERT_EQ(vr::openWindow(window), 1);
    const std::string logo = picture(48, 32, Qt::darkBlue);
    // A name of its own keeps this picture from overwriting the logo, which uses the default name.
    const std::string paper = picture(200, 120, Qt::cyan, "paper.png");
    ASSERT_EQ(*rs->of_setbackground(paper), "");
    ASSERT_EQ(*rs->of_addtext(std::string("Stock list \"May\""), std::string("header"), HAlign(vr::Alignment(1)),
                              VAlign(vr::VTextAlign::Top), NBorder(vr::Border::None), true, false, true),
              "");
    ASSERT_EQ(*rs->of_addpicture(logo, std::string("header"), HAlign(vr::Alignment(2)), VAlign(vr::VTextAlign::Middle)), "");
    // Comes after the title and the logo, so that the rule goes below the header height they
    // leave.
    ASSERT_EQ(*rs->of_addline(std::string("header"), vr::LineStyle::Continuous, I(4), VAlign(vr::VTextAlign::Bottom)), "");
    ASSERT_EQ(*rs->of_addtext(std::string("Total:"), std::string("summary"), I(500), I(10)), "");
    ASSERT_EQ(*rs->of_addcompute(std::string("Sum(qty for all)"), std::string("summary"), I(700), I(10),
                                 NBorder(vr::Border::Underline), true, false, false, std::string("MS Sans Serif"), I(8),
                                 Report::NCharSet(vr::FontCharSet::Default), Long(int32_t{128}), Long(vr::null)),
              "");
    // The rule at y 4 runs above the label and the total, which share y 10 and start at 500 and
    // 700.
    ASSERT_EQ(*rs->of_addline(std::string("summary"), vr::LineStyle::Dash, I(2), I(500), I(4), I(1000), I(4)), "");
    // The total is the sixth object: background, title, logo, header rule and label come before
    // it.
    EXPECT_EQ(dw->Describe("evaluate('add_obj_6', 1)"), "15");
    grab(*dw, "report_service_stock_list");

    // Lets the composite find its parts by name without a library; an unknown name yields no
    // definition. It must be set before of_createcomposite.
    vr::PaneFunctions::setSyntaxProvider([](const std::string& name) -> std::optional<std::string> {
        // Each part carries its two rows in its own data section, so nothing has to be retrieved.
        auto part = [](const char* title, const char* a, const char* b) {
            return std::string("release 5; datapane(units=0 color=16777215) header(height=60) detail(height=60) "
                               "summary(height=0) footer(height=0) table(column=(type=char(20) name=who dbname=\"who\")) "
                               "text(name=who_t band=header text=\"") + title + "\" x=10 y=4 width=400 height=52 font.weight=700) "
                   "column(name=who band=detail x=10 y=4 width=400 height=52) data(\"" + a + "\" \"" + b + "\")";
        };
        if (name == "d_staff") return part("Staff", "Ann", "Bob");
        if (name == "d_rooms") return part("Rooms", "Red room", "Blue room");
        if (name == "d_tools") return part("Tools", "Saw", "Drill");
        return std::nullopt;
    });
    Report::StringArray names, empty;
    // These arrays count from 1, and borders[i] goes with names[i].
    names[1] = std::string("d_staff");
    names[2] = std::string("d_rooms");
    names[3] = std::string("d_tools");
    Report::BorderArray borders;
    for (int i = 1; i <= 3; ++i) borders[i] = NBorder(vr::Border::Box);
    ASSERT_EQ(*rs->of_createcomposite(names, false, empty, empty, borders), 1);
    grab(*dw, "report_service_composite");
    // The provider is not tied to this control, so it is cleared for the tests that follow.
    vr::PaneFunctions::setSyntaxProvider({});
}
