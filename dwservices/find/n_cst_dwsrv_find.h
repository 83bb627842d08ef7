// The find service of a DataPane control: it opens the Find and Replace dialogs with its find record, and
// answers their requests by searching one column for a text, one hit after another, selecting the found
// text, and replacing hits through the pane's edit control. The search text always travels as a quoted
// literal of the expression language (or, for number, date and time columns, as a literal made from the
// parsed value), so no text the user types can change what the expression does.
#pragma once

#include "dwservices/base/n_cst_dwsrv.h"
#include "dwservices/find/n_cst_findattrib.h"

class zeb_n_cst_dwsrv_find : public n_cst_dwsrv {
    VR_CLASS(zeb_n_cst_dwsrv_find, n_cst_dwsrv)
public:
    using FindRecord = vr::Ref<n_cst_findattrib>;

    // Requests of the dialogs, each with the dialog's copy of the record.
    VR_SCRIPT(Long, zeb_findnext, (const FindRecord& anv_findattrib));
    VR_SCRIPT(Long, zeb_replace, (const FindRecord& anv_findattrib));
    // The number of cells changed.
    VR_SCRIPT(Long, zeb_replaceall, (const FindRecord& anv_findattrib));
    VR_SCRIPT(void, zeb_finddlg, ());
    VR_SCRIPT(void, zeb_replacedlg, ());
    VR_FUNC(Integer, of_initialize, (const FindRecord& anv_findattrib));
    // A one-off search that keeps no state: the DataPane's Find answer, -1 for bad arguments.
    VR_FUNC(Long, of_find, (const String& as_column, const String& as_find, const Long& al_startrow,
                            const Long& al_endrow));

    // The service's own record, kept from one dialog to the next.
    n_cst_findattrib inv_findattrib;

protected:
    virtual Integer of_buildcolumnnames(const Boolean& ab_replacelist);
    virtual String of_buildfindexpression(const String& as_find, const String& as_column);
    virtual Boolean of_compareattrib(const n_cst_findattrib& anv_findattrib);
    virtual Boolean of_isongoingfind(const n_cst_findattrib& anv_findattrib);
    virtual Long of_find();
    virtual Integer of_selecttext(const String& as_colname, const Long& al_row, const Boolean& ab_matchcase,
                                  const String& as_find);
    virtual Integer of_findstartandendrows(Long& al_startrow, Long& al_endrow);
    virtual String of_getcolumneditstatus(const String& as_column, const Long& al_row);
    virtual Integer of_replace(const Long& al_row, const String& as_colname, const String& as_replacewith);

    String is_lastfindcolumn = std::string();
    Long il_lastfindrow = 0;
    String is_findexpression = std::string();
    Boolean ib_replaced = false;
    Boolean ib_ongoingfind = false;

private:
    // The look-in column of the service's record; NULL when the index is outside the list.
    String lookColumn() const;
    // Opens a dialog by class name with a copy of the service's record.
    void openDialog(const char* className);
    // Prepares the record for the Find or the Replace dialog (look-in list shown, whole word hidden) and
    // opens that dialog.
    void openSearchDialog(bool ab_replace);
    // Writes a cell's new value: through the edit control when it is the current cell (so the pane's
    // validation and item events run), else with SetItem. 1, or -1 refused (cell and edit unchanged).
    int writeCell(long row, const std::string& column, const vr::Value& value, const std::string& text);
};
VR_LAYER(zev_n_cst_dwsrv_find, zeb_n_cst_dwsrv_find);
VR_LAYER(n_cst_dwsrv_find, zev_n_cst_dwsrv_find);
