// The data-bound list view: binding, columns, the key, items, lookups, sort, label edit and view menu.
#include "controls/u_lv.h"

#include <algorithm>

#include "controls/control_support.h"
#include "dwservices/base/n_cst_dssrv.h"
#include "runtime/builtins/convert.h"
#include "runtime/builtins/number.h"
#include "runtime/builtins/text.h"
#include "runtime/db/transaction_source.h"

// Shows the rows of a privately held datastore as list-view items. Binding comes first: it loads
// the DataPane object, checks the column settings, adds a hidden key field and makes the label
// column the first list column. Populating then retrieves and rebuilds the items, each carrying
// its row's key text in Data. Later refreshes, deletes and label edits go from item to key to row,
// so they do not depend on item and row numbers agreeing. Changes stay in the datastore until an
// update is called.
VR_DEFINE(zeb_u_lv, zev_u_lv, u_lv)

namespace {

// Folds null into empty text, so the settings and names below need one test for "not given"
// instead of two.
std::string textOf(const vr::types::String& s) { return s.isNull() ? std::string() : s.value(); }

std::string lower(std::string s)
{
    // The character goes in as unsigned char because std::tolower is undefined for negative values
    // other than EOF, which a plain char above 127 can be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A name from the DataPane object used inside Modify text: letters, digits, '_', '$', '#', '%', '-'.
bool isIdentifier(const std::string& name)
{
    // The first character is held to a stricter rule than the rest: "a1" passes, while "1a" and an
    // empty name do not.
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c == '%' || c == '-';
    });
}

}  // namespace

zeb_u_lv::zeb_u_lv()
{
    setWidth(331);
    setHeight(269);
    setTabOrder(1);
    setBorderStyle(5);
    setProperty("largepicturewidth", int32_t{32});
    setProperty("largepictureheight", int32_t{32});
    setProperty("smallpicturewidth", int32_t{16});
    setProperty("smallpictureheight", int32_t{16});
    setProperty("largepicturemaskcolor", int32_t{553648127});
    setProperty("smallpicturemaskcolor", int32_t{553648127});
    setProperty("statepicturemaskcolor", int32_t{553648127});
    setTextColor(50331647);
    vr::controls::storeStandardFont(*this);
}

// ---------------------------------------------------------------------------------------- binding

zeb_u_lv::Integer zeb_u_lv::of_setdatasource(const String& as_datapane, const vr::Ref<vr::Transaction>& at_trans,
                                             const String& as_labelcolumn, const String& as_picturecolumn,
                                             const String& as_statecolumn, const String& as_overlaycolumn,
                                             const String& as_xposcolumn, const String& as_yposcolumn)
{
    if (!as_datapane.isNull() && as_datapane.value().empty()) return -3;
    // One datastore serves every binding of this control. Its base service must be switched on
    // here, because objectNames() lists nothing without it, and of_createkey() would then find no
    // key columns and fail.
    if (!ids_source) {
        ids_source = vr::create<n_ds>();
        ids_source->of_setbase(Boolean(true));
    }
    // The DataPane object has to be in place before the steps below: the column checks describe it
    // and of_createkey() adds a field to it.
    ids_source->setDataObject(textOf(as_datapane));
    if (vr::SetTransObject(*ids_source, at_trans) != 1) return -4;

    auto known = [this](const std::string& name) { return ids_source->Describe(name + ".Band") != "!"; };
    // Stores a setting and then tests it, so after a -2 the refused text is already in its field.
    // Blank means "not used" and passes. With numberForm a number such as "3" also passes, as a
    // fixed picture index for every row; the label and position settings must name a column.
    auto check = [&](const String& arg, std::string& into, bool numberForm) {
        into = textOf(arg);
        if (vr::Trim(into).empty()) return true;
        if (numberForm && vr::IsNumber(into)) return true;
        return known(into);
    };
    if (!check(as_labelcolumn, is_labelcolumn, false)) return -2;
    if (!check(as_picturecolumn, is_picturecolumn, true)) return -2;
    if (!check(as_statecolumn, is_statecolumn, true)) return -2;
    if (!check(as_overlaycolumn, is_overlaycolumn, true)) return -2;
    if (!check(as_xposcolumn, is_xposcolumn, false)) return -2;
    if (!check(as_yposcolumn, is_yposcolumn, false)) return -2;
    // The key is built before any column is added, so a DataPane object without usable key columns
    // is refused with -1 while the column list is still untouched.
    if (vr::isTrue(of_createkey() == -1)) return -1;
    is_columns.clear();
    // The label column goes in first to become entry 1 of is_columns. endlabeledit() relies on
    // this when it compares the edited text with part 1 of the item's label.
    of_addcolumn(String(is_labelcolumn));
    return 1;
}

