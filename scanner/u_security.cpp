// The security object's life: its five datastores, made by the constructor and released by the destructor,
// the class's registration, and the columns of a DataPane that both halves name.
#include "scanner/u_security.h"

#include "runtime/datapane/syntax/escape.h"
#include "scanner/security_text.h"

VR_DEFINE(u_security)

int32_t u_security::constructor()
{
    ids_items = vr::create<vr::DataStore>();
    ids_updates = vr::create<vr::DataStore>();
    ids_apps = vr::create<vr::DataStore>();
    ids_groups = vr::create<vr::DataStore>();
    ids_info = vr::create<vr::DataStore>();
    return vr::defaultAnswer();
}

int32_t u_security::destructor()
{
    for (vr::Ref<vr::DataStore>* ds : {&ids_updates, &ids_info, &ids_apps, &ids_groups, &ids_items})
        if (vr::IsValid(*ds)) vr::destroy(*ds);
    return vr::defaultAnswer();
}

std::vector<std::string> u_security::securedColumns(vr::PaneFunctions& a_pane)
{
    std::vector<std::string> columns;
    const std::string ls_objects = scanner::lower(a_pane.Describe("datapane.objects"));
    size_t start = 0;
    while (start <= ls_objects.size()) {
        const size_t tab = ls_objects.find('\t', start);
        std::string ls_name = ls_objects.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        start = tab == std::string::npos ? ls_objects.size() + 1 : tab + 1;
        // A column's row is applied by a Modify that names the column: only a plain name goes into one. The
        // engine gives no object another name; the check keeps the Modify sound whatever Describe answers.
        if (!vr::dp::isIdentifier(ls_name)) continue;
        if (scanner::lower(a_pane.Describe(ls_name + ".type")) != "column") continue;
        columns.push_back(std::move(ls_name));
    }
    return columns;
}
