// The system's datastore: base service, bound transaction, append switch, SQL preview and printing.
#include "data/n_ds.h"

#include "data/app_data_services.h"
#include "data/builtin_datapanes.h"
#include "data/n_cst_sqlspy.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/db/transaction_source.h"
#include "runtime/ui/platform_dialogs.h"

// Adds to the platform datastore a say in what the engine does: its events answer with codes that
// make a retrieve append, or a statement run, stop or be skipped. The base service exists only
// while switched on, is told which datastore it serves, and ends with it at the latest. The bound
// transaction is only referred to and is not destroyed here. Printing borrows a temporary control.
VR_DEFINE(zeb_n_ds, zev_n_ds, n_ds)

void zeb_n_ds::onCreated()
{
    Super::onCreated();
    vr::data::ensureBuiltinDataPanes();
}

int32_t zeb_n_ds::destructor()
{
    of_setbase(false);
    return vr::defaultAnswer();
}

int32_t zeb_n_ds::retrievestart() { return ib_append ? 2 : 0; }

int32_t zeb_n_ds::sqlpreview(int32_t request, int32_t sqltype, std::string sqlsyntax, int32_t buffer, int32_t row)
{
    // The engine's answer is 0 unless the spy stops or skips: a stale ReturnValue never steers it.
    vr::Ref<n_cst_sqlspy> spy = vr::data::activeSqlSpy();
    if (!spy) return 0;
    // A copy for the spy to edit, so that the engine's text remains for the comparison below.
    String syntax = sqlsyntax;
    Integer answer = spy->of_sqlpreview(String(ClassName()), Long(request),
                                        vr::Nullable<vr::SqlPreviewType>(static_cast<vr::SqlPreviewType>(sqltype)),
                                        syntax, Long(buffer), Long(row));
    // NULL or a negative answer, such as -1 from a failed inspect window, falls through and the
    // statement still runs.
    if (!answer.isNull() && (*answer == 1 || *answer == 2)) return *answer;
    if (!syntax.isNull() && *syntax != sqlsyntax && SetSQLPreview(*syntax) != 1)
        vr::MessageBox("SQLSpy on SQLPreview", "An error was encountered with the following SQL:\r\n\r\n" + *syntax);
    return 0;
}

zeb_n_ds::Integer zeb_n_ds::of_settransobject(const vr::Ref<zeb_n_tr>& atr_object)
{
    if (!atr_object.isValid()) return -1;
    const int32_t answer = vr::SetTransObject(*this, vr::Ref<vr::Transaction>(atr_object));
    // Recorded only after a successful bind, so a refused one keeps the previous reference.
    if (answer == 1) itr_object = atr_object;
    return static_cast<int16_t>(answer);
}

zeb_n_ds::Integer zeb_n_ds::of_setbase(const Boolean& ab_switch)
{
    if (ab_switch.isNull()) return -1;
    if (*ab_switch) {
        // A second TRUE keeps the existing service and its state.
        if (!inv_base.isValid()) {
            inv_base = vr::createByName("n_cst_dssrv").as<vr::NonVisualObject>();
            // Creation may fail and the answer is still 1, so callers must check inv_base before
            // using it.
            if (inv_base.isValid()) inv_base->Dynamic("of_setrequestor", {vr::Value(self())});
        }
    } else if (inv_base.isValid()) {
        vr::destroy(inv_base);
        inv_base.reset();
    }
    return 1;
}

zeb_n_ds::Integer zeb_n_ds::of_setappend(const Boolean& ab_append)
{
    if (ab_append.isNull()) return -1;
    ib_append = *ab_append;
    return 1;
}

zeb_n_ds::Boolean zeb_n_ds::of_getappend() { return ib_append; }

int32_t zeb_n_ds::Print()
{
    // A control that is never shown draws the pages: it shares this store's rows for the print.
    vr::Ref<vr::DataPaneControl> printer = vr::create<vr::DataPaneControl>();
    int32_t answer = -1;
    // The control needs its definition before it can share rows, hence the order; if either step
    // fails, the answer stays -1.
    if (printer->Create(pane().model().toText()) == 1 && ShareData(*printer) == 1) {
        answer = printer->Print();
        // Sharing ends before the control is destroyed.
        ShareDataOff();
    }
    vr::destroy(printer);
    return answer;
}
