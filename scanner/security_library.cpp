// The built-in DataPane objects of the scanner and the glue that makes DataPane objects resolvable by name
// through the library search path.
#include "scanner/security_library.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "runtime/datapane/pane_functions.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/library/library_classes.h"
#include "runtime/library/library_loader.h"
#include "runtime/library/library_search_path.h"

namespace scanner {
namespace {

// One row of kPanes, which buildText turns into one or two library entries. The pointers refer to
// string literals, so nothing here is owned or freed.
struct PaneDef {
    // Must be an empty string and not null when there is no such name, because buildText reads its
    // first character.
    const char* opened;   // the name the security object opens ("" when only the definition exists)
    // Entered in the library for every row, whether or not the row also has an opened name.
    const char* defined;  // the definition's own name
    // Every :name in a row's retrieve has an ARG of the same name in its arguments, and the two
    // must be changed together. Their order may differ: the first row declares app before window,
    // while its SELECT uses :window first. The sequence ~" is a quote inside a quoted value, so a
    // bare quote there would end the value early.
    const char* syntax;
};

// The security tables' objects: every value a bound argument, key and update settings as the tables need.
const PaneDef kPanes[] = {
    {"d_security_templateupdate", "d_zebsecurity_templateupdate", R"SYN(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=char(32) name=application dbname="security_template.application" key=yes update=yes)
 column=(type=char(64) name=window dbname="security_template.window" key=yes update=yes)
 column=(type=char(64) name=control dbname="security_template.control" key=yes update=yes)
 column=(type=char(24) name=object_type dbname="security_template.object_type" update=yes)
 column=(type=char(254) name=description dbname="security_template.description" update=yes)
 retrieve="SELECT application, window, control, object_type, description FROM security_template WHERE window = :window AND application = :app"
 arguments="ARG(NAME = ~"app~" TYPE = string) ARG(NAME = ~"window~" TYPE = string)"
 update="security_template" updatewhere=0 updatekeyinplace=no)
)SYN"},
    {"d_security_applookup", "d_zebsecurity_applookup", R"SYN(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=char(32) name=application dbname="security_apps.application" key=yes update=yes)
 column=(type=char(64) name=description dbname="security_apps.description" update=yes)
 retrieve="SELECT application, description FROM security_apps WHERE application = :app"
 arguments="ARG(NAME = ~"app~" TYPE = string)"
 update="security_apps" updatewhere=0 updatekeyinplace=no)
)SYN"},
    {"d_security_userlookup", "d_zebsecurity_userlookup", R"SYN(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=long name=user_type dbname="security_users.user_type" update=yes values="User	0/Group	1/")
 column=(type=char(32) name=description dbname="security_users.description" update=yes)
 column=(type=long name=priority dbname="security_users.priority" update=yes)
 column=(type=char(16) name=name dbname="security_users.name" key=yes update=yes)
 retrieve="SELECT user_type, description, priority, name FROM security_users WHERE name = :name"
 arguments="ARG(NAME = ~"name~" TYPE = string)"
 update="security_users" updatewhere=0 updatekeyinplace=no)
)SYN"},
    {"d_security_grouplookup", "d_zebsecurity_grouplookup", R"SYN(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=char(16) name=group_name dbname="security_groupings.group_name" key=yes update=yes)
 column=(type=char(32) name=description dbname="security_users.description")
 column=(type=char(16) name=user_name dbname="security_groupings.user_name" key=yes update=yes)
 retrieve="SELECT g.group_name, u.description, g.user_name FROM security_groupings g, security_users u WHERE g.group_name = u.name AND g.user_name = :username"
 arguments="ARG(NAME = ~"username~" TYPE = string)"
 update="security_groupings" updatewhere=0 updatekeyinplace=no)
)SYN"},
    {"d_security_groupverify", "d_zebsecurity_groupverify", R"SYN(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=char(16) name=group_name dbname="security_groupings.group_name")
 column=(type=char(16) name=user_name dbname="security_groupings.user_name")
 retrieve="SELECT group_name, user_name FROM security_groupings WHERE group_name = :name"
 arguments="ARG(NAME = ~"name~" TYPE = string)")
)SYN"},
    // A group's rows are read whether or not it has a security_users row: the default group a user in no
    // group is given is known by its memberships alone, and its rows hold for that user all the same.
    {"d_security_controllist", "d_zebsecurity_controllist", R"SYN(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=char(64) name=window dbname="security_info.window")
 column=(type=char(64) name=control dbname="security_info.control")
 column=(type=char(1) name=status dbname="security_info.status")
 column=(type=long name=priority dbname="security_users.priority")
 retrieve="SELECT i.window, i.control, i.status, u.priority FROM security_info i LEFT JOIN security_users u ON u.name = i.user_name WHERE i.window = :winname AND i.user_name = :user AND i.application = :app ORDER BY i.control ASC"
 arguments="ARG(NAME = ~"app~" TYPE = string) ARG(NAME = ~"winname~" TYPE = string) ARG(NAME = ~"user~" TYPE = string)")
)SYN"},
    {"", "d_zebsecurity_applications", R"SYN(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=char(32) name=application dbname="security_apps.application" key=yes update=yes)
 column=(type=char(64) name=description dbname="security_apps.description" update=yes)
 retrieve="SELECT application, description FROM security_apps"
 update="security_apps" updatewhere=0 updatekeyinplace=no)
)SYN"},
    // The application list: filled only by importing text.
    {"", "d_zebsecurity_bf_ini_applications", R"SYN(release 5;
datapane(units=0 color=16777215)
header(height=80 color="536870912")
detail(height=76 color="536870912")
table(column=(type=char(100) name=app)
 column=(type=char(255) name=bfl)
 sort="app A bfl A")
text(band=header alignment="0" text="Application" border="0" color="0" x="9" y="8" height="64" width="500" font.face="MS Sans Serif" font.height="-8" font.weight="700" name=app_t)
text(band=header alignment="0" text="Brindleforge Library" border="0" color="0" x="530" y="8" height="64" width="1100" font.face="MS Sans Serif" font.height="-8" font.weight="700")
column(band=detail id=1 alignment="0" tabsequence=32766 border="0" color="0" x="9" y="4" height="68" width="500" font.face="MS Sans Serif" font.height="-8" font.weight="400" name=app)
column(band=detail id=2 alignment="0" tabsequence=32766 border="0" color="0" x="530" y="4" height="68" width="1100" font.face="MS Sans Serif" font.height="-8" font.weight="400" name=bfl)
)SYN"},
    // The window list: filled only by importing text.
    {"", "d_zebsecurity_window_list", R"SYN(release 5;
datapane(units=0 color=16777215)
header(height=80 color="536870912")
detail(height=76 color="536870912")
table(column=(type=char(128) name=bfl)
 column=(type=char(64) name=name)
 column=(type=char(25) name=date)
 column=(type=char(500) name=cmt)
 column=(type=long name=lib)
 sort="bfl A name A")
text(band=header alignment="0" text="Library" border="0" color="0" x="8" y="8" height="64" width="1150" font.face="MS Sans Serif" font.height="-8" font.weight="700" name=bfl_t)
text(band=header alignment="0" text="Name" border="0" color="0" x="1162" y="8" height="64" width="700" font.face="MS Sans Serif" font.height="-8" font.weight="700" name=name_t)
text(band=header alignment="0" text="Date" border="0" color="0" x="1866" y="8" height="64" width="600" font.face="MS Sans Serif" font.height="-8" font.weight="700" name=date_t)
text(band=header alignment="0" text="Comment" border="0" color="0" x="2470" y="8" height="64" width="1143" font.face="MS Sans Serif" font.height="-8" font.weight="700" name=cmt_t)
column(band=detail id=1 alignment="0" tabsequence=32766 border="0" color="0" x="8" y="4" height="68" width="1150" font.face="MS Sans Serif" font.height="-8" font.weight="400" name=bfl)
column(band=detail id=2 alignment="0" tabsequence=32766 border="0" color="0" x="1162" y="4" height="68" width="700" font.face="MS Sans Serif" font.height="-8" font.weight="400" name=name)
column(band=detail id=3 alignment="0" tabsequence=32766 border="0" color="0" x="1866" y="4" height="68" width="600" font.face="MS Sans Serif" font.height="-8" font.weight="400" name=date)
column(band=detail id=4 alignment="0" tabsequence=32766 border="0" color="0" x="2470" y="4" height="68" width="1143" format="[general]" font.face="MS Sans Serif" font.height="-8" font.weight="400" name=cmt)
)SYN"},
};

