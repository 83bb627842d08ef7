// Scripted answers for modals, in order, and the record of what was shown.
#include "runtime/ui/modal_responder.h"

#include <cstdio>

namespace vr {

// Holds a queue of prepared answers that modals consume from the front. The answer, cancel, choose
// and dismiss methods append to it; a modal then calls take(), which logs the modal and hands over
// the front answer only if its kind fits. Otherwise fail() keeps the message and passes it on.
const char* modalKindName(ModalKind kind)
{
    switch (kind) {
    case ModalKind::MessageBox: return "message box";
    case ModalKind::FileOpen: return "file-open dialog";
    case ModalKind::FileSave: return "file-save dialog";
    case ModalKind::PrintDialog: return "print dialog";
    case ModalKind::PopMenu: return "popup menu";
    case ModalKind::ResponseWindow: return "response window";
    }
    return "modal";
}

ModalResponder& ModalResponder::instance()
{
    static ModalResponder r;
    return r;
}

void ModalResponder::setScripted(bool on)
{
    m_scripted = on;
}

void ModalResponder::reset()
{
    // The scripted switch and the failure handler survive a reset.
    m_answers.clear();
    m_shown.clear();
    m_failures.clear();
}

void ModalResponder::answerMessageBox(int button)
{
    Answer a;
    a.kind = ModalKind::MessageBox;
    a.button = button;
    m_answers.push_back(std::move(a));
}

void ModalResponder::answerFile(std::string fullPath)
{
    Answer a;
    a.kind = ModalKind::FileOpen;  // matches either file dialog
    a.text = std::move(fullPath);
    m_answers.push_back(std::move(a));
}

void ModalResponder::cancelFile()
{
    Answer a;
    a.kind = ModalKind::FileOpen;
    a.cancel = true;
    m_answers.push_back(std::move(a));
}

void ModalResponder::answerPrintDialog(PrintDialogSettings settings)
{
    Answer a;
    a.kind = ModalKind::PrintDialog;
    a.print = settings;
    m_answers.push_back(std::move(a));
}

void ModalResponder::cancelPrintDialog()
{
    Answer a;
    a.kind = ModalKind::PrintDialog;
    a.cancel = true;
    m_answers.push_back(std::move(a));
}

void ModalResponder::choosePopMenuItem(std::string itemName)
{
    Answer a;
    a.kind = ModalKind::PopMenu;
    a.text = std::move(itemName);
    m_answers.push_back(std::move(a));
}

void ModalResponder::dismissPopMenu()
{
    Answer a;
    a.kind = ModalKind::PopMenu;
    a.cancel = true;
    m_answers.push_back(std::move(a));
}

void ModalResponder::answerResponseWindow(std::function<void(Window&)> drive, std::string expectedClass)
{
    Answer a;
    a.kind = ModalKind::ResponseWindow;
    a.drive = std::move(drive);
    a.expectedClass = std::move(expectedClass);
    m_answers.push_back(std::move(a));
}

namespace {
bool sameKind(ModalKind answer, ModalKind shown)
{
    // Only the answer side is widened: both file methods queue FileOpen, so one answer serves an
    // open or a save dialog.
    if (answer == ModalKind::FileOpen) return shown == ModalKind::FileOpen || shown == ModalKind::FileSave;
    return answer == shown;
}

// A message box titled Save with text Sure? gives: message box "Save" (Sure?).
std::string describe(const ModalRecord& r)
{
    std::string s = modalKindName(r.kind);
    if (!r.title.empty()) s += " \"" + r.title + "\"";
    if (!r.text.empty()) s += " (" + r.text + ")";
    if (r.kind == ModalKind::ResponseWindow) s += " " + r.path;
    return s;
}
}  // namespace

bool ModalResponder::take(const ModalRecord& shown, Answer& answer)
{
    // Recorded before any check, so shown() also lists modals that found no answer.
    m_shown.push_back(shown);
    if (m_answers.empty()) {
        fail("Unexpected " + describe(shown) + ": no answer was scripted");
        return false;
    }
    // A mismatched answer stays at the front. With a message box answer queued, a print dialog
    // fails, yet the next message box still gets that answer; until then modals of other kinds
    // keep failing.
    if (!sameKind(m_answers.front().kind, shown.kind)) {
        fail("Unexpected " + describe(shown) + ": the next scripted answer is for a " +
             modalKindName(m_answers.front().kind));
        return false;
    }
    answer = std::move(m_answers.front());
    m_answers.pop_front();
    return true;
}

void ModalResponder::fail(const std::string& text)
{
    // Stored before the handler runs, so failures() has the text even if the handler throws.
    // Without a handler the text goes to stderr.
    m_failures.push_back(text);
    if (m_onFailure) m_onFailure(text);
    else std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace vr
