// Text helpers shared by the file and INI services; the trims and the backward search are the string
// service's.
#include "services/filesrv_text.h"

#include "foundation/n_cst_numerical.h"
#include "foundation/n_cst_string.h"
#include "runtime/builtins/text.h"

namespace filesrv {

std::string trimBlanks(const std::string& s)
{
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

std::string leftTrimNonPrint(const std::string& s)
{
    n_cst_string lnv_string;
    return lnv_string.of_lefttrim(s, true, true).valueOr("");
}

std::string trimNonPrint(const std::string& s)
{
    n_cst_string lnv_string;
    return lnv_string.of_trim(s, true, true).valueOr("");
}

size_t lastPos(const std::string& text, const std::string& target)
{
    // Start 0 searches from the end.
    n_cst_string lnv_string;
    int32_t p = lnv_string.of_lastpos(text, target, int32_t(0)).valueOr(0);
    return p > 0 ? static_cast<size_t>(p) : 0;
}

bool bit(uint32_t word, uint16_t n)
{
    n_cst_numerical lnv_numerical;
    return vr::isTrue(lnv_numerical.of_getbit(static_cast<int32_t>(word), n));
}

// The platform's case mapping: A to Z only, whatever the process locale.
std::string lower(std::string s) { return vr::Lower(s); }

std::string upper(std::string s) { return vr::Upper(s); }

}  // namespace filesrv