// The shorter overloads all forward to the eight-argument one, which keeps the checks and their
// order in a single place.
zeb_u_lv::Integer zeb_u_lv::of_setdatasource(const String& a, const vr::Ref<vr::Transaction>& t, const String& l,
                                             const String& p, const String& s, const String& o)
{
    return of_setdatasource(a, t, l, p, s, o, String(""), String(""));
}

zeb_u_lv::Integer zeb_u_lv::of_setdatasource(const String& a, const vr::Ref<vr::Transaction>& t, const String& l,
                                             const String& p, const String& s)
{
    return of_setdatasource(a, t, l, p, s, String(""), String(""), String(""));
}

zeb_u_lv::Integer zeb_u_lv::of_setdatasource(const String& a, const vr::Ref<vr::Transaction>& t, const String& l,
                                             const String& p)
{
    return of_setdatasource(a, t, l, p, String(""), String(""), String(""), String(""));
}

zeb_u_lv::Integer zeb_u_lv::of_setdatasource(const String& a, const vr::Ref<vr::Transaction>& t, const String& l)
{
    return of_setdatasource(a, t, l, String(""), String(""), String(""), String(""), String(""));
}

zeb_u_lv::Integer zeb_u_lv::of_getdatasource(vr::Ref<n_ds>& ads_source)
{
    if (!ids_source) return -1;
    // The caller gets a reference to the control's own datastore, not a copy: changes made through
    // it affect this list view's rows, and destructor() destroys it with the control.
    ads_source = ids_source;
    return 1;
}

std::vector<std::string> zeb_u_lv::objectNames(bool ab_visibleonly)
{
    std::vector<std::string> names;
    // The list comes from the datastore's base service. If that service is absent or of another
    // type, the result is an empty list rather than an error.
    const vr::Ref<n_cst_dssrv> lnv_base = ids_source->inv_base.as<n_cst_dssrv>();
    if (!lnv_base) return names;
    n_cst_dssrv::StringArray ls_objects;
    const Integer count = lnv_base->of_getobjects(ls_objects, String("*"), String("*"), Boolean(ab_visibleonly));
    // The service fills a 1-based array and answers its count; a null or negative count leaves the
    // loop unentered.
    for (long k = 1; !count.isNull() && k <= count.value(); ++k) {
        const String& name = ls_objects.at(k);
        if (!name.isNull()) names.push_back(name.value());
    }
    return names;
}

