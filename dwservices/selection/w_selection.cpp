// The list-selection dialog's controls, the building, filling and sizing of its list, and the record it
// hands back.
#include "dwservices/selection/w_selection.h"

#include "data/builtin_datapanes.h"
#include "dwservices/base/pane_extent.h"
#include "dwservices/selection/selection_row.h"
#include "runtime/core/ascii.h"
#include "runtime/core/event_loop.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"

// The dialog works on its own copy of the request, inv_selectionattrib, from opening to closing.
// onCreated makes the controls; open then copies the request out of the message object, builds the
// list, fills it and fits the window to it. OK and Cancel set the return values in the record and
// close through closeWithRecord, which the close event also calls, so the caller gets a record
// whichever way the window goes.
VR_DEFINE(zeb_w_selection, zev_w_selection, w_selection)

namespace {

// The list's look when it is made from a SELECT: white, display-only columns without a focus rectangle,
// 8-point headers and columns, a report without header margins.
const char* kPresentation =
    "DataPane (color=16777215) "
    "Column (background.mode=1 border=0 color=0 edit.displayonly='yes' edit.focusrectangle='no' "
    "font.face='MS Sans Serif' font.height='-8' font.weight=400 font.family=2 font.pitch=2 font.charset=0) "
    "Text (alignment=0 border=0 color=0 background.mode=1 "
    "font.face='MS Sans Serif' font.height='-8' font.weight=400 font.family=2 font.pitch=2 font.charset=0) "
    "Style (Header_Bottom_Margin=0 Header_Top_Margin=0 Report='yes')";

}  // namespace

zeb_w_selection::zeb_w_selection()
{
    setClassDefault("x", 264);
    setClassDefault("y", 413);
    setClassDefault("width", 837);
    setClassDefault("height", 837);
}

void zeb_w_selection::onCreated()
{
    Super::onCreated();
    setTitle(std::string("Open"));
    dw_1 = addControl<u_dw>("dw_1");
    dw_1->Move(43, 36);
    dw_1->Resize(729, 551);
    dw_1->setTabOrder(20);
    dw_1->on("clicked", *this, &zeb_w_selection::dw_1_clicked);
    // zeb_default reads the chosen values through the row-selection service, so it has to be
    // switched on here.
    dw_1->of_setrowselect(true);
    dw_1->setRmbMenu(false);
    cb_ok = addControl<u_cb>("cb_ok");
    cb_ok->setText("OK");
    cb_ok->Move(43, 628);
    cb_ok->Resize(352, 92);
    cb_ok->setTabOrder(30);
    // Stays disabled until dw_1_clicked finds a selected row.
    cb_ok->setEnabled(false);
    cb_ok->setDefaultButton(true);
    cb_ok->on("clicked", *this, &zeb_w_selection::cb_ok_clicked);
    cb_cancel = addControl<u_cb>("cb_cancel");
    cb_cancel->setText("Cancel");
    cb_cancel->Move(420, 628);
    cb_cancel->Resize(352, 92);
    cb_cancel->setTabOrder(10);
    cb_cancel->setCancelButton(true);
    cb_cancel->on("clicked", *this, &zeb_w_selection::cb_cancel_clicked);
}

// Chooses by the first seven characters in lower case: "release" is source text, "select" in the
// first six is a query, and the rest, null included, is set as an object name. "SELECT id FROM t"
// gives "select " and so takes the second way.
void zeb_w_selection::buildList()
{
    const std::string dataobject = inv_selectionattrib.is_dataobject.valueOr("");
    const std::string head = vr::lowerAscii(dataobject.substr(0, 7));
    const bool connected = inv_selectionattrib.itr_object.isValid() && isTrue(inv_selectionattrib.itr_object->of_isconnected());
    if (!inv_selectionattrib.is_dataobject.isNull() && head == "release") {
        std::string error;
        dw_1->Create(dataobject, error);
    } else if (!inv_selectionattrib.is_dataobject.isNull() && head.substr(0, 6) == "select") {
        // Without a connection no list is made; open then counts no columns and skips the
        // retrieval.
        if (connected) {
            // The transaction accepts exactly one read-only SELECT; anything else gives no source.
            std::string error;
            const std::string source = inv_selectionattrib.itr_object->SyntaxFromSQL(dataobject, kPresentation, error);
            // The sort on the first column, ascending, is set only once the list exists.
            if (!source.empty() && dw_1->Create(source, error) == 1) dw_1->SetSort(std::string("#1 A"));
        }
    } else {
        // Has to come before the name is set, so that built-in objects can be found by it.
        vr::data::ensureBuiltinDataPanes();
        dw_1->setDataObject(dataobject);
    }
}

