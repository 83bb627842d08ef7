// The program as the run command starts it, with a person at its logon: the scanner's application on the
// platform's event loop, in whatever folder and with whatever drive map it is started, its logon window
// filled in by keys and OK clicked. The User ID stays the one the logon shows unless VR_LOGON_USER is set
// (to another, or to none: the field emptied); the password is what follows the last colon of the file
// VR_LOGON_PASSFILE, or any one without it. It writes what followed to the file VR_LOGON_SEEN: "listed" when
// the application list opened, else the title and text of the box the logon showed, which is grabbed to
// VR_LOGON_PICTURE (when set) and closed by Enter; a logon still open after its box is cancelled.
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "app/w_logon.h"
#include "runtime/core/application.h"
#include "runtime/core/event_loop.h"
#include "runtime/core/object.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"
#include "scanner/zebvrelmont.h"

namespace {

std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

int main()
{
    const std::string seenFile = env("VR_LOGON_SEEN");
    if (seenFile.empty()) {
        std::fprintf(stderr, "logon_child: VR_LOGON_SEEN names no file\n");
        return 2;
    }
    std::string password = "pw";
    if (const std::string passfile = env("VR_LOGON_PASSFILE"); !passfile.empty()) {
        std::ifstream in(passfile);
        const bool opened = in.is_open();
        const int openError = opened ? 0 : errno;
        std::string line;
        if (!std::getline(in, line) || line.rfind(':') == std::string::npos) {
            // What was found says which of the run command's steps left the file so.
            if (!opened)
                std::fprintf(stderr, "logon_child: no password in the password file %s: it could not be opened (%s)\n",
                             passfile.c_str(), openError != 0 ? std::strerror(openError) : "no reason given");
            else
                std::fprintf(stderr, "logon_child: no password in the password file %s (its first line: %zu bytes, %s)\n",
                             passfile.c_str(), line.size(), in.eof() ? "and nothing after" : "more after");
            return 2;
        }
        password = line.substr(line.rfind(':') + 1);
    }
    const bool userGiven = std::getenv("VR_LOGON_USER") != nullptr;
    const std::string user = env("VR_LOGON_USER");
    const std::string picture = env("VR_LOGON_PICTURE");

    vr::ensureUiApplication();
    QString title, text;
    QTimer looker;
    QObject::connect(&looker, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !title.isNull()) return;
        title = box->windowTitle();
        text = box->text();
        if (!picture.empty()) box->grab().save(QString::fromStdString(picture));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &press);
    });
    looker.start(20);
    vr::uitest::whenModal([&](vr::Window& win) {
        auto* logon = dynamic_cast<w_logon*>(&win);
        if (!logon) return;
        const vr::Ref<w_logon> shown = vr::Ref<vr::Object>(logon->shared_from_this()).as<w_logon>();
        if (userGiven) {
            vr::uitest::pressKey(*logon->sle_userid, Qt::Key_A, Qt::ControlModifier);
            if (user.empty())
                vr::uitest::pressKey(*logon->sle_userid, Qt::Key_Delete);
            else
                vr::uitest::typeText(*logon->sle_userid, user);
        }
        vr::uitest::typeText(*logon->sle_password, password);
        vr::uitest::click(*logon->cb_ok);
        // A logon that refused what was typed stays open, its box closed: cancelled, as a person gives up.
        if (shown.isValid() && shown->isOpen()) vr::uitest::click(*shown->cb_cancel);
    });
    bool listed = false;
    vr::Ref<zebvrelmont> app = vr::create<zebvrelmont>();
    vr::runApplication(app, "", [&] {
        for (int i = 0; i < 5; ++i) {
            vr::Yield();
            vr::processUiEvents();
        }
        listed = vr::findWindowByTitle("Select Application").isValid();
        vr::destroyOpenWindows();
    });
    looker.stop();
    const bool stepsDone = vr::uitest::modalStepsDone();
    std::ofstream(seenFile) << (listed ? std::string("listed") : title.toStdString() + "\n" + text.toStdString()) << "\n";
    return stepsDone ? 0 : 3;
}
