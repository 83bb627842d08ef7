// Text helpers shared by the file and INI services.
#include "services/filesrv_text.h"

#include <cctype>

namespace filesrv {

namespace {
bool printable(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 33 && u <= 126;
}
}  // namespace

std::string trimBlanks(const std::string& s)
{
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

std::string leftTrimNonPrint(const std::string& s)
{
    size_t b = 0;
    while (b < s.size() && !printable(s[b])) ++b;
    return s.substr(b);
}

std::string trimNonPrint(const std::string& s)
{
    std::string t = leftTrimNonPrint(s);
    size_t e = t.size();
    while (e > 0 && !printable(t[e - 1])) --e;
    return t.substr(0, e);
}

size_t lastPos(const std::string& text, const std::string& target)
{
    if (target.empty()) return 0;
    size_t p = text.rfind(target);
    return p == std::string::npos ? 0 : p + 1;
}

std::string lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace filesrv
