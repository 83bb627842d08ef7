// zeb_n_cst_dwsrv_reqcolumn: the empty-to-NULL rule and the skip list.
#include "dwservices/reqcolumn/n_cst_dwsrv_reqcolumn.h"

#include "runtime/core/ascii.h"
#include "runtime/datapane/syntax/escape.h"

// Decides whether a column the user left empty should be written as NULL, and keeps the list of
// columns exempt from that rule. The list lives twice: is_skipcolumn holds the entries, and
// is_skip is the tab-delimited text built from them, which of_settonullifempty searches. Both
// registration methods therefore rebuild the text through of_updateskipstring after changing the
// array.
VR_DEFINE(zeb_n_cst_dwsrv_reqcolumn, zev_n_cst_dwsrv_reqcolumn, n_cst_dwsrv_reqcolumn)

namespace {

bool blankName(const vr::Nullable<std::string>& s) { return s.isNull() || s->find_first_not_of(' ') == std::string::npos; }

}  // namespace

zeb_n_cst_dwsrv_reqcolumn::Integer zeb_n_cst_dwsrv_reqcolumn::of_settonullifempty(const Long& al_row,
                                                                                  const String& as_colname,
                                                                                  const String& as_text)
{
    if (!as_text.isNull() && !as_text->empty()) return 0;
    const std::string ls_column = as_colname.valueOr(std::string());
    const std::string ls_skip = vr::lowerAscii(is_skip.valueOr(std::string()));
    // The tabs on both sides make this a whole-name match: with "\tsurname\t" on the list, a
    // search for "\tname\t" finds nothing. Both sides are lowercased, so case does not matter.
    if (ls_skip.find("\t" + vr::lowerAscii(ls_column) + "\t") != std::string::npos) return 0;
    // The name goes into a Describe request: anything but a plain name could ask for other attributes.
    if (!vr::dp::isIdentifier(ls_column) || !idw_requestor.isValid()) return 0;
    const std::string ls_required = vr::lowerAscii(idw_requestor->Describe(
        ls_column + ".Edit.Required " + ls_column + ".EditMask.Required " + ls_column + ".DDLB.Required " +
        ls_column + ".DDDW.Required "));
    // One "yes" among the answers is enough, whichever edit style gave it.
    if (ls_required.find("yes") == std::string::npos) return 0;
    const std::string ls_nilisnull = vr::lowerAscii(idw_requestor->Describe(
        ls_column + ".Edit.NilIsNull " + ls_column + ".DDLB.NilIsNull " + ls_column + ".DDDW.NilIsNull "));
    if (ls_nilisnull.find("yes") == std::string::npos) return 0;
    if (of_getitemany(al_row, as_colname).isNull()) return 3;
    return of_setitem(al_row, as_colname, String(vr::null));
}

// Entries "dept", "" and "name" give "\tdept\tname\t". An empty list gives a single tab, which no
// search text can match because that has two.
zeb_n_cst_dwsrv_reqcolumn::Integer zeb_n_cst_dwsrv_reqcolumn::of_updateskipstring(StringArray as_skipcolumn)
{
    std::string ls_skip = "\t";
    for (long i = 1; i <= as_skipcolumn.upperBound(); ++i) {
        const String& ls_entry = as_skipcolumn.at(i);
        if (blankName(ls_entry)) continue;
        ls_skip += *ls_entry + "\t";
    }
    is_skip = ls_skip;
    return 1;
}

zeb_n_cst_dwsrv_reqcolumn::Integer zeb_n_cst_dwsrv_reqcolumn::of_registerskipcolumn(const String& as_column)
{
    if (blankName(as_column)) return -1;
    is_skipcolumn[is_skipcolumn.upperBound() + 1] = as_column;
    return of_updateskipstring(is_skipcolumn);
}

zeb_n_cst_dwsrv_reqcolumn::Integer zeb_n_cst_dwsrv_reqcolumn::of_unregisterskipcolumn(const String& as_column)
{
    if (blankName(as_column)) return -1;
    const std::string ls_wanted = vr::lowerAscii(*as_column);
    for (long i = 1; i <= is_skipcolumn.upperBound(); ++i) {
        const String& ls_entry = is_skipcolumn.at(i);
        if (ls_entry.isNull() || vr::lowerAscii(*ls_entry) != ls_wanted) continue;
        // The slot is emptied, not removed, so the other entries keep their positions;
        // of_updateskipstring passes over it. Only the first match goes, so a name registered
        // twice stays skipped until it is unregistered again.
        is_skipcolumn.at(i) = std::string();
        of_updateskipstring(is_skipcolumn);
        return 1;
    }
    return -1;
}
