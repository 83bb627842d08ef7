// The staff and their notes as the save tests' sheets show them: the DataPane definitions on tables of the
// test's naming, the notes linked as a detail of the staff, where a row's name stands in a pane, and a name
// typed over as a person does it.
#pragma once

#include <gtest/gtest.h>

#include <Qt>

#include <cstdint>
#include <string>
#include <vector>

#include "dwcontrol/u_dw.h"
#include "dwservices/linkage/n_cst_dwsrv_linkage.h"
#include "runtime/db/transaction.h"
#include "runtime/ui/ui_testing.h"

namespace scannertest::staffsheets {

// The staff's ids and names in `table`.
inline std::string staffSyntax(const std::string& table)
{
    return "release 5; datapane(units=0 processing=1 color=16777215)\n"
           "header(height=72) detail(height=72)\n"
           "table(column=(type=long name=id dbname=\"" + table + ".id\" key=yes update=yes)\n"
           " column=(type=char(30) name=name dbname=\"" + table + ".name\" update=yes)\n"
           " retrieve=\"SELECT id, name FROM " + table + " ORDER BY id\" update=\"" + table +
           "\" updatewhere=0 updatekeyinplace=no)\n"
           "text(name=id_t band=header text=\"Id\" x=9 y=4 width=200 height=64)\n"
           "text(name=name_t band=header text=\"Full Name\" x=220 y=4 width=600 height=64)\n"
           "column(name=id band=detail id=1 x=9 y=4 width=200 height=64 tabsequence=0)\n"
           "column(name=name band=detail id=2 x=220 y=4 width=600 height=64 tabsequence=10)\n";
}

// The notes on the staff in `table`: linked as a detail, they show those of the staff member current in the
// master.
inline std::string notesSyntax(const std::string& table)
{
    return "release 5; datapane(units=0 processing=1 color=16777215)\n"
           "header(height=72) detail(height=72)\n"
           "table(column=(type=long name=id dbname=\"" + table + ".id\" key=yes update=yes)\n"
           " column=(type=long name=staff_id dbname=\"" + table + ".staff_id\" update=yes)\n"
           " column=(type=char(30) name=name dbname=\"" + table + ".name\" update=yes)\n"
           " retrieve=\"SELECT id, staff_id, name FROM " + table + " ORDER BY id\" update=\"" + table +
           "\" updatewhere=0 updatekeyinplace=no)\n"
           "text(name=id_t band=header text=\"Note\" x=9 y=4 width=200 height=64)\n"
           "text(name=name_t band=header text=\"Text\" x=220 y=4 width=600 height=64)\n"
           "column(name=id band=detail id=1 x=9 y=4 width=200 height=64 tabsequence=0)\n"
           "column(name=name band=detail id=3 x=220 y=4 width=600 height=64 tabsequence=10)\n";
}

// The staff table `table` made anew with its first rows: Moss, Tate and Lund.
inline std::vector<std::string> staffRows(const std::string& table)
{
    return {"CREATE TABLE " + table + " (id integer PRIMARY KEY, name varchar(30))",
            "INSERT INTO " + table + " VALUES (1, 'Moss'), (2, 'Tate'), (3, 'Lund')"};
}

// The notes table `table` made anew with its first rows: two notes on Moss, one on Tate.
inline std::vector<std::string> notesRows(const std::string& table)
{
    return {"CREATE TABLE " + table + " (id integer PRIMARY KEY, staff_id integer, name varchar(30))",
            "INSERT INTO " + table + " VALUES (1, 1, 'Early'), (2, 2, 'Late'), (3, 1, 'Kind')"};
}

// The linkage service of a framework DataPane, null while none is switched on.
inline vr::Ref<n_cst_dwsrv_linkage> linkageOf(const vr::Ref<u_dw>& dw) { return dw->inv_linkage.as<n_cst_dwsrv_linkage>(); }

// The staff pane on `staffTable` and the notes pane on `notesTable` linked as its detail by the staff's id,
// and the tree retrieved through `tr` from its root: the notes pane shows Moss's notes.
inline void linkNotesToStaff(const vr::Ref<u_dw>& staff, const vr::Ref<u_dw>& notes, const std::string& staffTable,
                             const std::string& notesTable, const vr::Ref<vr::Transaction>& tr)
{
    ASSERT_EQ(staff->Create(staffSyntax(staffTable)), 1);
    ASSERT_EQ(notes->Create(notesSyntax(notesTable)), 1);
    ASSERT_EQ(*staff->of_setlinkage(true), 1);
    ASSERT_EQ(*notes->of_setlinkage(true), 1);
    ASSERT_EQ(*linkageOf(notes)->of_linkto(staff), 1);
    ASSERT_EQ(*linkageOf(notes)->of_setarguments(std::string("id"), std::string("staff_id")), 1);
    ASSERT_EQ(*linkageOf(staff)->of_settransobject(tr), 1);
    ASSERT_EQ(*linkageOf(staff)->of_retrieve(), 1);
    vr::uitest::settle();
    ASSERT_EQ(staff->RowCount(), 3);
    ASSERT_EQ(notes->RowCount(), 2) << "Moss's notes";
}

// Where a row's name is in a pane (units): the first row and the second.
constexpr int32_t kNameX = 400, kRow1Y = 108, kRow2Y = 180;
// Where row `row` of a pane stands, halfway down its line of 72 units.
constexpr int32_t rowY(int32_t row) { return 72 * row + 36; }

// The close question while the rights close the window's save.
inline const char* const kSaveClosedWords = "You may not save changes in this window.\r\n\r\nClose without saving changes?";

// What a save says while the rights close the save of another window, named by its title, that shows rows
// the save writes; and the close question then.
inline std::string saveClosedElsewhere(const std::string& window)
{
    return "You may not save changes in this window because the window \"" + window + "\", which shows these rows, may not save changes.";
}
inline std::string saveClosedElsewhereWords(const std::string& window)
{
    return saveClosedElsewhere(window) + "\r\n\r\nClose without saving changes?";
}

// A click on the name of the row at `y` (row y / 72) of the pane of the window `w`, Ctrl+A, `text` typed over
// it, and Tab: a change pending.
inline void typeNameIn(vr::Window& w, u_dw& pane, int32_t y, const std::string& text)
{
    ASSERT_TRUE(vr::uitest::click(pane, kNameX, y));
    ASSERT_TRUE(vr::uitest::pressKey(w, Qt::Key_A, Qt::ControlModifier));
    ASSERT_TRUE(vr::uitest::typeText(pane, text));
    ASSERT_TRUE(vr::uitest::pressKey(w, Qt::Key_Tab));
    vr::uitest::settle();
    ASSERT_EQ(pane.GetItemString(y / 72, "name").valueOr(""), text);
}

// The same in the sheet's pane dw_1.
template <class Sheet>
void typeName(Sheet& w, int32_t y, const std::string& text)
{
    typeNameIn(w, *w.dw_1, y, text);
}

}  // namespace scannertest::staffsheets