// Writes kPanes out as the JSON text of a library, which installSecurityLibrary then hands to the
// library loader. The nine rows give fifteen entries: six rows are entered under both of their
// names, three under the definition's name alone.
std::string buildText()
{
    nlohmann::json entries = nlohmann::json::array();
    auto add = [&](const std::string& name, const char* syntax) {
        // The modified stamp is a constant, so the text comes out the same on every run. nlohmann
        // makes an object of a braced list only when each element is a pair that starts with a
        // string; one element of another shape would turn the whole entry into an array.
        entries.push_back({{"kind", "datapane"}, {"name", name}, {"modified", "2024-01-01 00:00:00"}, {"syntax", syntax}});
    };
    for (const PaneDef& p : kPanes) {
        add(p.defined, p.syntax);
        // The same syntax goes in under the second name, so a definition is edited in one place
        // and both names follow. For example, d_security_applookup and d_zebsecurity_applookup are
        // two entries with equal text.
        if (*p.opened) add(p.opened, p.syntax);
    }
    nlohmann::json doc = {{"format", "vrelmont-library"}, {"version", 1}, {"entries", entries}};
    // Indents by one blank per level. The line breaks in each syntax, and the tabs in the
    // user_type value list, are written as JSON escapes and come back unchanged when parsed. The
    // syntax must be valid UTF-8, since dump throws on anything else.
    return doc.dump(1);
}

}  // namespace

