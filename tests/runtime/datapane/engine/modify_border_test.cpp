// A border set by an application's Modify: every border from 0 to 6 is taken, on a column and on a text, set
// or created; 7 and below 0 are refused with the engine's words, and the definition stays as it was.
#include <gtest/gtest.h>

#include <string>

#include "runtime/datapane/pane_functions.h"

namespace vr {
namespace {

const char* kBorderPane = "release 5; datapane(units=0) header(height=60) detail(height=68) "
                      "table(column=(type=char(10) name=name)) "
                      "text(name=name_t band=header text=\"Name\" x=1 y=1 width=200 height=56 border=0) "
                      "column(name=name band=detail x=1 y=1 width=200 height=60 border=0)";

TEST(DpModifyBorder, EveryBorderFromZeroToSixIsTakenAndSevenIsRefused)
{
    for (const char* object : {"name", "name_t"}) {
        for (int border = 0; border <= 6; ++border) {
            SCOPED_TRACE(std::string(object) + " border " + std::to_string(border));
            PaneFunctions pane;
            ASSERT_EQ(pane.Create(kBorderPane), 1);
            EXPECT_EQ(pane.Modify(std::string(object) + ".Border='" + std::to_string(border) + "'"), "");
            EXPECT_EQ(pane.Describe(std::string(object) + ".Border"), std::to_string(border));
            const std::string created = "t_" + std::to_string(border);
            EXPECT_EQ(pane.Modify("create text(band=detail text='x' x=300 y=1 width=100 height=60 border='" +
                                  std::to_string(border) + "' name=" + created + ")"),
                      "");
            EXPECT_EQ(pane.Describe(created + ".Border"), std::to_string(border));
        }
    }
    struct Refused {
        const char* statement;
        const char* answer;
    };
    const Refused refused[] = {
        {"name.Border='7'", "Line 1 Column 13: the border must be a number from 0 to 6."},
        {"name_t.Border='7'", "Line 1 Column 15: the border must be a number from 0 to 6."},
        {"name.Border='-1'", "Line 1 Column 13: the border must be a number from 0 to 6."},
        {"name.Border='2' name_t.Border='7'", "Line 1 Column 31: the border must be a number from 0 to 6."},
        {"create text(band=detail text='x' x=300 y=1 width=100 height=60 border='7' name=t_7)",
         "Line 1 Column 71: the border must be a number from 0 to 6."},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.statement);
        PaneFunctions pane;
        ASSERT_EQ(pane.Create(kBorderPane), 1);
        const std::string before = pane.Describe("DataPane.Syntax");
        EXPECT_EQ(pane.Modify(r.statement), r.answer);
        EXPECT_EQ(pane.Describe("DataPane.Syntax"), before);
    }
}

}  // namespace
}  // namespace vr