zeb_u_lv::Integer zeb_u_lv::of_createkey()
{
    // Each key part is written as its length, "/", then its text, so that no two different sets of key
    // values give the same key text; a single key column is just its text.
    std::vector<std::string> keys;
    for (const std::string& name : objectNames(false)) {
        if (ids_source->Describe(name + ".key") == "yes") {
            // The name is pasted into the Modify text below, where a quote or space would change
            // the syntax, so one unsuitable key column fails the whole key.
            if (!isIdentifier(name)) return -1;
            keys.push_back(name);
        }
    }
    if (keys.empty()) return -1;
    std::string ls_expression;
    if (keys.size() == 1) {
        ls_expression = "String(" + keys[0] + ")";
    } else {
        // For key values 1 and 23 this gives "1/12/23"; for 12 and 3 it gives "2/121/3". Without
        // the lengths both would read "123" and two rows would share a key. The ~' pairs keep the
        // quotes around "/" from ending the quoted expression in the Modify text.
        for (const std::string& k : keys) {
            if (!ls_expression.empty()) ls_expression += " + ";
            ls_expression += "String(Len(String(" + k + "))) + ~'/~' + String(" + k + ")";
        }
    }
    // The field sits in the detail band so that it has a value for each row, and is invisible so
    // that of_addcolumns(), which asks for visible objects, does not offer it as a column. Modify
    // answers an empty text on success.
    const std::string ls_error = ids_source->Modify(
        "create compute(band=detail x='0' y='0' visible='0' height='0' width='0' name=zeb_lvi_key expression='" +
        ls_expression + "')");
    return int16_t(ls_error.empty() ? 1 : -1);
}

// ---------------------------------------------------------------------------------------- columns

zeb_u_lv::Integer zeb_u_lv::of_addcolumn(const String& as_columnname, const String& as_columnlabel,
                                         const vr::Alignment& aal_alignment, const Integer& ai_columnwidth)
{
    if (!ids_source) return -1;
    const std::string name = textOf(as_columnname);
    const int32_t width = ai_columnwidth.isNull() ? 0 : ai_columnwidth.value();
    // A column already shown is not added twice: its label, alignment and width are replaced and
    // its existing index is answered.
    for (long k = 1; k <= is_columns.upperBound(); ++k) {
        if (is_columns.at(k) == name) {
            SetColumn(static_cast<int32_t>(k), textOf(as_columnlabel), static_cast<int32_t>(aal_alignment), width);
            return int16_t(k);
        }
    }
    const std::string type = ids_source->Describe(name + ".coltype");
    if (type == "!") return -1;
    // is_columns, is_coltype and is_colformat run in parallel: entry k of each describes list-view
    // column k. Change them together, or cells will be read or formatted as another column's type.
    const long next = is_columns.upperBound() + 1;
    is_columns[next] = name;
    is_coltype[next] = type;
    const std::string format = ids_source->Describe(name + ".format");
    // Describe answers "?" when the property has no value; that must not be passed on as a format.
    is_colformat[next] = format == "?" ? std::string() : format;
    return int16_t(AddColumn(textOf(as_columnlabel), static_cast<int32_t>(aal_alignment), width));
}

// The overloads form a chain in which each looks up one missing detail and calls the next longer
// one: label, then alignment, then width. A width that is not numeric becomes 0.
zeb_u_lv::Integer zeb_u_lv::of_addcolumn(const String& as_columnname, const String& as_columnlabel,
                                         const vr::Alignment& aal_alignment)
{
    if (!ids_source) return -1;
    const std::string width = ids_source->Describe(textOf(as_columnname) + ".width");
    const int32_t li_width = vr::IsNumber(width) ? vr::Long(width) : 0;
    return of_addcolumn(as_columnname, as_columnlabel, aal_alignment, Integer(static_cast<int16_t>(li_width)));
}

zeb_u_lv::Integer zeb_u_lv::of_addcolumn(const String& as_columnname, const String& as_columnlabel)
{
    if (!ids_source) return -1;
    const std::string a = lower(ids_source->Describe(textOf(as_columnname) + ".alignment"));
    // Code "1" is right and "2" is centre; any other answer, including an error mark, falls back
    // to left.
    const vr::Alignment al = a == "1" ? vr::Alignment::Right : a == "2" ? vr::Alignment::Center : vr::Alignment::Left;
    return of_addcolumn(as_columnname, as_columnlabel, al);
}

