// The platform's help display (ShowHelp): a help file opened at a topic number or a keyword. The file is
// handed to the desktop's default viewer as one local file, never through a shell; tests put a viewer of
// their own in its place.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vr {

enum class HelpCommand : int16_t { Index = 0, Topic = 1, Keyword = 2 };

// What the viewer is asked to show: the help file as the program named it, its host path, the command
// and its topic number or keyword.
struct HelpRequest {
    std::string file;
    std::string hostPath;
    HelpCommand command = HelpCommand::Index;
    int32_t topic = 0;
    std::string keyword;
};

// 1 when the viewer took the request; -1 for a file that cannot be mapped or does not exist, or when the
// viewer refused it.
int ShowHelp(const std::string& file, HelpCommand command);
int ShowHelp(const std::string& file, HelpCommand command, int32_t topic);
int ShowHelp(const std::string& file, HelpCommand command, const std::string& keyword);

// The viewer: answers 1 when it showed the request, -1 otherwise. nullptr restores the desktop viewer.
using HelpViewer = std::function<int(const HelpRequest&)>;
void setHelpViewer(HelpViewer viewer);

}  // namespace vr
