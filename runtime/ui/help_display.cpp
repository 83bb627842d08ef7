// The help display: maps the help file onto the host and opens it with the desktop's viewer, as one file
// URL (a topic or keyword travels as its fragment), so that no shell ever reads the name.
#include "runtime/ui/help_display.h"

#include <QDesktopServices>
#include <QUrl>
#include <filesystem>

#include "runtime/io/drive_map.h"
#include "runtime/ui/qt/convert.h"
#include "runtime/ui/qt/bridge.h"

namespace vr {

namespace {

int desktopViewer(const HelpRequest& request)
{
    ui::ensureApplication();
    QUrl url = QUrl::fromLocalFile(ui::qstr(request.hostPath));
    if (request.command == HelpCommand::Topic) url.setFragment(QString::number(request.topic));
    if (request.command == HelpCommand::Keyword && !request.keyword.empty()) url.setFragment(ui::qstr(request.keyword));
    return QDesktopServices::openUrl(url) ? 1 : -1;
}

HelpViewer& viewer()
{
    static HelpViewer v;
    return v;
}

int show(HelpRequest request)
{
    request.hostPath = DriveMap::instance().toHost(request.file);
    std::error_code ec;
    if (request.hostPath.empty() || !std::filesystem::is_regular_file(request.hostPath, ec)) return -1;
    return viewer() ? viewer()(request) : desktopViewer(request);
}

}  // namespace

int ShowHelp(const std::string& file, HelpCommand command)
{
    return show(HelpRequest{file, "", command, 0, ""});
}

int ShowHelp(const std::string& file, HelpCommand command, int32_t topic)
{
    return show(HelpRequest{file, "", command, topic, ""});
}

int ShowHelp(const std::string& file, HelpCommand command, const std::string& keyword)
{
    return show(HelpRequest{file, "", command, 0, keyword});
}

void setHelpViewer(HelpViewer v) { viewer() = std::move(v); }

}  // namespace vr