zeb_u_lv::Integer zeb_u_lv::of_addcolumn(const String& as_columnname)
{
    if (!ids_source) return -1;
    // The heading is taken from the object named after the column with "_t" added, for example
    // "city_t" for "city". If there is none, the column is added with an empty label.
    std::string label = ids_source->Describe(textOf(as_columnname) + "_t.Text");
    if (label == "!") label.clear();
    return of_addcolumn(as_columnname, String(label));
}

// Adds the visible columns and computed fields in the DataPane object's order. The count includes
// those already shown, such as the label column, and a failure stops the loop but keeps the
// columns added before it.
zeb_u_lv::Integer zeb_u_lv::of_addcolumns()
{
    if (!ids_source) return -1;
    int16_t count = 0;
    for (const std::string& name : objectNames(true)) {
        const std::string type = lower(ids_source->Describe(name + ".Type"));
        if (type != "column" && type != "compute") continue;
        ++count;
        if (vr::isTrue(of_addcolumn(String(name)) < 0)) return -1;
    }
    return count;
}

// ---------------------------------------------------------------------------------------- database

zeb_u_lv::Integer zeb_u_lv::of_update() { return ids_source ? int16_t(ids_source->Update()) : int16_t(-1); }

zeb_u_lv::Integer zeb_u_lv::of_update(const Boolean& ab_accept)
{
    return ids_source ? int16_t(ids_source->Update(vr::isTrue(ab_accept))) : int16_t(-1);
}

zeb_u_lv::Integer zeb_u_lv::of_update(const Boolean& ab_accept, const Boolean& ab_resetflags)
{
    return ids_source ? int16_t(ids_source->Update(vr::isTrue(ab_accept), vr::isTrue(ab_resetflags))) : int16_t(-1);
}

zeb_u_lv::Integer zeb_u_lv::of_resetupdate() { return ids_source ? int16_t(ids_source->ResetUpdate()) : int16_t(-1); }

// ---------------------------------------------------------------------------------------- items

zeb_u_lv::String zeb_u_lv::of_formatdata(const String& as_columnname, const String& as_colformat,
                                         const String& as_coltype, const Long& al_row)
{
    const std::string column = textOf(as_columnname);
    const std::string format = textOf(as_colformat);
    // Seven characters drop the size from types like "decimal(2)" yet still tell "datetime" (cut
    // to "datetim") from "date". Types not matched below, such as "char(20)", are read as strings.
    const std::string type = lower(textOf(as_coltype)).substr(0, 7);
    const int32_t row = al_row.isNull() ? 0 : al_row.value();
    vr::Value value;
    if (type == "integer" || type == "long") {
        const auto n = ids_source->GetItemNumber(row, column);
        // Whole-number types are converted to an integer value first, so the format is applied to
        // an integer and not to a floating-point number.
        if (!n.isNull()) value = vr::Value(static_cast<int64_t>(n.value()));
    } else if (type == "double" || type == "number") {
        const auto n = ids_source->GetItemNumber(row, column);
        if (!n.isNull()) value = vr::Value(n.value());
    } else if (type == "decimal") {
        const auto n = ids_source->GetItemDecimal(row, column);
        if (!n.isNull()) value = vr::Value(n.value());
    } else if (type == "date") {
        const auto d = ids_source->GetItemDate(row, column);
        if (!d.isNull()) value = vr::Value(d.value());
    } else if (type == "time") {
        const auto t = ids_source->GetItemTime(row, column);
        if (!t.isNull()) value = vr::Value(t.value());
    } else if (type == "datetim") {
        const auto t = ids_source->GetItemDateTime(row, column);
        if (!t.isNull()) value = vr::Value(t.value());
    } else {
        const auto s = ids_source->GetItemString(row, column);
        if (!s.isNull()) value = vr::Value(s.value());
    }
    // A null cell stays null instead of being formatted; of_setattributes() turns it into empty
    // text.
    if (value.isNull()) return String();
    return vr::String(value, format);
}