zeb_w_selection::long_t zeb_w_selection::open()
{
    Super::open();
    vr::SetPointer(vr::Pointer::HourGlass);
    ib_disableclosequery = true;
    vr::Ref<n_cst_selectionattrib> request;
    // The message slot is reused for the answer, so the request is copied into the window's own
    // record at once.
    if (vr::globals().message.isValid()) request = vr::globals().message->PowerObjectParm.as<n_cst_selectionattrib>();
    // Opened without a request the list stays empty and only Cancel is offered.
    if (request.isValid()) inv_selectionattrib = *request.checked();
    setTitle(inv_selectionattrib.is_title.valueOr(""));
    buildList();
    dw_1->of_setbase(true);
    // Protects the columns whatever the list was built from. It must follow buildList, since it
    // acts on the columns that exist at that moment.
    dw_1->inv_base->of_modify(std::string("protect"), std::string("1"), std::string("column"), std::string("*"), true);

    vr::Ref<n_tr>& tr = inv_selectionattrib.itr_object;
    // Text that is not a number counts as 0, so a failed build reads as a list without columns.
    const long columns = std::atol(dw_1->Describe("DataPane.Column.Count").c_str());
    // A list that could not be made has nothing to retrieve: it stays empty without a database error.
    if (tr.isValid() && columns > 0) {
        dw_1->of_settransobject(vr::Ref<vr::Transaction>(tr));
        std::vector<vr::Value> arguments;
        // Twenty arguments are passed each time; places beyond the end of the array are filled
        // with unset values.
        for (long i = 1; i <= 20; ++i)
            arguments.push_back(i <= inv_selectionattrib.ia_argument.upperBound() ? inv_selectionattrib.ia_argument[i] : vr::Value());
        dw_1->Retrieve(arguments);
    } else if (!tr.isValid() && inv_selectionattrib.ipo_data.upperBound() > 0) {
        for (long i = 1; i <= inv_selectionattrib.ipo_data.upperBound(); ++i) {
            vr::Ref<vr::Object> element = inv_selectionattrib.ipo_data[i];
            auto* row = dynamic_cast<selection_row*>(element.get());
            // An element that is empty or does not give its values as a selection_row is left out,
            // and the rows after it still load.
            if (!row) continue;
            const std::vector<vr::Value> values = row->selectionValues();
            const int32_t r = dw_1->InsertRow(0);
            if (r < 1) break;
            // Columns count from 1 and the vector from 0, so column #2 takes values[1]. Three
            // values in a list of five columns fill the first three; surplus values are ignored.
            for (long c = 1; c <= columns && c <= static_cast<long>(values.size()); ++c)
                dw_1->SetItem(r, dw_1->Describe("#" + std::to_string(c) + ".name"), values[static_cast<size_t>(c - 1)]);
        }
        // The inserted rows are for display, so their update status is cleared and they do not
        // count as changes.
        dw_1->ResetUpdate();
    }

    if (dw_1->RowCount() > 0) {
        // The controls are registered before the dialog is fitted, so that the resize service
        // knows them when the window changes size. The lower limits, 729 by 551, equal the size
        // onCreated gives the list.
        of_setresize(true);
        inv_resize->of_register(dw_1, std::string("ScaleToRight&Bottom"));
        inv_resize->of_register(cb_ok, std::string("FixedToRight&Bottom"));
        inv_resize->of_register(cb_cancel, std::string("FixedToRight&Bottom"));
        pane_extent::fitDialogToList(*this, *dw_1, dw_1->inv_base->of_getwidth().valueOr(0),
                                     dw_1->inv_base->of_getheight().valueOr(0),
                                     {*ii_dwminwidth, *ii_dwmaxwidth, *ii_dwminheight, *ii_dwmaxheight});
    } else {
        cb_ok->setEnabled(false);
    }
    return vr::defaultAnswer();
}

// Takes the values from the current row. Without return columns it gives the first column's value;
// with "id" and "name" it gives two values in that order. Without a current row the array stays
// empty and of_open answers 0.
void zeb_w_selection::zeb_default()
{
    inv_selectionattrib.ia_returnval = vr::Array<vr::Value>();
    const int32_t ll_row = dw_1->GetRow();
    if (ll_row > 0) {
        const long n = inv_selectionattrib.is_columnreturn.upperBound();
        if (n == 0) {
            if (std::atol(dw_1->Describe("DataPane.Column.Count").c_str()) > 0)
                inv_selectionattrib.ia_returnval[1] = dw_1->inv_rowselect->of_getitemany(ll_row, int16_t(1));
        } else {
            for (long i = 1; i <= n; ++i)
                inv_selectionattrib.ia_returnval[i] = dw_1->inv_rowselect->of_getitemany(ll_row, inv_selectionattrib.is_columnreturn[i]);
        }
    }
    closeWithRecord();
}

void zeb_w_selection::zeb_cancel()
{
    Super::zeb_cancel();
    // Emptied so that the caller counts 0 values.
    inv_selectionattrib.ia_returnval = vr::Array<vr::Value>();
    closeWithRecord();
}

zeb_w_selection::long_t zeb_w_selection::close()
{
    Super::close();
    closeWithRecord();
    return vr::defaultAnswer();
}

void zeb_w_selection::closeWithRecord()
{
    // Each call hands over a fresh copy, which openWith destroys after reading it.
    vr::Ref<n_cst_selectionattrib> lnv_return = vr::create<n_cst_selectionattrib>();
    *lnv_return.checked() = inv_selectionattrib;
    if (vr::globals().message.isValid()) {
        // The close event hands the record back again after OK or Cancel did: the copy it replaces goes.
        vr::Ref<n_cst_selectionattrib> previous = vr::globals().message->PowerObjectParm.as<n_cst_selectionattrib>();
        // On the first pass the message may still hold the request, which openWith owns and
        // destroys itself; only a copy made by an earlier pass may be destroyed here.
        if (ib_closing && previous.isValid()) vr::destroy(previous);
    }
    // Set before closing, because the close event comes back into this method and must find it
    // true.
    ib_closing = true;
    vr::CloseWithReturn(self(), vr::Value(vr::Ref<vr::Object>(lnv_return)));
}
