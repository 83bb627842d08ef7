// The report service's composite report: the served DataPane is given a generated definition whose detail
// band holds one nested report per DataPane object named, stacked or side by side. The names are checked
// before anything changes, and the former definition comes back when the engine refuses the new one.
#include "app/n_cst_appmanager.h"
#include "dwservices/report/n_cst_dwsrv_report.h"
#include "dwservices/report/report_syntax.h"
#include "runtime/core/environment.h"
#include "runtime/core/globals.h"

using namespace report_syntax;
using Report = zeb_n_cst_dwsrv_report;

namespace report_syntax {
// The running platform's major version, as the application manager's environment object reports it.
inline int platformMajorVersion()
{
    vr::Ref<zeb_n_cst_appmanager> app = vr::globals().gnv_app.as<zeb_n_cst_appmanager>();
    if (app && app->ienv_object) return app->ienv_object->PlatformMajorRevision;
    return vr::environmentRecord().PlatformMajorRevision;
}
}  // namespace report_syntax

Report::Integer Report::of_createcomposite(const StringArray& as_datapane, const Boolean& ab_vertical,
                                           const StringArray& as_trailfooter, const StringArray& as_slide,
                                           const BorderArray& abo_border)
{
    vr::DataPaneControl& dw = *idw_requestor.checked();
    const long count = as_datapane.upperBound();
    for (long i = 1; i <= count; ++i)
        if (!validObject(as_datapane[i])) return -1;
    // A trail-footer or slide value goes unquoted into the syntax: only a plain word is taken.
    auto word = [](const StringArray& a, long i, const char* fallback) -> std::string {
        if (i > a.upperBound() || a[i].isNull() || a[i]->empty()) return fallback;
        return validObject(a[i]) ? *a[i] : std::string(fallback);
    };
    const bool vertical = vr::isTrue(ab_vertical);
    const std::string previousObject = dw.dataObject();
    const std::string previousSyntax = dw.Describe("DataPane.Syntax");
    const vr::dp::DataPane::PersonColumns personColumns = dw.pane().personColumns();

    auto restore = [&] {
        // The definition as it stood, changes made at run time included; by name only when that fails. Either
        // way the columns hidden from the person or read-only to them stay so.
        const bool restored = previousSyntax != "!" && !previousSyntax.empty() && dw.Create(previousSyntax) == 1;
        if (!restored && !previousObject.empty()) dw.setDataObject(previousObject);
        dw.pane().takePersonColumns(personColumns);
    };
    dw.SetRedraw(false);
    std::string s = "Release " + num(platformMajorVersion()) + ";"
                    + " datapane(units=0 color=16777215 processing=5 print.orientation = 0 ) "
                    + "detail(height=289 color='16777215'  height.autosize=yes) "
                    + "table(column=(type=char(10) name=a dbname='a' ) unbound = 'yes') ";
    long long x = 1, y = 1;  // 32 bits: wide side-by-side layouts do not wrap
    std::string border;
    for (long i = 1; i <= count; ++i) {
        const std::string name = *as_datapane[i];
        if (dw.setDataObject(name) != 1) {  // no such DataPane object: nothing to nest
            restore();
            dw.SetRedraw(true);
            return -1;
        }
        const long long width = *of_getwidth();
        s += " report(band=detail dataobject='" + name + "' x='" + num(x) + "' y='" + num(y) + "' height='97' width='"
             + num(width) + "' height.autosize=yes criteria=''";
        if (i > abo_border.upperBound()) border = "0";
        else if (!abo_border[i].isNull()) border = borderText(abo_border[i]);
        s += " border='" + border + "'";
        s += " trail_footer=" + word(as_trailfooter, i, "yes");
        if (vertical) {
            y += 100;
            s += " slideup=" + word(as_slide, i, "AboveAll") + ")";
        } else {
            x += width + 20;
            s += " slideleft=" + word(as_slide, i, "yes") + ")";
        }
    }
    int32_t answer = dw.Create(s);
    if (answer != 1) restore();
    dw.SetRedraw(true);
    return static_cast<int16_t>(answer);
}