int32_t zeb_u_lv::numberOf(const std::string& as_column, int32_t al_row)
{
    const auto n = ids_source->GetItemNumber(al_row, as_column);
    return n.isNull() ? 0 : static_cast<int32_t>(n.value());  // truncated toward zero
}

// Resolves a setting in four steps: blank gives 0, a number is the index itself, a char column
// holds a picture file name that is added through the given member function, and any other column
// holds the index as a number.
int32_t zeb_u_lv::pictureIndex(const std::string& as_setting, int32_t al_row,
                               int32_t (vr::ListView::*add)(const std::string&))
{
    if (vr::Trim(as_setting).empty()) return 0;
    if (vr::IsNumber(as_setting)) return vr::Long(as_setting);
    if (lower(ids_source->Describe(as_setting + ".coltype")).substr(0, 4) == "char") {
        const auto file = ids_source->GetItemString(al_row, as_setting);
        const std::string name = file.isNull() ? std::string() : file.value();
        const int32_t index = (this->*add)(name);
        // An item has one PictureIndex for both large and small pictures, so the file is added to
        // both lists to keep their positions in step. State pictures have no such partner list.
        if (add == &vr::ListView::AddLargePicture) AddSmallPicture(name);
        return index;
    }
    return numberOf(as_setting, al_row);
}

zeb_u_lv::Integer zeb_u_lv::of_setattributes(const Long& al_row, vr::ListViewItem& alvi_item)
{
    const int32_t row = al_row.isNull() ? 0 : al_row.value();
    alvi_item.PictureIndex = pictureIndex(is_picturecolumn, row, &vr::ListView::AddLargePicture);
    alvi_item.StatePictureIndex = pictureIndex(is_statecolumn, row, &vr::ListView::AddStatePicture);
    if (vr::Trim(is_overlaycolumn).empty()) {
        alvi_item.OverlayPictureIndex = 0;
    } else {
        const int32_t overlay = vr::IsNumber(is_overlaycolumn) ? vr::Long(is_overlaycolumn)
                                                               : numberOf(is_overlaycolumn, row);
        // The same number serves as picture and as overlay position: a setting of 3 calls
        // SetOverlayPicture(3, 3), and the item keeps what that call answers.
        alvi_item.OverlayPictureIndex = SetOverlayPicture(overlay, overlay);
    }
    alvi_item.ItemX = vr::Trim(is_xposcolumn).empty() ? 0 : numberOf(is_xposcolumn, row);
    alvi_item.ItemY = vr::Trim(is_yposcolumn).empty() ? 0 : numberOf(is_yposcolumn, row);
    std::string label;
    // The cells of one row become a single label with tabs between columns: "Ann", "5" and "2.50"
    // give "Ann", tab, "5", tab, "2.50".
    for (long k = 1; k <= is_columns.upperBound(); ++k) {
        const std::string cell = textOf(of_formatdata(String(is_columns.at(k)), String(k <= is_colformat.upperBound() ? is_colformat.at(k) : ""),
                                                      String(k <= is_coltype.upperBound() ? is_coltype.at(k) : ""), Long(row)));
        if (vr::Trim(label).empty()) label = cell;
        else label += "\t" + cell;
    }
    alvi_item.Label = label;
    // The item remembers the row's key, not its number, because row numbers shift when a row is
    // deleted. The lookups from item to row and back depend on this value.
    alvi_item.Data = vr::Value(keyOfRow(row));
    return 1;
}

std::string zeb_u_lv::keyOfRow(int32_t al_row)
{
    // Rows count from 1, so the 0 that of_setattributes() uses for a null row gives an empty key
    // here instead of reaching the datastore.
    if (!ids_source || al_row < 1 || al_row > ids_source->RowCount()) return std::string();
    const auto key = ids_source->pane().evaluate("zeb_lvi_key", al_row);
    return key ? *key : std::string();
}

