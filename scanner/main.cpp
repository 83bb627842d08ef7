// The program: starts the scanner's application object on the platform's event loop.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/core/application.h"
#include "runtime/core/object.h"
#include "runtime/ui/ui_application.h"
#include "scanner/zebvrelmont.h"

// Answers 2 when no display is found, otherwise whatever runApplication returns for the
// application object.
int main(int argc, char** argv)
{
    // Tested before any toolkit call, because Qt ends the process itself when it cannot reach a
    // display. Naming a platform in QT_QPA_PLATFORM is enough, so an offscreen run passes without
    // an X or Wayland server.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || (platform && *platform);
    if (!hasDisplay) {
        std::fprintf(stderr, "vrelmont: no display is available; run it under a virtual one: xvfb-run -a bash scripts/run.sh\n");
        return 2;
    }
    std::string commandline;
    // The program name is left out and single blanks join the rest: the arguments a and b arrive
    // as "a b", and quoting is lost.
    for (int i = 1; i < argc; ++i) commandline += (i > 1 ? " " : "") + std::string(argv[i]);
    vr::ensureUiApplication();
    vr::Ref<zebvrelmont> app = vr::create<zebvrelmont>();
    return vr::runApplication(app, commandline, [] { vr::runUiEventLoop(); });
}
