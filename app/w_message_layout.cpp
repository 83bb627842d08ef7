// The message window's initial layout: sizes counted in characters and lines, turned into layout units with
// the window's fixed sizes per character and per line, no font measured.
#include "app/w_message.h"

#include <algorithm>
#include <cstdint>

// Reduces the title and message to a longest line and a line count, keeps both within limits, and
// derives the sizes and positions from them. The message box is sized first, because the side
// buttons, answer row, comment controls and window edges are all reckoned from it. Title, text and
// button visibility must be set beforehand, as zeb_preopen does. The comment controls are placed
// but left hidden for zeb_userinput to show, and the move over the parent comes last, when width
// and height are known.
zeb_w_message::Integer zeb_w_message::of_paintinitialwindow()
{
    constexpr int32_t cli_separator = 50;
    int32_t li_titlelen = 0, li_textlen = 0, li_longestlen = 0;

    const vr::Nullable<std::string> ls_title = title();
    if (!ls_title.isNull()) li_titlelen = static_cast<int32_t>(ls_title->size());
    // The lines are read in one pass over the text (lines end at "\n", a "\r" before it left out): asking the
    // edit for each line reads the whole text again each time, which stalls on a text of many lines.
    const std::string ls_message = mle_message->text();
    int32_t li_msglinecount = 0;
    // The pass that finds no further "\n" is the last one, so empty text counts as one line and
    // text ending in "\n" counts an empty line after it.
    for (size_t li_start = 0;;) {
        const size_t li_feed = ls_message.find('\n', li_start);
        size_t li_end = li_feed == std::string::npos ? ls_message.size() : li_feed;
        if (li_feed != std::string::npos && li_end > li_start && ls_message[li_end - 1] == '\r') --li_end;
        const int64_t ll_counttabs = std::count(ls_message.begin() + static_cast<std::ptrdiff_t>(li_start),
                                                ls_message.begin() + static_cast<std::ptrdiff_t>(li_end), '\t');
        // A tab is already one character of the length and adds ii_tabchars more: "a\tb" counts 3
        // + 5 = 8.
        const int64_t ll_msglinelength = static_cast<int64_t>(li_end - li_start) + ll_counttabs * ii_tabchars;
        if (ll_msglinelength > li_textlen) li_textlen = static_cast<int32_t>(std::min<int64_t>(ll_msglinelength, INT32_MAX));
        // A line longer than the box is wide wraps onto further lines, which need the scroll bar as well.
        const int64_t ll_wrapped = ii_maxlinelen > 0 ? (ll_msglinelength + ii_maxlinelen - 1) / ii_maxlinelen : 1;
        // The division above rounds up: 130 characters at 60 a line give (130 + 59) / 60 = 3
        // lines. An empty line gives 0 there and is raised to 1 here.
        li_msglinecount = static_cast<int32_t>(std::min<int64_t>(li_msglinecount + std::max<int64_t>(ll_wrapped, 1), INT32_MAX));
        if (li_feed == std::string::npos) break;
        li_start = li_feed + 1;
    }
    li_longestlen = li_titlelen > li_textlen ? li_titlelen : li_textlen;

    const bool lb_sidebuttons = cb_print->visible() || cb_userinput->visible();
    if (lb_sidebuttons && li_longestlen < 25) li_longestlen = 25;
    const bool lb_one = cb_1->visible() && !cb_2->visible() && !cb_3->visible();
    const bool lb_two = cb_1->visible() && cb_2->visible() && !cb_3->visible();
    // The minimum keeps room for the answer row. Three buttons need 3 * 353 + 2 * 20 = 1099; 30
    // characters make the box 1040 and the window at least 1318 wide.
    const int32_t li_minimum = lb_one ? 10 : lb_two ? 20 : 30;
    if (li_longestlen < li_minimum) li_longestlen = li_minimum;

    // Tested before the count is cut to ii_maxlines, or the scroll bar would never appear. The
    // four extra characters make room for the bar but are still subject to the width limit: 58
    // becomes 62, then 60.
    if (li_msglinecount > ii_maxlines) {
        mle_message->setVScrollBar(true);
        li_longestlen += 4;
    }
    if (li_msglinecount < 2) li_msglinecount = 2;
    if (li_longestlen > ii_maxlinelen) li_longestlen = ii_maxlinelen;
    if (li_msglinecount > ii_maxlines) li_msglinecount = ii_maxlines;

    // For 40 characters and 3 lines the box is 40 * 33 + 50 = 1370 wide and 3 * 65 = 195 high.
    mle_message->Resize(li_longestlen * ii_charwidth + 50, li_msglinecount * ii_lineheight);
    const int32_t li_msgright = mle_message->x() + mle_message->width();
    cb_print->setX(li_msgright + cli_separator);
    cb_userinput->setX(li_msgright + cli_separator);
    const int32_t li_width = lb_sidebuttons ? li_msgright + cb_print->width() + 100 : li_msgright + cli_separator;
    setWidth(li_width);

    const int32_t li_buttony = mle_message->y() + mle_message->height() + cli_separator;
    for (vr::Ref<u_cb>* cb : {&cb_1, &cb_2, &cb_3}) (*cb)->setY(li_buttony);
    // Leaves the side column out, so the answer row is centred under the message rather than
    // across the whole window. With the box's right edge at 1598 the width is 2051 and the
    // midpoint (2051 - 353) / 2 = 849.
    const int32_t li_widthmidpoint =
        static_cast<int32_t>(lb_sidebuttons ? (li_width - cb_print->width()) * 0.5 : li_width * 0.5);
    const int32_t w1 = cb_1->width();
    if (lb_one) {
        cb_1->setX(static_cast<int32_t>(li_widthmidpoint - w1 * 0.5));
    } else if (lb_two) {
        cb_1->setX(li_widthmidpoint - (w1 + 20));
        cb_2->setX(li_widthmidpoint + 20);
    } else {
        cb_1->setX(static_cast<int32_t>(li_widthmidpoint - (w1 + 20 + w1 * 0.5)));
        cb_2->setX(static_cast<int32_t>(li_widthmidpoint - cb_2->width() * 0.5));
        cb_3->setX(static_cast<int32_t>(li_widthmidpoint + cb_3->width() * 0.5 + 20));
    }

    // Starts at the lower edge of the answer row; the label and edit are then stacked from this
    // control, so moving it moves both.
    gb_userinput->Move(mle_message->x(), mle_message->y() + mle_message->height() + cb_1->height() + cli_separator);
    gb_userinput->setWidth(mle_message->width());
    gb_userinput->setVisible(false);
    st_userinput->Move(mle_message->x(), gb_userinput->y() + gb_userinput->height() + cli_separator);
    st_userinput->setVisible(false);
    mle_userinput->Move(mle_message->x(), st_userinput->y() + st_userinput->height() + 5);
    mle_userinput->setWidth(mle_message->width());
    mle_userinput->setVisible(false);

    // Reaches only just past the answer row, which keeps the comment controls out of view until
    // zeb_userinput raises the height.
    const int32_t li_height = cb_1->y() + cb_1->height() + 70 + cli_separator;
    setHeight(li_height);
    vr::Ref<vr::Window> lw_parent = ParentWindow();
    if (lw_parent.isValid()) {
        // Centre on centre, then 100 further left and up. Without a valid parent the window stays
        // where it was.
        Move(static_cast<int32_t>(lw_parent->x() + lw_parent->width() * 0.5 - li_width * 0.5 - 100),
             static_cast<int32_t>(lw_parent->y() + lw_parent->height() * 0.5 - li_height * 0.5 - 100));
    }
    return 1;
}
