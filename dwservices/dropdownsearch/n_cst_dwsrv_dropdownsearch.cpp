// The drop-down search service: registering drop-down columns, arming on focus, completing on each change.
#include "dwservices/dropdownsearch/n_cst_dwsrv_dropdownsearch.h"

#include "runtime/builtins/number.h"
#include "runtime/builtins/text.h"
#include "runtime/datapane/syntax/escape.h"

// Completes typed text from a list of registrations, istr_columns, which the add functions fill
// and of_removecolumn shrinks. A focus change looks the column up there and, when it is found,
// arms the search by recording its index, counted from 1, and the text already in the edit. An
// edit change then compares the typed text with the remembered one, looks for the first value with
// that prefix and writes it back. A column must be registered before it gets the focus, because an
// edit change does nothing while the search is unarmed.
VR_DEFINE(zeb_n_cst_dwsrv_dropdownsearch, zev_n_cst_dwsrv_dropdownsearch, n_cst_dwsrv_dropdownsearch)

namespace {

// Null, "" and a run of spaces all count as blank: find_first_not_of answers npos for the last
// two.
bool blankName(const vr::Nullable<std::string>& s) { return s.isNull() || s->find_first_not_of(' ') == std::string::npos; }

}  // namespace

// Index 0 means no registration, since indexes count from 1; zeb_editchanged tests both the flag
// and the index.
void zeb_n_cst_dwsrv_dropdownsearch::disarm()
{
    ib_performsearch = false;
    ii_currentindex = int16_t(0);
    is_textprev = std::string();
}

int16_t zeb_n_cst_dwsrv_dropdownsearch::addNamed(const std::string& column)
{
    const std::string style = idw_requestor->Describe(column + ".Edit.Style");
    if (style == "ddlb") {
        // The child stays empty for a ddlb: its values are read from the pane itself at search
        // time.
        istr_columns.push_back({column, std::string("ddlb"), {}});
        return 1;
    }
    if (style != "dddw") return 0;
    const std::string display = idw_requestor->Describe(column + ".dddw.displaycolumn");
    if (display == "!") return -1;
    vr::Ref<vr::DataPaneChild> child;
    if (idw_requestor->GetChild(column, child) != 1 || !child) return -1;
    // Pos counts from 1 and gives 0 when nothing is found, so char(30) passes and long does not.
    // The search applies Left and Lower to this column, which need text.
    if (vr::Pos(child->Describe(display + ".coltype"), "char") < 1) return 0;
    istr_columns.push_back({column, std::string("dddw"), child});
    return 1;
}

zeb_n_cst_dwsrv_dropdownsearch::Integer zeb_n_cst_dwsrv_dropdownsearch::of_addcolumn()
{
    if (!idw_requestor) return -1;
    const int16_t count = vr::Integer(idw_requestor->ObjectGet("DataPane.Column.Count").toString());
    for (int16_t n = 1; n <= count; ++n) {
        // The pane answers to "#1", "#2" and so on; the name is fetched because registrations are
        // looked up by name.
        const std::string number = "#" + std::to_string(n);
        const std::string style = idw_requestor->Describe(number + ".Edit.Style");
        const std::string name = idw_requestor->Describe(number + ".Name");
        if (style == "!" || name == "!") return -1;
        // A result of 0 just passes over the column. On -1 the walk stops, and the entries already
        // added stay in the list.
        if (addNamed(name) < 0) return -1;
    }
    return static_cast<int16_t>(istr_columns.size());
}

zeb_n_cst_dwsrv_dropdownsearch::Integer zeb_n_cst_dwsrv_dropdownsearch::of_addcolumn(const String& as_column)
{
    if (blankName(as_column) || !idw_requestor) return -1;
    return addNamed(*as_column);
}

zeb_n_cst_dwsrv_dropdownsearch::Integer zeb_n_cst_dwsrv_dropdownsearch::of_getcolumn(StringArray& as_columns)
{
    as_columns.clear();
    long k = 0;
    for (const os_columns& c : istr_columns) as_columns[++k] = c.s_columnname;
    return static_cast<int16_t>(istr_columns.size());
}

// Returns the vector position plus one, which leaves 0 free for "not found". The comparison is
// exact, letter case included, and the first of several equal names wins.
zeb_n_cst_dwsrv_dropdownsearch::Integer zeb_n_cst_dwsrv_dropdownsearch::of_searchitem(const String& as_column)
{
    if (blankName(as_column)) return -1;
    for (size_t i = 0; i < istr_columns.size(); ++i)
        if (isTrue(istr_columns[i].s_columnname == *as_column)) return static_cast<int16_t>(i + 1);
    return 0;
}

zeb_n_cst_dwsrv_dropdownsearch::Integer zeb_n_cst_dwsrv_dropdownsearch::of_deleteitem(const Integer& ai_index)
{
    if (ai_index.isNull() || *ai_index < 1 || *ai_index > static_cast<long>(istr_columns.size())) return -1;
    // Later entries move down by one: after entry 2 of three is erased, the former entry 3 answers
    // to index 2.
    istr_columns.erase(istr_columns.begin() + (*ai_index - 1));
    return 1;
}

