// The platform's application object: the program's identity and its five life events. The program's own
// application class derives from it and gives the events their scripts.
#pragma once

#include <functional>
#include <string>

#include "runtime/core/object.h"

namespace vr {

class Application : public NonVisualObject {
    VR_CLASS_EX(Application, NonVisualObject, "application", ObjectKind::Application)
public:
    std::string AppName;
    std::string DisplayName;
    std::string MicroHelpDefault;
    bool ToolbarText = false;  // toolbar buttons drawn large with their text
    bool ToolbarTips = true;  // toolbar buttons show tool tips

    // The events, raised by name "create", "open", "systemerror", "close", "destroy". Application only
    // declares them; a descendant overriding one registers it with VR_EVENT_AS(openEvent, "open") etc.
    virtual void createEvent() {}
    virtual void openEvent(std::string commandline) { (void)commandline; }
    virtual void systemerrorEvent() {}
    virtual void closeEvent() {}
    virtual void destroyEvent() {}
    VR_DECLARED_EVENT(create)
    VR_DECLARED_EVENT(open)
    VR_DECLARED_EVENT(systemerror)
    VR_DECLARED_EVENT(close)
    VR_DECLARED_EVENT(destroy)
};

// Starts the program around an application object: makes it the global application, raises create and
// open(commandline) (each as a dispatch), then lets `loop` run (the UI's main loop; null: run the posted
// calls and return). Unless a halt ended the run, close and destroy run at the end. Answers 0.
int runApplication(const Ref<Application>& app, const std::string& commandline,
                   const std::function<void()>& loop = nullptr);

}  // namespace vr
