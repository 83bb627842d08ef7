// zeb_u_dw's printing: the print dialog on the DataPane's print attributes (zeb_printdlg) and printing
// after it (zeb_print), of the whole DataPane or of its selected rows only.
#include "dwcontrol/u_dw.h"
#include "foundation/n_cst_conversion.h"
#include "runtime/builtins/builtins.h"
#include "runtime/ui/platform_dialogs.h"
#include "services/f_setplatform.h"

namespace {

// The print attributes the work copy of the selected rows prints with, in the order they are copied.
const char* const kPrintAttributes[] = {
    "datapane.print.collate",        "datapane.print.color",          "datapane.print.columns",
    "datapane.print.columns.width",  "datapane.print.copies",         "datapane.print.documentname",
    "datapane.print.duplex",         "datapane.print.filename",       "datapane.print.margin.bottom",
    "datapane.print.margin.left",    "datapane.print.margin.right",   "datapane.print.margin.top",
    "datapane.print.orientation",    "datapane.print.page.range",     "datapane.print.page.rangeinclude",
    "datapane.print.paper.size",     "datapane.print.paper.source",   "datapane.print.prompt",
    "datapane.print.quality",        "datapane.print.scale"};

std::string textOf(const vr::Value& v)
{
    return v.isNull() ? std::string() : v.toString();
}

}  // namespace

zeb_u_dw::integer_t zeb_u_dw::zeb_printdlg(s_printdlgattrib& astr_printdlg)
{
    astr_printdlg.b_allpages = true;
    std::string ls_copies = textOf(ObjectGet("datapane.print.copies"));
    if (!ls_copies.empty() && !vr::IsNumber(ls_copies)) ls_copies = "1";
    // 32-bit: a copies count above 32767 is kept, not wrapped.
    astr_printdlg.l_copies = vr::Long(ls_copies);
    n_cst_conversion lnv_conversion;
    astr_printdlg.b_collate = isTrue(lnv_conversion.of_boolean(String(textOf(ObjectGet("datapane.print.collate")))));
    astr_printdlg.l_frompage = 1;
    astr_printdlg.l_minpage = 1;
    const std::string ls_pages = Describe("evaluate ('PageCount()', 1)");
    if (!ls_pages.empty() && vr::IsNumber(ls_pages)) {
        astr_printdlg.l_maxpage = vr::Long(ls_pages);
        astr_printdlg.l_topage = astr_printdlg.l_maxpage;
    }
    if (GetSelectedRow(0) == 0) astr_printdlg.b_disableselection = true;
    zeb_preprintdlg(astr_printdlg);

    vr::Ref<n_cst_platform> lnv_platform;
    f_setplatform(lnv_platform, true);
    vr::Ref<vr::Window> lw_parent;
    of_getparentwindow(lw_parent);
    const int32_t rc = lnv_platform.checked()->of_printdlg(astr_printdlg, lw_parent);
    f_setplatform(lnv_platform, false);
    if (rc <= 0) return int16_t(rc);

    // What the choices replace, put back when the user does not complete the output-file dialog: a later
    // print must not print only the pages or the selection of a print that never happened.
    const std::string previousRange = textOf(ObjectGet("datapane.print.page.range"));
    const std::string previousFile = textOf(ObjectGet("datapane.print.filename"));
    if (astr_printdlg.b_allpages) {
        ObjectSet("datapane.print.page.range", vr::Value(std::string()));
    } else if (astr_printdlg.b_pagenums) {
        ObjectSet("datapane.print.page.range",
                  vr::Value(std::to_string(astr_printdlg.l_frompage) + "-" + std::to_string(astr_printdlg.l_topage)));
    } else if (astr_printdlg.b_selection) {
        ObjectSet("datapane.print.page.range", vr::Value(std::string("selection")));
    }
    ObjectSet("datapane.print.collate", vr::Value(astr_printdlg.b_collate));
    ObjectSet("datapane.print.copies", vr::Value(astr_printdlg.l_copies));
    if (astr_printdlg.b_printtofile) {
        // Printing to a file writes PDF.
        std::string ls_path = "Output", ls_file;
        if (vr::GetFileSaveName("Print to File", ls_path, ls_file, "pdf", "PDF Files,*.pdf,All Files,*.*") < 1) {
            ObjectSet("datapane.print.page.range", vr::Value(previousRange));
            ObjectSet("datapane.print.filename", vr::Value(previousFile));
            return -1;
        }
        ObjectSet("datapane.print.filename", vr::Value(ls_path));
    }
    return int16_t(rc);
}

// The rows selected, ascending: through the row-selection service, switched on for the count when it is
// off.
static std::vector<int32_t> selectedRows(zeb_u_dw& dw)
{
    std::vector<int32_t> rows;
    const bool wasOn = dw.inv_rowselect.isValid();
    if (!wasOn) dw.of_setrowselect(true);
    if (auto service = dw.inv_rowselect.lock()) {
        n_cst_dwsrv_rowselection::LongArray list;
        const vr::types::Long count = service->of_selectedcount(list);
        if (!wasOn) dw.of_setrowselect(false);
        if (count.isNull() || *count <= 0) return rows;
        for (long i = 1; i <= list.upperBound(); ++i)
            if (const vr::types::Long& row = list.at(i); !row.isNull()) rows.push_back(*row);
    }
    return rows;
}

zeb_u_dw::integer_t zeb_u_dw::zeb_print()
{
    const std::string rangeBefore = textOf(ObjectGet("datapane.print.page.range"));
    const std::string fileBefore = textOf(ObjectGet("datapane.print.filename"));
    s_printdlgattrib lstr_printdlg;
    int16_t rc = zeb_printdlg(lstr_printdlg);
    if (rc < 0) return rc;

    vr::Ref<vr::DataPaneControl> lds_work;
    if (textOf(ObjectGet("datapane.print.page.range")) == "selection") {
        const std::vector<int32_t> rows = selectedRows(*this);
        if (!rows.empty()) {
            // The work copy is a DataPane control that is never shown: it prints as the control does, and
            // hides what the control hides from the person.
            lds_work = vr::create<vr::DataPaneControl>();
            auto work = lds_work.checked();
            bool failed = work->copyDefinitionOf(*this) != 1 || work->Reset() != 1;
            for (size_t i = 0; !failed && i < rows.size(); ++i)
                failed = RowsCopy(rows[i], rows[i], vr::dp::Buffer::Primary, *work, 2147483647, vr::dp::Buffer::Primary) < 0;
            // Each attribute is set as a value, never spliced into syntax: a file name with blanks or quotes
            // stays one value. The copy prints all its rows: it holds only the selected ones.
            for (const char* attribute : kPrintAttributes) {
                if (failed) break;
                std::string value = Describe(attribute);
                if (value == "!") continue;
                if (std::string_view(attribute) == "datapane.print.page.range") value.clear();
                failed = !work->ObjectSet(attribute, vr::Value(value)).empty();
            }
            if (failed) {
                vr::destroy(lds_work);
                ObjectSet("datapane.print.page.range", vr::Value(rangeBefore));
                ObjectSet("datapane.print.filename", vr::Value(fileBefore));
                return -1;
            }
        }
    }
    if (auto work = lds_work.lock()) {
        rc = int16_t(work->Print(true));
        vr::destroy(lds_work);
    } else {
        rc = int16_t(Print(true));
    }
    ObjectSet("datapane.print.filename", vr::Value(std::string()));
    ObjectSet("datapane.print.page.range", vr::Value(std::string()));
    return rc;
}
