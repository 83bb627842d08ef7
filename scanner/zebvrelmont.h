// The scanner's application object: creates the program's global objects, starts the manager (logon) and
// opens the application list, routes run-time errors to the manager, and ends the globals in order.
#pragma once

#include <string>

#include "runtime/core/application.h"

class zebvrelmont : public vr::Application {
    VR_CLASS(zebvrelmont, vr::Application)
public:
    void createEvent() override;
    void openEvent(std::string commandline) override;
    void systemerrorEvent() override;
    void closeEvent() override;
    void destroyEvent() override;
    VR_EVENT_AS(createEvent, "create")
    VR_EVENT_AS(openEvent, "open")
    VR_EVENT_AS(systemerrorEvent, "systemerror")
    VR_EVENT_AS(closeEvent, "close")
    VR_EVENT_AS(destroyEvent, "destroy")
};