int32_t zeb_u_lv::rowOfKey(const std::string& as_key)
{
    // Compared as values: the key text is never made part of an expression.
    const int32_t rows = ids_source->RowCount();
    // Keys are evaluated afresh on each search, so there is no index to maintain after deletes or
    // edits; the price is a pass over the rows for every lookup.
    for (int32_t row = 1; row <= rows; ++row) {
        if (keyOfRow(row) == as_key) return row;
    }
    return 0;
}

zeb_u_lv::Long zeb_u_lv::of_populate(const vr::Array<vr::Value>& aa_args)
{
    if (!ids_source) return -1;
    std::vector<vr::Value> args(20);
    // Retrieve gets exactly 20 values. Arguments move from a 1-based array to a 0-based vector:
    // with three given, slots 0 to 2 are filled and the other 17 stay null. Anything past the
    // twentieth is ignored.
    for (long i = 1; i <= 20 && i <= aa_args.upperBound(); ++i) args[static_cast<size_t>(i - 1)] = aa_args.at(i);
    ids_source->Retrieve(args);  // a failed retrieve leaves the rows the store then holds
    return of_refresh();
}

zeb_u_lv::Long zeb_u_lv::of_populate() { return of_populate(vr::Array<vr::Value>::bounded(20)); }

zeb_u_lv::Long zeb_u_lv::of_refresh()
{
    if (!ids_source) return -1;
    // The items are thrown away and rebuilt in row order, so item indexes held by callers are out
    // of date afterwards. If a row cannot be added the answer is -1 and the items before it
    // remain.
    DeleteItems();
    const int32_t rows = ids_source->RowCount();
    for (int32_t row = 1; row <= rows; ++row) {
        if (vr::isTrue(of_additem(Long(row)) == -1)) return -1;
    }
    return rows;
}

zeb_u_lv::Long zeb_u_lv::of_additem(const Long& al_row)
{
    if (!ids_source) return -1;
    vr::ListViewItem lvi_item;
    // The of_setattributes() in this class answers 1 on every path; the test is there for a
    // descendant that overrides it to refuse a row.
    if (vr::isTrue(of_setattributes(al_row, lvi_item) == -1)) return -1;
    const int32_t index = AddItem(lvi_item);
    if (index == -1) return -1;
    // This mark only rises, even when items are deleted. It is an upper limit for the search in
    // of_getitemforrow(), which skips indexes that GetItem() does not answer with 1.
    il_lasthandle = std::max(il_lasthandle, index);
    return index;
}

zeb_u_lv::Integer zeb_u_lv::of_getdatarow(const Long& al_item, vr::Ref<n_ds>& ads_source, Long& al_row)
{
    vr::ListViewItem lvi_item;
    if (!ids_source || al_item.isNull() || GetItem(al_item.value(), lvi_item) == -1) return -1;
    // The source is handed over before the row is searched, so on -1 it may already be set; al_row
    // is written only on success.
    ads_source = ids_source;
    const int32_t row = rowOfKey(lvi_item.Data.toString());
    if (row < 1) return -1;
    al_row = row;
    return 1;
}

zeb_u_lv::Long zeb_u_lv::of_getitemforrow(const Long& al_row)
{
    const std::string key = al_row.isNull() ? std::string() : keyOfRow(al_row.value());
    // Two kinds of "no" are kept apart: -1 when the row itself has no usable key, and 0 when the
    // key is good but no item carries it.
    if (key.empty()) return -1;
    for (int32_t index = 1; index <= il_lasthandle; ++index) {
        vr::ListViewItem lvi_item;
        if (GetItem(index, lvi_item) == 1 && lvi_item.Data.toString() == key) return index;
    }
    return 0;
}