zeb_n_cst_dwsrv_dropdownsearch::Integer zeb_n_cst_dwsrv_dropdownsearch::of_removecolumn(const String& as_column)
{
    const Integer index = of_searchitem(as_column);
    // A blank name (-1) and an unknown one (0) both end here as 0.
    if (!isTrue(index > int16_t(0))) return 0;
    const Integer rc = of_deleteitem(index);
    // The armed index may now name another registration or none: the search waits for the next focus.
    if (isTrue(rc == int16_t(1))) disarm();
    return rc;
}

void zeb_n_cst_dwsrv_dropdownsearch::zeb_itemfocuschanged(Long& /*al_row*/, vr::Ref<vr::DwObject>& adwo_object)
{
    // Disarming comes first so that the early returns below leave the search off instead of
    // keeping the previous column's index.
    disarm();
    if (!adwo_object || !idw_requestor) return;
    const std::string name = adwo_object->Name();
    const std::string style = idw_requestor->Describe(name + ".Edit.Style");
    if (style != "dddw" && style != "ddlb") return;
    const Integer index = of_searchitem(name);
    if (!isTrue(index >= int16_t(1))) return;
    ib_performsearch = true;
    ii_currentindex = index;
    // The text present at focus is the baseline: with "Ann" in the edit, going back to "An" is
    // shorter and counts as a deletion.
    is_textprev = idw_requestor->GetText();
    os_columns& entry = istr_columns[static_cast<size_t>(*index - 1)];
    // An entry whose child reference is empty gets it fetched again here; zeb_editchanged gives up
    // without one.
    if (isTrue(entry.s_editstyle == std::string("dddw")) && !entry.dwc_object) {
        vr::Ref<vr::DataPaneChild> child;
        if (idw_requestor->GetChild(name, child) == 1) entry.dwc_object = child;
    }
}

void zeb_n_cst_dwsrv_dropdownsearch::zeb_editchanged(Long& /*al_row*/, vr::Ref<vr::DwObject>& adwo_obj, String& as_data)
{
    if (!adwo_obj || !idw_requestor) return;
    // The range test protects the subtraction and the vector access further down.
    if (!isTrue(ib_performsearch) || ii_currentindex.isNull() || *ii_currentindex < 1
        || *ii_currentindex > static_cast<long>(istr_columns.size()))
        return;
    const std::string typed = as_data.isNull() ? std::string() : *as_data;
    const size_t n = typed.size();
    const std::string previous = is_textprev.isNull() ? std::string() : *is_textprev;
    // A shorter text, or the same text in other letter case, is a deletion: nothing is searched.
    if (n < previous.size() || vr::Lower(typed) == vr::Lower(previous)) {
        is_textprev = std::string();
        return;
    }
    // The baseline is what was typed, not the completion. After "An" is completed to "Anna",
    // deleting the selected "na" leaves "An", which equals the baseline and is not completed
    // again.
    is_textprev = typed;
    const os_columns& entry = istr_columns[static_cast<size_t>(*ii_currentindex - 1)];
    const std::string column = adwo_obj->Name();
    std::string found;
    bool match = false;
    if (isTrue(entry.s_editstyle == std::string("dddw"))) {
        const std::string display = idw_requestor->Describe(column + ".dddw.displaycolumn");
        vr::Ref<vr::DataPaneChild> child = entry.dwc_object;
        if (!child || !vr::dp::isIdentifier(display)) return;
        // The typed text is a quoted literal: an apostrophe in it is searched for, never read as syntax.
        const std::string expression = "Lower (Left (" + display + ", " + std::to_string(n) + ")) = "
                                       + vr::dp::quoteExpressionString(vr::Lower(typed));
        const int32_t rows = child->RowCount();
        // Find is skipped for an empty child, where there is no row range to search.
        const int32_t row = rows > 0 ? child->Find(expression, 1, rows) : 0;
        if (row >= 1) {
            found = child->GetItemString(row, display).valueOr("");
            match = true;
        }
    } else {
        const std::string lowered = vr::Lower(typed);
        for (long index = 1;; ++index) {
            const std::string item = idw_requestor->pane().getValue(column, index);
            // An empty answer marks the end of the value list.
            if (item.empty()) break;
            if (vr::Lower(item.substr(0, n)) == lowered) {
                // The part before the tab is the shown text; without a tab, find gives npos and
                // the whole item is taken.
                found = item.substr(0, item.find('\t'));
                match = true;
                break;
            }
        }
    }
    if (!match) return;
    idw_requestor->SetText(found);
    const auto length = static_cast<int32_t>(found.size());
    // With "Anna" typed in full the caret goes to position 5 and nothing is selected; with "An"
    // typed the selection starts at position 3, so the next key replaces the proposed rest.
    if (static_cast<int32_t>(n) == length) idw_requestor->SelectText(length + 1, 0);
    else idw_requestor->SelectText(static_cast<int32_t>(n) + 1, length);
}
