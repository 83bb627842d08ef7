// The page-setup structure: what the DataPane control reads of its print attributes, what the page-setup
// window shows and lets the user change, and what comes back to be written onto the DataPane.
#pragma once

#include <cstdint>

#include "dwcontrol/s_paperattrib.h"
#include "runtime/core/array.h"
#include "runtime/core/nullable.h"

struct s_pagesetupattrib {
    bool b_disablemargins = false;
    bool b_disableorientation = false;
    bool b_disablepaper = false;
    int16_t i_minmarginleft = 0;
    int16_t i_minmarginright = 0;
    int16_t i_minmargintop = 0;
    int16_t i_minmarginbottom = 0;
    int16_t i_marginleft = 0;
    int16_t i_marginright = 0;
    int16_t i_margintop = 0;
    int16_t i_marginbottom = 0;
    int16_t i_papersize = 0;
    int16_t i_papersource = 0;
    // TRUE portrait, FALSE landscape, NULL no orientation chosen.
    vr::Boolean b_portraitorientation = false;
    vr::Array<s_paperattrib> str_papersize;
    vr::Array<s_paperattrib> str_papersource;
    int16_t i_units = 0;
    vr::Boolean b_actiontaken = false;

    bool operator==(const s_pagesetupattrib& o) const
    {
        return b_disablemargins == o.b_disablemargins && b_disableorientation == o.b_disableorientation &&
               b_disablepaper == o.b_disablepaper && i_minmarginleft == o.i_minmarginleft &&
               i_minmarginright == o.i_minmarginright && i_minmargintop == o.i_minmargintop &&
               i_minmarginbottom == o.i_minmarginbottom && i_marginleft == o.i_marginleft &&
               i_marginright == o.i_marginright && i_margintop == o.i_margintop && i_marginbottom == o.i_marginbottom &&
               i_papersize == o.i_papersize && i_papersource == o.i_papersource &&
               identical(b_portraitorientation, o.b_portraitorientation) && str_papersize == o.str_papersize &&
               str_papersource == o.str_papersource && i_units == o.i_units && identical(b_actiontaken, o.b_actiontaken);
    }
};
