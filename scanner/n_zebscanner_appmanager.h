// The scanner's application manager: the program's name, INI file, version and logo, the logon of sqlca
// from the application INI file, the transaction registration that ends sqlca at the end, and the flag by
// which the scan driver silences run-time errors while it creates or destroys a scanned window.
#pragma once

#include "app/n_cst_appmanager.h"

class n_zebscanner_appmanager : public n_cst_appmanager {
    VR_CLASS(n_zebscanner_appmanager, n_cst_appmanager)
public:
    // True only around the creation and the destruction of a scanned window.
    bool ib_creating = false;

    int32_t constructor() override;
    int32_t destructor() override;
    void zeb_open(const String& as_commandline) override;
    // 1 connected; -1 the INI file could not be read or the connection was refused (after a message box).
    Integer zeb_logon(const String& as_userid, const String& as_password) override;
};
