// The platform's library functions.
#include "runtime/library/library_functions.h"

#include "runtime/library/library_loader.h"
#include "runtime/library/library_search_path.h"

namespace vr {

namespace {

// A comment keeps its CR LF and lone CR, which readers of the listing strip; a bare LF would start a false
// line and a tab a false column, so they become CR LF and a blank.
void appendComment(std::string& out, const std::string& comment)
{
    for (size_t i = 0; i < comment.size(); ++i) {
        char c = comment[i];
        if (c == '\t') out += ' ';
        else if (c == '\n' && (i == 0 || comment[i - 1] != '\r')) out += "\r\n";
        else out += c;
    }
}

}  // namespace

std::string LibraryDirectory(const std::string& library, LibDirType kind, std::string* error)
{
    auto lib = library::LibraryLoader::loadFile(library);
    if (error) *error = lib ? std::string() : lib.error().text();
    if (!lib) return "";
    std::string out;
    for (const library::EntryDef& e : lib.value()->entries) {
        bool wanted = false;
        switch (kind) {
        case LibDirType::All: wanted = true; break;
        case LibDirType::Window: wanted = e.kind == library::EntryKind::Window; break;
        case LibDirType::Menu: wanted = e.kind == library::EntryKind::Menu; break;
        case LibDirType::UserObject: wanted = e.kind == library::EntryKind::UserObject; break;
        case LibDirType::DataPane: wanted = e.kind == library::EntryKind::DataPane; break;
        }
        if (!wanted) continue;
        out += e.name;
        out += '\t';
        out += e.modified.toText();
        out += '\t';
        appendComment(out, e.comment);
        out += '\n';
    }
    return out;
}

int SetLibraryList(const std::string& commaList)
{
    return library::LibrarySearchPath::instance().setList(commaList);
}

}  // namespace vr
