// The filter service: the dialog request, setting, applying and reading the filter, its settings and the
// record a framework dialog is handed.
#include "dwservices/filter/n_cst_dwsrv_filter.h"

#include "dwservices/sort/n_cst_returnattrib.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/ui/window.h"

// Sets and applies a filter as two separate steps: of_setfilter stores the expression, and
// of_filter makes the rows follow it. zeb_filterdlg chains them, passing null so that a dialog
// chosen by ii_style supplies the expression. For the framework dialogs of_buildfilterattrib fills
// a record that travels with the open call, and the answer comes back through the global message
// object.
VR_DEFINE(zeb_n_cst_dwsrv_filter, zev_n_cst_dwsrv_filter, n_cst_dwsrv_filter)

zeb_n_cst_dwsrv_filter::Integer zeb_n_cst_dwsrv_filter::zeb_filterdlg()
{
    if (!idw_requestor) return -1;
    const Integer rc = of_setfilter(vr::null);
    // Zero, a negative code or null ends the request here, so a cancelled dialog leaves the rows
    // as they are.
    if (!isTrue(rc > int16_t(0))) return rc;
    return of_filter();
}

zeb_n_cst_dwsrv_filter::Integer zeb_n_cst_dwsrv_filter::of_setfilter(const String& as_format)
{
    if (!idw_requestor) return -1;
    // Only null asks for a dialog; "" is an ordinary value and goes straight to SetFilter.
    if (!as_format.isNull()) return int16_t(idw_requestor->SetFilter(as_format));
    // A null style becomes -1, which matches none of the styles and ends in the -1 below.
    const int16_t style = ii_style.isNull() ? int16_t(-1) : *ii_style;
    if (style == 0) {
        const int32_t rc = idw_requestor->SetFilter(vr::null);
        // A -1 from the engine's dialog is reported as 0, the same code as a framework dialog that
        // closes without an answer.
        return int16_t(rc == -1 ? 0 : rc);
    }
    if (style != 1 && style != 2) return -1;

    vr::Ref<n_cst_filterattrib> record = vr::create<n_cst_filterattrib>();
    if (!isTrue(of_buildfilterattrib(*record.checked()) == int16_t(1))) {
        vr::destroy(record);
        return -1;
    }
    // The dialog needs the served control itself to test expressions and to read values.
    record->idw_dw = idw_requestor;
    auto& message = vr::globals().message;
    // A stale answer of an earlier exchange must never be read as this dialog's.
    if (message) message->PowerObjectParm.reset();
    vr::Ref<vr::Window> dialog;
    const int opened = vr::OpenWithParm(dialog, vr::Value(vr::Ref<vr::Object>(record)),
                                        style == 1 ? "w_filterextended" : "w_filtersimple");
    // The extended dialog works on its own copy of the record, so the record can go as soon as the
    // open call returns.
    vr::destroy(record);
    vr::Ref<n_cst_returnattrib> answer = message ? message->PowerObjectParm.as<n_cst_returnattrib>() : vr::Ref<n_cst_returnattrib>();
    if (opened != 1 || !answer.isValid()) {
        if (answer.isValid()) vr::destroy(answer);
        // Here -1 means the window did not open, and 0 that it opened but left no answer.
        return opened != 1 ? int16_t(-1) : int16_t(0);
    }
    // Copied by value, so the answer object can be destroyed before its fields are read.
    const n_cst_returnattrib lnv_return = *answer.checked();
    vr::destroy(answer);
    // No null test is needed: a valid answer can only have come from message.
    message->PowerObjectParm.reset();
    if (lnv_return.ii_rc.isNull() || *lnv_return.ii_rc != 1) return lnv_return.ii_rc;
    // Tested again because the control may have gone while the dialog was open.
    if (!idw_requestor) return -1;
    return int16_t(idw_requestor->SetFilter(lnv_return.is_rs.valueOr(std::string())));
}

zeb_n_cst_dwsrv_filter::Integer zeb_n_cst_dwsrv_filter::of_filter()
{
    if (!idw_requestor) return -1;
    // The key has to be taken before Filter runs, as it is what currentRowMoved compares with
    // afterwards.
    const std::optional<vr::dp::PaneData::RowKey> before = currentRowKey();
    const int32_t rc = idw_requestor->Filter();
    // The current row may have changed: services that follow it refresh.
    currentRowMoved(before);
    if (!idw_requestor) return -1;
    // The event is triggered whatever code Filter returned.
    idw_requestor->TriggerEvent("zeb_rowchanged");
    return int16_t(rc);
}