// The reference stays valid until the program's static objects are destroyed, so callers need not
// copy the text.
const std::string& securityLibraryText()
{
    // Built on the first call and kept; the language makes this initialisation happen once even
    // when several threads arrive together.
    static const std::string text = buildText();
    return text;
}

// May be called repeatedly. The library is parsed once and put on the search path only when it is
// not found there, while the syntax provider and the data object setter are set again on every
// call.
void installSecurityLibrary()
{
    using vr::library::LibrarySearchPath;
    // Kept between calls, so a search path that was reset gets the same parsed library back
    // without a second parse.
    static vr::library::LibraryPtr library;
    auto& path = LibrarySearchPath::instance();
    // The search path may have been reset (tests): add the library again whenever it is not found there.
    if (!library || !path.dataPaneSyntax("d_security_templateupdate")) {
        // On the first call library is null, so the path is not even asked, and the text is parsed
        // and added. On a later call with a reset path library is set but the probed name is
        // missing, so parsing is skipped and only the adding below runs.
        if (!library) {
            auto parsed = vr::library::LibraryLoader::parse(securityLibraryText(), "vrelmont-scanner");
            // The text comes from the table above and not from the user, so a failure here means a
            // mistake in kPanes or buildText, hence a logic_error. The library stays null, and a
            // later call would parse the same kept text again.
            if (!parsed) throw std::logic_error("built-in library: " + parsed.error().text());
            library = parsed.value();
        }
        path.addSystemLibrary(library);
        // The two prefixes cover every name in kPanes, opened and defined alike. A new row named
        // outside them would be in the library but not under a reserved prefix. They are reserved
        // together with the adding, so a reset path gets both back.
        path.reserveDataPanePrefix("d_security_");
        path.reserveDataPanePrefix("d_zebsecurity_");
    }
    // The function captures nothing and asks the search path afresh at each lookup, so it also
    // sees libraries that are added or removed after this call.
    vr::PaneFunctions::setSyntaxProvider(
        [](const std::string& name) { return LibrarySearchPath::instance().dataPaneSyntax(name); });
    // A DataPane control made from a library loads its DataPane object's definition, retrieving nothing.
    vr::library::LibraryClasses::instance().setDataObjectSetter([](vr::Control& control, const std::string& name) {
        // The cast on a pointer gives null for any other kind of control instead of throwing, and
        // such a control just has the name stored as a property.
        if (auto* pane = dynamic_cast<vr::DataPaneControl*>(&control)) pane->setDataObject(name);
        else control.setProperty("dataobject", name);
    });
}

}  // namespace scanner
