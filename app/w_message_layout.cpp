// The message window's initial layout: sizes counted in characters and lines, turned into layout units with
// the window's fixed sizes per character and per line, no font measured.
#include "app/w_message.h"

zeb_w_message::Integer zeb_w_message::of_paintinitialwindow()
{
    constexpr int32_t cli_separator = 50;
    int32_t li_titlelen = 0, li_textlen = 0, li_longestlen = 0;

    const vr::Nullable<std::string> ls_title = title();
    if (!ls_title.isNull()) li_titlelen = static_cast<int32_t>(ls_title->size());
    int32_t li_msglinecount = mle_message->LineCount();
    for (int32_t n = 1; n <= li_msglinecount; ++n) {
        const std::string ls_line = mle_message->lineText(n);
        int32_t ll_counttabs = 0;
        for (size_t pos = ls_line.find('\t'); pos != std::string::npos; pos = ls_line.find('\t', pos + 1)) ++ll_counttabs;
        const int32_t li_msglinelength = static_cast<int32_t>(ls_line.size()) + ll_counttabs * ii_tabchars;
        if (li_msglinelength > li_textlen) li_textlen = li_msglinelength;
    }
    li_longestlen = li_titlelen > li_textlen ? li_titlelen : li_textlen;

    const bool lb_sidebuttons = cb_print->visible() || cb_userinput->visible();
    if (lb_sidebuttons && li_longestlen < 25) li_longestlen = 25;
    const bool lb_one = cb_1->visible() && !cb_2->visible() && !cb_3->visible();
    const bool lb_two = cb_1->visible() && cb_2->visible() && !cb_3->visible();
    const int32_t li_minimum = lb_one ? 10 : lb_two ? 20 : 30;
    if (li_longestlen < li_minimum) li_longestlen = li_minimum;

    if (li_msglinecount > ii_maxlines) {
        mle_message->setVScrollBar(true);
        li_longestlen += 4;
    }
    if (li_msglinecount < 2) li_msglinecount = 2;
    if (li_longestlen > ii_maxlinelen) li_longestlen = ii_maxlinelen;
    if (li_msglinecount > ii_maxlines) li_msglinecount = ii_maxlines;

    mle_message->Resize(li_longestlen * ii_charwidth + 50, li_msglinecount * ii_lineheight);
    const int32_t li_msgright = mle_message->x() + mle_message->width();
    cb_print->setX(li_msgright + cli_separator);
    cb_userinput->setX(li_msgright + cli_separator);
    const int32_t li_width = lb_sidebuttons ? li_msgright + cb_print->width() + 100 : li_msgright + cli_separator;
    setWidth(li_width);

    const int32_t li_buttony = mle_message->y() + mle_message->height() + cli_separator;
    for (vr::Ref<u_cb>* cb : {&cb_1, &cb_2, &cb_3}) (*cb)->setY(li_buttony);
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

    gb_userinput->Move(mle_message->x(), mle_message->y() + mle_message->height() + cb_1->height() + cli_separator);
    gb_userinput->setWidth(mle_message->width());
    gb_userinput->setVisible(false);
    st_userinput->Move(mle_message->x(), gb_userinput->y() + gb_userinput->height() + cli_separator);
    st_userinput->setVisible(false);
    mle_userinput->Move(mle_message->x(), st_userinput->y() + st_userinput->height() + 5);
    mle_userinput->setWidth(mle_message->width());
    mle_userinput->setVisible(false);

    const int32_t li_height = cb_1->y() + cb_1->height() + 70 + cli_separator;
    setHeight(li_height);
    vr::Ref<vr::Window> lw_parent = ParentWindow();
    if (lw_parent.isValid()) {
        Move(static_cast<int32_t>(lw_parent->x() + lw_parent->width() * 0.5 - li_width * 0.5 - 100),
             static_cast<int32_t>(lw_parent->y() + lw_parent->height() * 0.5 - li_height * 0.5 - 100));
    }
    return 1;
}
