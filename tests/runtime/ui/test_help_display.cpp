// The help display: the help file is mapped onto the host (drive map, any case) and handed to the viewer
// with its command; a file that is not there, or a viewer that refuses, answers -1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "runtime/io/drive_map.h"
#include "runtime/ui/help_display.h"

namespace {

TEST(HelpDisplay, TheViewerGetsTheHostFileAndTheCommand)
{
    const auto dir = std::filesystem::temp_directory_path() / ("vr_help_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Help");
    std::ofstream(dir / "Help" / "App.hlp") << "help";
    const auto saved = vr::DriveMap::instance().drives();
    vr::DriveMap::instance().setDrives({{'c', dir.string()}});
    std::vector<vr::HelpRequest> shown;
    int answer = 1;
    vr::setHelpViewer([&](const vr::HelpRequest& r) {
        shown.push_back(r);
        return answer;
    });

    EXPECT_EQ(vr::ShowHelp("c:\\HELP\\app.HLP", vr::HelpCommand::Topic, 12), 1);
    EXPECT_EQ(vr::ShowHelp("c:\\help\\app.hlp", vr::HelpCommand::Keyword, std::string("printing")), 1);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].hostPath, (dir / "Help" / "App.hlp").string());
    EXPECT_EQ(shown[0].command, vr::HelpCommand::Topic);
    EXPECT_EQ(shown[0].topic, 12);
    EXPECT_EQ(shown[1].keyword, "printing");
    EXPECT_EQ(vr::ShowHelp("c:\\help\\missing.hlp", vr::HelpCommand::Index), -1);
    EXPECT_EQ(vr::ShowHelp("c:\\help", vr::HelpCommand::Index), -1) << "a folder is no help file";
    answer = -1;
    EXPECT_EQ(vr::ShowHelp("c:\\help\\app.hlp", vr::HelpCommand::Index), -1);
    EXPECT_EQ(shown.size(), 3u);

    vr::setHelpViewer(nullptr);
    vr::DriveMap::instance().setDrives(saved);
    std::filesystem::remove_all(dir);
}

}  // namespace