zeb_n_cst_dwsrv_filter::String zeb_n_cst_dwsrv_filter::of_getfilter()
{
    if (!idw_requestor) return std::string();
    std::string filter = idw_requestor->Describe("DataPane.Table.Filter");
    // Describe answers "?" when no filter is set; callers get "" instead.
    if (filter == "?") filter.clear();
    return filter;
}

zeb_n_cst_dwsrv_filter::Integer zeb_n_cst_dwsrv_filter::of_setvisibleonly(const Boolean& ab_visible)
{
    if (!idw_requestor || ab_visible.isNull()) return -1;
    ib_visibleonly = ab_visible;
    return 1;
}

zeb_n_cst_dwsrv_filter::Integer zeb_n_cst_dwsrv_filter::of_setexclude(const StringArray& as_excludecols)
{
    if (!idw_requestor) return -1;
    is_excludecolumns = as_excludecols;
    return 1;
}

zeb_n_cst_dwsrv_filter::Integer zeb_n_cst_dwsrv_filter::of_getexclude(StringArray& as_excludecols)
{
    if (!idw_requestor) return -1;
    as_excludecols = is_excludecolumns;
    return 1;
}

zeb_n_cst_dwsrv_filter::Integer zeb_n_cst_dwsrv_filter::of_setstyle(const Integer& ai_style)
{
    // A refused value leaves the previous style in force.
    if (!idw_requestor || ai_style.isNull() || *ai_style < 0 || *ai_style > 2) return -1;
    ii_style = ai_style;
    return 1;
}

// Fills three arrays that run in parallel: position i means the same field in is_columns,
// is_colnamedisplay and is_dbnames. Hidden and excluded fields are therefore blanked in place and
// not removed, which would shift the later ones.
zeb_n_cst_dwsrv_filter::Integer zeb_n_cst_dwsrv_filter::of_buildfilterattrib(n_cst_filterattrib& anv_filterattrib)
{
    if (!idw_requestor) return -1;
    anv_filterattrib.is_filter = of_getfilter();
    StringArray columns, computes;
    of_getobjects(columns, std::string("column"), std::string("*"), ib_visibleonly);
    of_getobjects(computes, std::string("compute"), std::string("*"), ib_visibleonly);
    // upperBound is read anew on each pass, so this appends: after three columns, two computed
    // fields land at positions 4 and 5.
    for (long i = 1; i <= computes.upperBound(); ++i) columns[columns.upperBound() + 1] = computes.at(i);
    // Hidden columns listed at the program's wish are those of the design; a column hidden from the person
    // (the rights) is never offered.
    for (long i = 1; i <= columns.upperBound(); ++i)
        if (!columns.at(i).isNull() && idw_requestor->pane().hiddenFromPerson(*columns.at(i))) columns[i] = std::string();
    const long n = columns.upperBound();
    StringArray shown, dbnames;
    shown.resize(n);
    dbnames.resize(n);
    for (long e = 1; e <= is_excludecolumns.upperBound(); ++e) {
        const String& name = is_excludecolumns.at(e);
        for (long i = 1; i <= n; ++i)
            if (!name.isNull() && !columns.at(i).isNull() && *columns.at(i) == *name) {
                columns[i] = std::string();
                shown[i] = std::string();
            }
    }
    // A field without a usable database name falls back to its own name.
    auto dbName = [this](const std::string& column) {
        if (column.empty()) return std::string();
        const std::string db = idw_requestor->Describe(column + ".DbName");
        return db.empty() || db == "!" ? column : db;
    };
    const Integer source = of_getcolumnnamesource();
    for (long i = 1; i <= n; ++i) {
        const std::string column = columns.at(i).valueOr(std::string());
        dbnames[i] = dbName(column);
        if (source.isNull()) continue;
        switch (*source) {
        case 0: shown[i] = column; break;
        case 1: shown[i] = dbName(column); break;
        // A blanked column must not reach of_getheadername; its shown name stays "".
        case 2: shown[i] = column.empty() ? String(std::string()) : of_getheadername(column); break;
        default: break;
        }
    }
    anv_filterattrib.is_columns = columns;
    anv_filterattrib.is_colnamedisplay = shown;
    anv_filterattrib.is_dbnames = dbnames;
    return 1;
}
