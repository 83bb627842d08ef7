// The system library of the dialogs' DataPane objects, and the sort dialogs' objects.
#include "dwservices/sort/dialog_panes.h"

#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "data/builtin_datapanes.h"
#include "runtime/library/library_loader.h"
#include "runtime/library/library_search_path.h"

namespace vr::dialogpanes {

// Dialog objects held as syntax text become findable by name through a system library.
// installSortPanes passes its list to install, which wraps the texts in a library document, parses
// it and adds the result to the search path. The parsed library is kept under its name, so a call
// after the search path was reset adds it again without parsing. The first name of a list stands
// for the whole list when install checks whether there is anything to do.
void install(const std::string& libraryName, const PaneList& panes)
{
    using vr::library::LibrarySearchPath;
    static std::map<std::string, vr::library::LibraryPtr> libraries;
    auto& path = LibrarySearchPath::instance();
    vr::data::ensureBuiltinDataPanes();
    // The empty test has to come first, since front() needs at least one element.
    if (panes.empty() || path.dataPaneSyntax(panes.front().first)) return;
    // The first use of a name creates an empty pointer, which marks the library as not yet parsed.
    // If parsing throws, it stays empty and the next call tries again.
    vr::library::LibraryPtr& library = libraries[libraryName];
    if (!library) {
        nlohmann::json entries = nlohmann::json::array();
        for (const auto& [name, syntax] : panes)
            entries.push_back({{"kind", "datapane"}, {"name", name}, {"modified", "2024-01-01 00:00:00"}, {"syntax", syntax}});
        nlohmann::json doc = {{"format", "vrelmont-library"}, {"version", 1}, {"entries", entries}};
        auto parsed = vr::library::LibraryLoader::parse(doc.dump(1), libraryName);
        // The text is part of the program, so a parse failure is a programming error and not a
        // condition to recover from.
        if (!parsed) throw std::logic_error("built-in library " + libraryName + ": " + parsed.error().text());
        library = parsed.value();
    }
    path.addSystemLibrary(library);
}

namespace {

// The ids follow the table's order, not the layout: display_column is id 2 but stands on the left.
// Its drop-down list comes from d_columnsdddw, so the two must be installed together. A new row
// starts with "A", which shows the box as ticked.
const char* kSortMulti = R"dp(release 5;
datapane(units=0 color=79741120 processing=0)
header(height=0) detail(height=88 color="79741120") summary(height=0) footer(height=0)
table(column=(type=char(1) name=sort_order initial="A")
 column=(type=char(50) name=display_column))
column(band=detail id=2 x="9" y="6" height="76" width="1006" tabsequence=10 border="5" name=display_column dddw.name=d_columnsdddw dddw.displaycolumn=display_column dddw.datacolumn=display_column dddw.lines=8 dddw.allowedit=no dddw.useasborder=yes)
column(band=detail id=1 x="1042" y="6" height="76" width="380" tabsequence=20 name=sort_order checkbox.text="Ascending" checkbox.on="A" checkbox.off="D")
)dp";

// Only display_column is drawn; the other columns carry data along with it.
const char* kColumnsDddw = R"dp(release 5;
datapane(units=0 color=16777215 processing=0)
header(height=0) detail(height=72) summary(height=0) footer(height=0)
table(column=(type=char(50) name=columnname)
 column=(type=char(1) name=sort_order values="Asc~tA/Desc~tD/")
 column=(type=char(50) name=display_column)
 column=(type=char(1) name=use_display))
column(band=detail id=3 x="9" y="4" height="64" width="1000" name=display_column)
)dp";

// displayname is as wide as the other objects' names: a long header text is not cut.
const char* kSortDragDrop = R"dp(release 5;
datapane(units=0 color=16777215 processing=0)
header(height=0) detail(height=76) summary(height=0) footer(height=0)
table(column=(type=char(50) name=columnname)
 column=(type=char(1) name=sort_order initial="A")
 column=(type=char(50) name=displayname)
 column=(type=char(1) name=use_display))
compute(band=detail x="9" y="4" height="68" width="640" name=display_column expression="~" ~" + displayname")
column(band=detail id=2 x="660" y="4" height="68" width="200" tabsequence=10 name=sort_order checkbox.text="Asc" checkbox.on="A" checkbox.off="D")
)dp";

}  // namespace

void installSortPanes()
{
    // The first entry, d_columnsdddw, is the name install looks up to see whether the objects are
    // already there.
    static const PaneList panes = {
        {"d_columnsdddw", kColumnsDddw}, {"d_sortmulti", kSortMulti}, {"d_sortdragdrop", kSortDragDrop}};
    install("vrelmont-sortdialogs", panes);
}

}  // namespace vr::dialogpanes
