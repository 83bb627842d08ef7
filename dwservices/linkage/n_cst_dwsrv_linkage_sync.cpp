// The linkage service keeping details in step with their master's current row: by filter (the detail
// keeps its rows and shows those of the master row), by retrieval (the master row's values are the
// detail's retrieval arguments) or by scrolling (the detail moves to the first matching row). Also the
// retrieval and the emptying of a whole subtree.
#include <string>
#include <vector>

#include "dwservices/linkage/linkage_support.h"
#include "dwservices/linkage/n_cst_dwsrv_linkage.h"
#include "runtime/datapane/expr/expression_literal.h"
#include "runtime/datapane/syntax/escape.h"

using linkage::isBlank;
using linkage::number;

namespace {

// What the filter style sets when the master row gives nothing to match: no row satisfies it.
constexpr const char* kNoRows = "1 = 2";
// The retrieval arguments a DataPane can declare.
constexpr long kMaxArguments = 20;

// A row inserted since the last retrieval or save, edited or not.
bool isNewRow(vr::DataPaneControl& dw, int32_t row)
{
    const int32_t status = dw.GetItemStatus(row, std::string());
    return status == 2 || status == 3;
}

}  // namespace

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::zeb_rowfocuschanged(const Long& /*al_row*/)
{
    auto ldw_self = requestor();
    if (!ldw_self) return -1;
    const int32_t ll_row = ldw_self->GetRow();
    if (idw_details.upperBound() == 0) return 1;
    Integer li_answer = int16_t(0);
    for (long i = 1; i <= idw_details.upperBound(); ++i) {
        const vr::Ref<u_dw> ldw_detail = idw_details.at(i);
        if (!ldw_detail.isValid()) continue;
        auto lnv_detail = serviceOf(ldw_detail);
        if (!lnv_detail) return -1;
        // A master row that is not in the database yet has no details there: the subtree is emptied.
        if (isTrue(ii_collinkuse == int16_t(2)) && (ll_row < 1 || isNewRow(*ldw_self, ll_row))) {
            li_answer = lnv_detail->of_reset();
            continue;
        }
        li_answer = lnv_detail->of_refresh(ll_row);
        if (isTrue(li_answer < int16_t(0))) {
            const int32_t ll_prior = il_priorrow.isNull() ? 0 : *il_priorrow;
            ldw_self->ScrollToRow(ll_prior);
            ldw_self->SetRow(ll_prior);
            return li_answer;
        }
        if (isTrue(li_answer == int16_t(1))) {
            il_priorrow = ldw_self->GetRow();
            li_answer = lnv_detail->zeb_rowfocuschanged(ldw_detail->GetRow());
        }
    }
    return li_answer;
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::zeb_deleterow(const Long& /*al_row*/)
{
    auto ldw_self = requestor();
    if (!ldw_self) return -1;
    return zeb_rowfocuschanged(ldw_self->GetRow());
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_refresh(const Long& al_row)
{
    if (isTrue(of_isroot())) return -1;
    vr::Ref<u_dw> ldw_root;
    if (!isTrue(of_findroot(ldw_root) == int16_t(1))) return -1;
    if (!serviceOf(ldw_root)) return -1;
    const Integer li_style = of_getusecollinks();
    if (isTrue(li_style == int16_t(1))) return of_filterdetails(al_row);
    if (isTrue(li_style == int16_t(2))) return of_retrievedetails(al_row);
    if (isTrue(li_style == int16_t(3))) return of_scrolldetails(al_row);
    return -1;
}

zeb_n_cst_dwsrv_linkage::String zeb_n_cst_dwsrv_linkage::of_getvalue(const Long& al_row, const String& as_column)
{
    if (al_row.isNull() || *al_row < 1 || isBlank(as_column)) return std::string();
    if (!idw_master.isValid() || *al_row > idw_master->RowCount()) return std::string();
    auto lnv_master = serviceOf(idw_master);
    if (!lnv_master) return std::string();
    // A literal of the value's own type, quoted and escaped by the expression language's rules, so that a
    // quote in the data or a display format cannot change what the expression means.
    const std::optional<std::string> ls_literal = vr::dp::expressionLiteral(lnv_master->of_getitemany(al_row, as_column));
    return ls_literal ? *ls_literal : std::string();
}

std::optional<std::string> zeb_n_cst_dwsrv_linkage::matchExpression(const Long& al_row, const char* as_join)
{
    std::string ls_expression;
    for (long i = 1; i <= inv_linkargs.is_mastercolarg.upperBound(); ++i) {
        const String ls_value = of_getvalue(al_row, inv_linkargs.is_mastercolarg.at(i));
        if (isBlank(ls_value)) continue;
        const String& ls_column = inv_linkargs.is_detailcolarg.at(i);
        if (ls_column.isNull() || !vr::dp::isIdentifier(*ls_column)) return std::nullopt;
        if (!ls_expression.empty()) ls_expression += as_join;
        ls_expression += *ls_column + " = " + *ls_value;
    }
    return ls_expression;
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_filterdetails(const Long& al_row)
{
    if (isTrue(of_isroot())) return -1;
    auto ldw_self = requestor();
    if (!ldw_self) return -1;
    std::string ls_filter;
    if (!al_row.isNull() && *al_row >= 1) {
        const std::optional<std::string> ls_terms = matchExpression(al_row, " AND ");
        if (!ls_terms) return -1;
        ls_filter = *ls_terms;
    }
    if (ls_filter.empty()) ls_filter = kNoRows;
    if (isTrue(is_filterexp == ls_filter) && ls_filter != kNoRows) return 0;
    // Recorded only once the DataPane took it: a refused expression is tried again next time instead of
    // leaving the detail on the previous master row's filter.
    if (ldw_self->SetFilter(ls_filter) != 1) {
        is_filterexp = std::string();
        return -1;
    }
    is_filterexp = ls_filter;
    const std::optional<vr::dp::PaneData::RowKey> before = currentRowKey();
    const int32_t ll_rc = ldw_self->Filter();
    currentRowMoved(before);
    if (!requestor()) return -1;
    ldw_self->zeb_rowchanged();
    return static_cast<int16_t>(ll_rc);
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_retrievedetails(const Long& al_row)
{
    if (isTrue(of_isroot())) return -1;
    auto lnv_master = serviceOf(idw_master);
    auto ldw_self = requestor();
    if (!lnv_master || !ldw_self) return -1;
    if (al_row.isNull() || *al_row < 1) return -1;
    if (isNewRow(*idw_master, *al_row)) return 1;
    const long ll_pairs = inv_linkargs.is_mastercolarg.upperBound();
    // More pairs than retrieval arguments would drop keys without a word: refused.
    if (ll_pairs > kMaxArguments) return -1;
    std::vector<vr::Value> la_arguments(kMaxArguments);
    bool lb_perform = false;
    for (long i = 1; i <= ll_pairs; ++i) {
        // Typed values, bound by the retrieval as parameters.
        la_arguments[static_cast<size_t>(i - 1)] = lnv_master->of_getitemany(al_row, inv_linkargs.is_mastercolarg.at(i));
        if (ldw_self->RowCount() == 0) {
            lb_perform = true;
            continue;
        }
        const vr::Value lv_detail = of_getitemany(Long(1), inv_linkargs.is_detailcolarg.at(i));
        if (!isTrue(la_arguments[static_cast<size_t>(i - 1)].equals(lv_detail))) lb_perform = true;
    }
    if (!lb_perform) return 0;
    const std::optional<vr::dp::PaneData::RowKey> before = currentRowKey();
    const int32_t ll_rc = ldw_self->Retrieve(la_arguments);
    if (ll_rc < 0) return static_cast<int16_t>(ll_rc);
    currentRowMoved(before);
    if (!requestor()) return -1;
    ldw_self->zeb_rowchanged();
    return 1;
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_scrolldetails(const Long& al_row)
{
    if (al_row.isNull() || *al_row < 1) return -1;
    if (isTrue(of_isroot())) return -1;
    auto ldw_self = requestor();
    if (!ldw_self) return -1;
    const std::optional<std::string> ls_expression = matchExpression(al_row, " And ");
    if (!ls_expression || ls_expression->empty()) return 0;
    const int32_t ll_found = ldw_self->Find(*ls_expression, 1, ldw_self->RowCount());
    if (ll_found < 1) return 0;
    const std::string ls_top = ldw_self->Describe("DataPane.FirstRowOnPage");
    long ll_top = 0;
    try {
        ll_top = std::stol(ls_top);
    } catch (...) {
        ll_top = 0;
    }
    const std::optional<vr::dp::PaneData::RowKey> before = currentRowKey();
    if (ll_top != ll_found) ldw_self->ScrollToRow(ll_found);
    // The match becomes current even when it is already the first row shown: otherwise the current row
    // would stay on another master row's detail, and the details below would follow that one.
    if (ldw_self->GetRow() != ll_found) ldw_self->SetRow(ll_found);
    currentRowMoved(before);
    return 1;
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_retrieve()
{
    auto ldw_self = requestor();
    if (!ldw_self) return -1;
    const vr::Nullable<int64_t> ll_hook = number(ldw_self->Dynamic("zeb_retrieve"));
    if (!ll_hook.isNull() && *ll_hook == -1) return -1;
    if (isTrue(ii_collinkuse == int16_t(1)) && idw_master.isValid() && serviceOf(idw_master))
        of_filterdetails(idw_master->GetRow());
    for (long i = 1; i <= idw_details.upperBound(); ++i) {
        const vr::Ref<u_dw> ldw_detail = idw_details.at(i);
        if (!ldw_detail.isValid()) continue;
        auto lnv_detail = serviceOf(ldw_detail);
        if (!lnv_detail) return -1;
        const Integer li_rc = lnv_detail->of_retrieve();
        if (!isTrue(li_rc == int16_t(1))) return li_rc;
    }
    return 1;
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_reset()
{
    auto ldw_self = requestor();
    if (!ldw_self || ldw_self->Reset() != 1) return -1;
    for (long i = 1; i <= idw_details.upperBound(); ++i) {
        const vr::Ref<u_dw> ldw_detail = idw_details.at(i);
        if (!ldw_detail.isValid()) continue;
        auto lnv_detail = serviceOf(ldw_detail);
        if (!lnv_detail) return -1;
        const Integer li_rc = lnv_detail->of_reset();
        if (!isTrue(li_rc == int16_t(1))) return li_rc;
    }
    return 1;
}
