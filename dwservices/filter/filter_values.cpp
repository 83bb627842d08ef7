// Typed literals, the expression test and the value lists of the filter dialogs.
#include "dwservices/filter/filter_values.h"

#include "data/n_tr.h"
#include "dwcontrol/u_dw.h"
#include "runtime/builtins/calendar.h"
#include "runtime/builtins/number.h"
#include "runtime/core/ascii.h"
#include "runtime/core/number_text.h"
#include "runtime/datapane/datastore.h"
#include "runtime/datapane/expr/expression_literal.h"
#include "runtime/datapane/syntax/escape.h"

namespace filtervalues {

std::optional<std::string> literal(const std::string& colType, const std::string& text)
{
    const std::string type = vr::lowerAscii(colType);
    auto starts = [&](const char* p) { return type.rfind(p, 0) == 0; };
    if (starts("char") || starts("varchar") || starts("string") || type.empty() || type == "!" || type == "?")
        return vr::dp::quoteExpressionString(text);
    if (starts("datetime") || starts("timestamp")) {
        const auto blank = text.find(' ');
        const std::string date = text.substr(0, blank);
        const std::string time = blank == std::string::npos ? std::string("00:00:00") : text.substr(blank + 1);
        if (!vr::IsDate(date) || !vr::IsTime(time)) return std::nullopt;
        return vr::dp::expressionLiteral(vr::Value(vr::ToDateTime(vr::ToDate(date), vr::ToTime(time))));
    }
    if (starts("date")) {
        if (!vr::IsDate(text)) return std::nullopt;
        return vr::dp::expressionLiteral(vr::Value(vr::ToDate(text)));
    }
    if (starts("time")) {
        if (!vr::IsTime(text)) return std::nullopt;
        return vr::dp::expressionLiteral(vr::Value(vr::ToTime(text)));
    }
    // The number types: only a number (C locale) that a double holds, written in the engine's own form.
    if (!vr::IsNumber(text)) return std::nullopt;
    const double value = vr::numtext::read(text);
    if (!std::isfinite(value)) return std::nullopt;
    return vr::dp::expressionLiteral(vr::Value(value));
}

int verify(vr::DataPaneControl& served, const std::string& expression)
{
    if (expression.empty()) return 1;
    vr::DataStore probe;
    // A pane built from syntax at run time has no object name: its own definition is tested then.
    if (probe.copyDefinitionOf(served) != 1) return -1;
    if (probe.SetFilter(expression) != 1) return -1;
    // The person's expression may not name a column hidden from them; it fails as an invalid one does, so
    // the message does not tell that such a column exists.
    return served.pane().checkTyped(expression, vr::dp::DataPane::TypedUse::Filter) == 1 ? 1 : -1;
}

bool distinctValues(vr::DataPaneControl& served, const std::string& column, std::vector<std::string>& values)
{
    values.clear();
    auto* pane = dynamic_cast<zeb_u_dw*>(&served);
    if (!pane || column.empty()) return false;
    vr::Ref<zeb_n_tr> tr = pane->itr_object.as<zeb_n_tr>();
    if (!tr.isValid() || !isTrue(tr->of_isconnected())) return false;
    const std::string db = served.Describe(column + ".DbName");
    const auto dot = db.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == db.size()) return false;
    const std::string table = db.substr(0, dot), name = db.substr(dot + 1);
    if (!vr::dp::isIdentifier(table) || !vr::dp::isIdentifier(name)) return false;
    vr::Array<vr::types::String> fetched;
    tr->of_distinctvalues(table, name, fetched);
    for (long i = 1; i <= fetched.upperBound(); ++i)
        if (!fetched.at(i).isNull()) values.push_back(*fetched.at(i));
    return true;
}

}  // namespace filtervalues