zeb_u_lv::Integer zeb_u_lv::of_deleteitem(const Long& al_item)
{
    vr::ListViewItem lvi_item;
    if (!ids_source || al_item.isNull() || GetItem(al_item.value(), lvi_item) == -1) return -1;
    // The row must be found while the item still exists, since the item's Data holds the key.
    // After row 2 of 3 is deleted the old row 3 becomes row 2, and its item still finds it by key.
    const int32_t row = rowOfKey(lvi_item.Data.toString());
    if (row < 1) return -1;
    ids_source->DeleteRow(row);  // to the delete buffer: the next update deletes it in the database
    return int16_t(DeleteItem(al_item.value()));
}

zeb_u_lv::Integer zeb_u_lv::of_refreshitem(const Long& al_item, const Long& al_row)
{
    vr::ListViewItem lvi_item;
    if (!ids_source || al_item.isNull() || GetItem(al_item.value(), lvi_item) == -1) return -1;
    // The attributes are written over the item as read back, so whatever of_setattributes() does
    // not set is kept. Data is set again too, which ties the item to al_row from now on.
    if (vr::isTrue(of_setattributes(al_row, lvi_item) == -1)) return -1;
    return int16_t(SetItem(al_item.value(), lvi_item));
}

zeb_u_lv::Integer zeb_u_lv::of_refreshitem(const Long& al_item)
{
    vr::Ref<n_ds> lds_source;
    Long ll_row = 0;
    // The row is found by the key text stored in the item. Once a key value in the row has
    // changed, that text no longer matches it, and the two-argument form with an explicit row is
    // needed to link them again.
    if (vr::isTrue(of_getdatarow(al_item, lds_source, ll_row) == -1)) return -1;
    return of_refreshitem(al_item, ll_row);
}

zeb_u_lv::Integer zeb_u_lv::of_refreshitemforrow(const Long& al_row)
{
    const Long ll_item = of_getitemforrow(al_row);
    if (vr::isTrue(ll_item == -1)) return -1;
    return of_refreshitem(ll_item, al_row);
}

// ---------------------------------------------------------------------------------------- events

zeb_u_lv::long_t zeb_u_lv::columnclick(const Integer& column)
{
    const int16_t col = column.isNull() ? int16_t{0} : column.value();
    // Clicking columns 2, 2 and 3 in turn sorts ascending, descending, ascending: a new column
    // starts ascending and a repeat click flips. Sorting moves the items while the datastore rows
    // stay where they are.
    if (col != ii_currentsortcol) {
        ie_currentsort = vr::GrSortType::Ascending;
        ii_currentsortcol = col;
    } else {
        ie_currentsort = ie_currentsort == vr::GrSortType::Ascending ? vr::GrSortType::Descending : vr::GrSortType::Ascending;
    }
    Sort(ie_currentsort, col);
    return vr::defaultAnswer();
}

zeb_u_lv::Integer zeb_u_lv::of_getcurrentsort(Integer& ai_column, vr::GrSortType& agrs_type)
{
    // Before the first sort the two output arguments are left as the caller passed them.
    if (ii_currentsortcol == 0) return 0;
    ai_column = ii_currentsortcol;
    agrs_type = ie_currentsort;
    return 1;
}

zeb_u_lv::long_t zeb_u_lv::rightclicked(const Integer& index)
{
    // Kept for rbuttonup(), which takes a value above 0 to mean an item was clicked and then shows
    // no view menu.
    il_rightclicked = index.isNull() ? 0 : index.value();
    return vr::defaultAnswer();
}

zeb_u_lv::long_t zeb_u_lv::endlabeledit(const Integer& index, const String& newlabel)
{
    vr::ListViewItem lvi_item;
    if (index.isNull() || GetItem(index.value(), lvi_item) == -1) return vr::defaultAnswer();
    // The user edits the first part of the label: the label column's text.
    if (textOf(newlabel) == vr::ListView::columnText(lvi_item.Label, 1)) return vr::defaultAnswer();
    vr::Ref<n_ds> lds_source;
    Long ll_row = 0;
    // The text goes into the datastore row only, so a later update has to save it. If the item's
    // row cannot be found, nothing is written and the default answer is given.
    if (vr::isTrue(of_getdatarow(Long(index.value()), lds_source, ll_row) != -1)) {
        // A label the column refuses is refused on the screen too, so the item never shows what the row lacks.
        if (lds_source->SetItem(ll_row.value(), is_labelcolumn, vr::Value(textOf(newlabel))) != 1) return 1;
    }
    return vr::defaultAnswer();
}

