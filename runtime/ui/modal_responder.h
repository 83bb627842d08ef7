// The one seam through which tests drive everything modal: message boxes, file dialogs, the print dialog,
// popup menus and response windows. While scripting is on, nothing modal blocks: each modal takes the next
// scripted answer (which must be of its kind), and what was shown is recorded. A modal without a matching
// answer is a failure reported to the failure handler (tests fail on it) and is answered as cancelled.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "runtime/builtins/platform_enums.h"

namespace vr {

class Window;

enum class ModalKind { MessageBox, FileOpen, FileSave, PrintDialog, PopMenu, ResponseWindow };
const char* modalKindName(ModalKind kind);

// What a modal showed.
struct ModalRecord {
    ModalKind kind = ModalKind::MessageBox;
    std::string title;
    std::string text;  // message text; file dialogs: the initial file name
    Icon icon = Icon::Information;
    Button buttons = Button::OK;
    int defaultButton = 1;
    std::string path;  // file dialogs: the initial path; response windows: the class name
    std::string filter;  // file dialogs: the platform's "desc,pattern,..." filter
    std::vector<std::string> items;  // popup menus: the names of the items offered
};

// Settings of the print dialog (the platform service's record maps onto it).
struct PrintDialogSettings {
    enum class Range { All, Pages, Selection } range = Range::All;
    int32_t fromPage = 0, toPage = 0, minPage = 1, maxPage = 9999;
    int32_t copies = 1;
    bool collate = true;
    bool printToFile = false;
    bool disablePageNumbers = false, disableSelection = false, disablePrintToFile = false, hidePrintToFile = false;
};

class ModalResponder {
public:
    static ModalResponder& instance();

    // Scripting on: no modal ever blocks. Off (the program): modals run their real dialogs.
    void setScripted(bool on);
    bool scripted() const { return m_scripted; }
    // Clears answers, records and failures.
    void reset();

    // Scripted answers, used in order.
    void answerMessageBox(int button);
    void answerFile(std::string fullPath);  // file-open or file-save dialog: the chosen path
    void cancelFile();
    void answerPrintDialog(PrintDialogSettings settings);
    void cancelPrintDialog();
    void choosePopMenuItem(std::string itemName);  // by the item's name (ClassName), any depth
    void dismissPopMenu();
    // Runs `drive` once the response window is open; it clicks, types or closes. A window still open when
    // drive returns is a failure, and is closed.
    void answerResponseWindow(std::function<void(Window&)> drive, std::string expectedClass = "");

    const std::vector<ModalRecord>& shown() const { return m_shown; }
    const std::vector<std::string>& failures() const { return m_failures; }
    size_t pendingAnswers() const { return m_answers.size(); }
    // Called with the failure text when a modal finds no matching answer (tests: fail the test).
    void setFailureHandler(std::function<void(const std::string&)> handler) { m_onFailure = std::move(handler); }

    // For the modals themselves. take() records the modal and answers the next scripted answer, or
    // nothing (after reporting the failure) when there is none of that kind.
    struct Answer {
        ModalKind kind = ModalKind::MessageBox;
        bool cancel = false;
        int button = 0;
        std::string text;  // file path or item name
        PrintDialogSettings print;
        std::function<void(Window&)> drive;
        std::string expectedClass;
    };
    bool take(const ModalRecord& shown, Answer& answer);
    void fail(const std::string& text);

private:
    bool m_scripted = false;
    std::deque<Answer> m_answers;
    std::vector<ModalRecord> m_shown;
    std::vector<std::string> m_failures;
    std::function<void(const std::string&)> m_onFailure;
};

inline ModalResponder& responder()
{
    return ModalResponder::instance();
}

}  // namespace vr
