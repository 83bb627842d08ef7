// The filter dialogs' objects as syntax text; the catalogue's rows are written from the C++ table.
#include "dwservices/filter/filter_panes.h"

#include "dwservices/filter/function_catalogue.h"
#include "dwservices/sort/dialog_panes.h"
#include "runtime/datapane/syntax/escape.h"

namespace vr::dialogpanes {
namespace {

// Keeps the filter dialogs' panes as syntax strings and registers them under their object names.
// Three are fixed literals, while the category and function panes are put together from the
// filtercatalogue tables. installFilterPanes ties them together and has to run before a dialog
// names one of these objects, as w_filterextended does when it is created.
const char* kFilterSimple = R"dp(release 5;
datapane(units=0 color=16777215 processing=0)
header(height=0) detail(height=84) summary(height=0) footer(height=0)
table(column=(type=char(50) name=colname)
 column=(type=char(2) name=oper values="Equals~t=/Greater Than~t>/Less Than~t</> Than or Equal~t>=/< Than or Equal~t<=/Doesn't Equal~t<>/")
 column=(type=char(256) name=colvalue)
 column=(type=char(3) name=and_or values="And~tAnd/Or~tOr/"))
column(band=detail id=1 x="9" y="4" height="76" width="620" tabsequence=10 border="5" name=colname dddw.name=d_columnsdddw dddw.displaycolumn=display_column dddw.datacolumn=display_column dddw.lines=8 dddw.allowedit=yes)
column(band=detail id=2 x="640" y="4" height="76" width="500" tabsequence=20 border="5" name=oper ddlb.allowedit=no)
column(band=detail id=3 x="1150" y="4" height="76" width="620" tabsequence=40 border="5" name=colvalue dddw.name=d_valuesdddw dddw.displaycolumn=value dddw.datacolumn=value dddw.lines=8 dddw.allowedit=yes)
column(band=detail id=4 x="1780" y="4" height="76" width="230" tabsequence=50 border="5" name=and_or ddlb.allowedit=no)
)dp";

// The sort belongs to the definition, so the extended dialog can append values in their fetched
// order and then call Sort without giving criteria.
const char* kValuesDddw = R"dp(release 5;
datapane(units=0 color=16777215 processing=0)
header(height=0) detail(height=72) summary(height=0) footer(height=0)
table(column=(type=char(250) name=value) sort="value A")
column(band=detail id=1 x="9" y="4" height="64" width="1000" name=value)
)dp";

// Only display_name is placed in the detail band. The other two columns travel unseen with the
// row, and a double-click in the extended dialog reads columnname.
const char* kColumnNames = R"dp(release 5;
datapane(units=0 color=16777215 processing=0)
header(height=0) detail(height=72) summary(height=0) footer(height=0)
table(column=(type=char(70) name=columnname) column=(type=char(70) name=display_name) column=(type=char(70) name=db_name))
column(band=detail id=2 x="9" y="4" height="64" width="1400" name=display_name)
)dp";

// Catalogue texts go through the escape helper because a bare quote inside one would end its value
// in data() too early.
std::string quotedText(const char* s) { return vr::dp::quoteSyntaxValue(s, '"'); }

std::string categorySyntax()
{
    std::string data;
    // The table has one column, so each quoted value is a row of its own.
    for (const char* c : filtercatalogue::categories()) data += quotedText(c) + " ";
    return R"dp(release 5;
datapane(units=0 color=16777215 processing=0)
header(height=0) detail(height=72) summary(height=0) footer(height=0)
table(column=(type=char(20) name=category))
data()dp" + data + R"dp()
column(band=detail id=1 x="9" y="4" height="64" width="500" name=category)
)dp";
}

std::string functionSyntax()
{
    std::string data;
    for (const auto& f : filtercatalogue::functions())
        data += quotedText(f.category) + " " + quotedText(f.name) + " " + quotedText(f.syntax) + " " + quotedText(f.help) + "\n";
    return R"dp(release 5;
datapane(units=0 color=16777215 processing=0)
header(height=0) detail(height=72) summary(height=0) footer(height=0)
table(column=(type=char(20) name=category) column=(type=char(20) name=functionname)
 column=(type=char(100) name=syntax) column=(type=char(255) name=help))
data()dp" + data + R"dp()
column(band=detail id=2 x="9" y="4" height="64" width="700" name=functionname)
)dp";
}

}  // namespace

void installFilterPanes()
{
    installSortPanes();
    // The list is static: the two catalogue panes are built on the first call, and later calls
    // pass the same list again.
    static const PaneList panes = {{"d_filtersimple", kFilterSimple}, {"d_valuesdddw", kValuesDddw},
                                   {"d_columnnames", kColumnNames}, {"d_dwfunctioncategory", categorySyntax()},
                                   {"d_dwfunction", functionSyntax()}};
    install("vrelmont-filterdialogs", panes);
}

}  // namespace vr::dialogpanes
