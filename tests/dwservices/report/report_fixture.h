// What the report service's tests share: a framework DataPane control with two rows on a window (not shown
// unless a test opens it), its report service switched on through the control, the real font metrics, and
// pictures written to a temporary folder whose names hold blanks and quotes.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <filesystem>
#include <string>

#include "dwcontrol/u_dw.h"
#include "dwservices/report/n_cst_dwsrv_report.h"
#include "runtime/core/globals.h"
#include "runtime/ui/text_measurer.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"

namespace reporttest {

using Report = n_cst_dwsrv_report;
using HAlign = Report::HAlign;
using VAlign = Report::VAlign;
using NBorder = Report::NBorder;
using vr::types::Boolean;
using vr::types::Integer;
using vr::types::Long;
using vr::types::String;

// Units 0 (the platform's): header 80, detail 76, summary 80 high; a red-on-yellow boxed header text. Every
// attribute the service reads is written out, so that undo's explicit values give the same text back.
inline const char* kReport = R"dp(release 5; datapane(units=0 color=12632256 zoom=100)
header(height=80) detail(height=76) summary(height=80) footer(height=0)
table(column=(type=char(20) name=item dbname="item") column=(type=long name=qty dbname="qty"))
text(name=item_t band=header text="Item" x=10 y=8 width=600 height=64 border=2 color=255 background.mode=2 background.color=65535 FONT)
text(name=qty_t band=header text="Qty" x=700 y=8 width=300 height=64 border=0 color=0 CLEAR FONT)
column(name=item band=detail x=10 y=4 width=600 height=64 color="0~tif(qty > 5, 255, 0)" border=0 CLEAR FONT)
column(name=qty band=detail x=700 y=4 width=300 height=64 alignment=1 border=0 color=0 CLEAR FONT)
line(name=l_rule band=detail x1=10 y1=72 x2=1000 y2=72 pen.color=0 CLEAR)
)dp";

inline Integer I(int v) { return static_cast<int16_t>(v); }

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        vr::resetRuntime();
        vr::ensureUiApplication();
        vr::globals().gnv_app = vr::create<vr::NonVisualObject>();  // the platform service's factory needs one
        window = vr::create<vr::Window>();
        window->Resize(3200, 1800);
        dw = window->addControl<u_dw>("dw_1");
        dw->Move(0, 0);
        dw->Resize(3100, 1700);
        std::string error, report = kReport;
        for (auto [from, to] : {std::pair<std::string, std::string>{"CLEAR", "background.mode=1 background.color=536870912"},
                                {"FONT", "font.face=\"MS Sans Serif\" font.height=-8 font.family=2 font.pitch=2"
                                         " font.weight=400 font.italic=0 font.underline=0"}})
            for (std::size_t at; (at = report.find(from)) != std::string::npos;) report.replace(at, from.size(), to);
        ASSERT_EQ(dw->Create(report, error), 1) << error;
        ASSERT_EQ(dw->ImportString("Anchor\t3\nBolt\t12\n"), 2);
        ASSERT_EQ(*dw->of_setreport(true), 1);
        rs = dw->inv_report.as<Report>();
        ASSERT_TRUE(rs.isValid());
        dir = std::filesystem::temp_directory_path() / ("report test " + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        for (auto& w : vr::openWindows()) vr::destroy(w);
        if (window.isValid()) vr::destroy(window);
        vr::processUiEvents();
        vr::resetRuntime();
        vr::ensureUiApplication();
        std::filesystem::remove_all(dir);
    }

    // The whole definition; a value written back by undo in other quotes (x='10') is the same as x=10.
    std::string syntax() { return sameQuotes(dw->Describe("DataPane.Syntax")); }

    // ='v' (v without ' or ~) becomes ="v", then ="n" (n an integer) becomes =n.
    static std::string sameQuotes(const std::string& text)
    {
        auto rewrite = [](const std::string& in, char quote, auto accept, bool keepQuotes) {
            std::string out;
            size_t i = 0;
            while (i < in.size()) {
                if (in[i] == '=' && i + 1 < in.size() && in[i + 1] == quote) {
                    const size_t close = in.find(quote, i + 2);
                    if (close != std::string::npos && accept(in.substr(i + 2, close - i - 2))) {
                        const std::string value = in.substr(i + 2, close - i - 2);
                        out += keepQuotes ? "=\"" + value + "\"" : "=" + value;
                        i = close + 1;
                        continue;
                    }
                }
                out += in[i++];
            }
            return out;
        };
        const std::string doubled = rewrite(text, '\'', [](const std::string& v) { return v.find('~') == std::string::npos; }, true);
        return rewrite(doubled, '"', [](const std::string& v) {
            const size_t start = !v.empty() && v[0] == '-' ? 1 : 0;
            return v.size() > start && v.find_first_not_of("0123456789", start) == std::string::npos;
        }, false);
    }
    int level() { return *rs->of_getundolevels(); }

    // The size the service measures for a one-line text in the default font, in the report's units.
    static std::pair<int, int> measured(const std::string& line)
    {
        vr::TextExtent e;
        EXPECT_EQ(vr::MeasureText(line + " ", vr::FontSpec{}, e), 1);
        return {vr::PixelsToUnits(e.height, vr::UnitAxis::Vertical), vr::PixelsToUnits(e.width, vr::UnitAxis::Horizontal)};
    }

    // A PNG of that many pixels, written under a name with a blank and a single quote.
    std::string picture(int w, int h, Qt::GlobalColor color = Qt::darkCyan, const std::string& name = "logo 'a'.png")
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(color);
        const std::string path = (dir / name).string();
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }

    // Adds a text at a position with the default font and colours, executed or not.
    String addText(const std::string& text, int x, int y, bool execute = true)
    {
        return rs->of_addtext(text, std::string("detail"), I(x), I(y), NBorder(vr::Border::None), false, false, false,
                              std::string("MS Sans Serif"), I(8), Report::NCharSet(vr::FontCharSet::Default),
                              Long(int32_t{0}), Long(vr::null), execute);
    }

    vr::Ref<vr::Window> window;
    vr::Ref<u_dw> dw;
    vr::Ref<Report> rs;
    std::filesystem::path dir;
};

}  // namespace reporttest
