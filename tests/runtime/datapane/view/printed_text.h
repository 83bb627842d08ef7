// What the view tests read back from what was printed or drawn: the text of each page of a PDF
// (poppler-utils' pdftotext) and whether a region of an image holds ink.
#pragma once

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The text of each page of a PDF, in order.
inline std::vector<std::string> pdfPages(const std::string& pdf)
{
    const std::string txt = pdf + ".txt";
    if (std::system(("pdftotext -layout '" + pdf + "' '" + txt + "'").c_str()) != 0) return {};
    std::ifstream in(txt);
    std::stringstream all;
    all << in.rdbuf();
    std::vector<std::string> pages(1);
    for (char ch : all.str()) {
        if (ch == '\f') pages.emplace_back();
        else pages.back() += ch;
    }
    pages.pop_back();  // after the last form feed
    return pages;
}

// Whether any pixel of a region (clipped to the image) is darker than the paper: text drawn there.
inline bool inkIn(const QImage& image, const QRect& region)
{
    for (int y = std::max(0, region.top()); y <= std::min(image.height() - 1, region.bottom()); ++y)
        for (int x = std::max(0, region.left()); x <= std::min(image.width() - 1, region.right()); ++x)
            if (qGray(image.pixel(x, y)) < 160) return true;
    return false;
}
