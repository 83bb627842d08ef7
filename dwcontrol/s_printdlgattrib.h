// The print-dialog structure: the dialog's initial choices, filled from the DataPane's print attributes,
// and the user's choices, written back in place when the dialog is confirmed.
#pragma once

#include <cstdint>

struct s_printdlgattrib {
    bool b_allpages = false;
    bool b_pagenums = false;
    bool b_selection = false;
    bool b_disablepagenums = false;
    bool b_disableselection = false;
    bool b_collate = false;
    int32_t l_copies = 0;
    bool b_printtofile = false;
    bool b_disableprinttofile = false;
    bool b_hideprinttofile = false;
    int32_t l_frompage = 0;
    int32_t l_topage = 0;
    int32_t l_minpage = 0;
    int32_t l_maxpage = 0;

    bool operator==(const s_printdlgattrib&) const = default;
};