zeb_u_lv::long_t zeb_u_lv::rbuttonup(const ULong&, const Integer&, const Integer&)
{
    if ((!ib_rmbmenu.isNull() && !ib_rmbmenu.value()) || il_rightclicked > 0) return 1;
    vr::Ref<vr::Window> lw_parent;
    of_getparentwindow(lw_parent);
    if (!lw_parent) return 1;
    const vr::Ref<vr::Window> lw_reference = vr::controls::popupReferenceWindow(lw_parent);
    // The menu is created at the first use and kept until destructor(). Because it is reused, the
    // texts, visibility and ticks below must be set again at each opening.
    if (!im_view) {
        im_view = vr::create<m_view>();
        im_view->of_setparent(self());
    }
    vr::Ref<vr::Menu> lm_arrange = im_view->findItemDeep("m_arrangeicons");
    const auto& items = lm_arrange->items();
    std::string label;
    int32_t alignment = 0, width = 0;
    int32_t k = 1;
    for (; GetColumn(k, label, alignment, width) == 1; ++k) {
        // Column k uses menu item k - 1, and there are ten places, so m_arrangeicons must keep at
        // least ten items. With 3 columns the loop ends at k = 4 and the next one hides places 4
        // to 10; with 12 it hides none.
        if (k > 10) continue;
        auto item = items[static_cast<size_t>(k - 1)].lock();
        item->setText("by " + label);
        item->setMicroHelp("Sorts items by " + label);
        item->setItemVisible(true);
    }
    // Columns the list view no longer has are not offered.
    for (int32_t gone = k; gone <= 10; ++gone) items[static_cast<size_t>(gone - 1)]->setItemVisible(false);
    vr::Ref<vr::Menu> lm_auto = im_view->findItemDeep("m_autoarrange");
    // The entry is enabled in views 0 and 2 alone; in the others its tick is cleared whatever
    // autoArrange() says.
    if (view() == 0 || view() == 2) {
        lm_auto->setItemEnabled(true);
        lm_auto->setChecked(autoArrange());
    } else {
        lm_auto->setItemEnabled(false);
        lm_auto->setChecked(false);
    }
    // The hook runs after the standard set-up, so its changes to the menu are not overwritten. It
    // receives im_view by reference and could clear it, which is why the menu is locked and tested
    // afterwards.
    zeb_prermbmenu(im_view);
    if (auto menu = im_view.lock()) {
        if (auto w = lw_reference.lock()) menu->findItem("m_viewitem")->PopMenu(w->PointerX() + 5, w->PointerY() + 10);
    }
    return 1;
}

int32_t zeb_u_lv::destructor()
{
    // The datastore and the menu were created by this control, and each exists only if it was
    // needed, hence the tests.
    if (ids_source) vr::destroy(ids_source);
    if (im_view) vr::destroy(im_view);
    return vr::defaultAnswer();
}

zeb_u_lv::long_t zeb_u_lv::getfocus()
{
    // The parent window is searched for only when micro help is on, since nothing else here uses
    // it.
    if (vr::controls::microHelpOn()) {
        vr::Ref<vr::Window> lw_parent;
        of_getparentwindow(lw_parent);
        vr::controls::notifyWindowOfFocus(*this, lw_parent);
    }
    return vr::defaultAnswer();
}

zeb_u_lv::Integer zeb_u_lv::of_getparentwindow(vr::Ref<vr::Window>& aw_parent)
{
    aw_parent = vr::controls::findParentWindow(*this);
    return int16_t(aw_parent ? 1 : -1);
}
