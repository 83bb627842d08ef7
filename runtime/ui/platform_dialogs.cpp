// Message boxes, file and print dialogs, clipboard and keyboard state over Qt.
#include "runtime/ui/platform_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "runtime/core/dispatch.h"
#include "runtime/core/utf8.h"
#include "runtime/ui/qt/bridge.h"
#include "runtime/ui/qt/convert.h"
#include "runtime/ui/qt/dialog_states.h"
#include "runtime/ui/qt/key_state.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/window.h"

namespace vr {

namespace {

std::vector<QMessageBox::StandardButton> buttonSet(Button b)
{
    switch (b) {
    case Button::OKCancel: return {QMessageBox::Ok, QMessageBox::Cancel};
    case Button::RetryCancel: return {QMessageBox::Retry, QMessageBox::Cancel};
    case Button::AbortRetryIgnore: return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    case Button::YesNo: return {QMessageBox::Yes, QMessageBox::No};
    case Button::YesNoCancel: return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case Button::OK:
    default: return {QMessageBox::Ok};
    }
}

QMessageBox::Icon qtIcon(Icon icon)
{
    switch (icon) {
    case Icon::StopSign: return QMessageBox::Critical;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information:
    default: return QMessageBox::Information;
    }
}

// The box's label wraps between words only: a longer run there would widen the box to the whole screen, so
// the label cuts runs to this and the part that scrolls shows them as textForDisplay does.
constexpr size_t kLongestLabelRun = 70, kLabelRunKept = 32;
// What a box shows above the scrolling part: as many first lines as fit these, its ellipsis included, so
// that its label stays a few lines high whatever the text.
constexpr int kSummaryLines = 10;
constexpr size_t kSummaryBytes = 1000;
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
constexpr std::string_view kMoreLines = "\n\xE2\x80\xA6";
// The lines the summary takes leave room for the ellipsis that says more follows.
constexpr size_t kSummaryRoom = kSummaryBytes - kMoreLines.size();

// The box's label and its scrolling part: a text that fits shows whole in the label; a longer one, or one
// with runs the label cuts shorter, shows its first lines there (ended by an ellipsis when there is more)
// and the whole below, as textForDisplay gives it.
struct BoxText {
    std::string summary;
    std::string details;
};

BoxText boxText(const std::string& text)
{
    BoxText out;
    std::string shown = textForDisplay(text);
    const std::string label = textWithRunsCut(text, kLongestLabelRun, kLabelRunKept);
    int lines = 1;
    for (size_t at = label.find('\n'); at != std::string::npos && lines <= kSummaryLines; at = label.find('\n', at + 1)) ++lines;
    if (lines <= kSummaryLines && label.size() <= kSummaryBytes) {
        out.summary = label;
        if (label != shown) out.details = std::move(shown);
        return out;
    }
    size_t pos = 0;
    for (int n = 0; n < kSummaryLines && pos < label.size(); ++n) {
        size_t end = label.find('\n', pos);
        if (end == std::string::npos) end = label.size();
        if (out.summary.size() >= kSummaryRoom) break;
        const size_t room = kSummaryRoom - out.summary.size();
        if (end - pos > room) {
            // The line that does not fit ends the summary at its last space within the room.
            size_t cut = utf8StartAtOrBefore(label, pos + room, pos);
            const size_t space = label.find_last_of(' ', cut);
            if (space != std::string::npos && space > pos) cut = space;
            out.summary.append(label, pos, cut - pos);
            pos = label.size() + 1;
            break;
        }
        out.summary.append(label, pos, end - pos + 1);
        pos = end + 1;
    }
    while (!out.summary.empty() && (out.summary.back() == '\n' || out.summary.back() == '\r')) out.summary.pop_back();
    out.summary += pos <= label.size() ? kMoreLines : kEllipsis;
    out.details = std::move(shown);
    return out;
}

// The toolkit's box sizes itself from its text: as wide as the whole screen on a small one (its frame then
// reaching past the work area) and as high as its text. Whenever it sizes itself, this keeps it, frame and
// all, inside the screen's work area, narrower where need be with its text wrapped to the width left.
class BoundedMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* e) override
    {
        QMessageBox::showEvent(e);
        fitWorkArea();
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QMessageBox::resizeEvent(e);
        if (isVisible()) fitWorkArea();
    }

private:
    void fitWorkArea()
    {
        if (m_fitting || !screen()) return;
        m_fitting = true;
        const QRect work = screen()->availableGeometry();
        const QSize frame = frameGeometry().size() - size();
        const int maxWidth = work.width() - frame.width(), maxHeight = work.height() - frame.height();
        if (width() > maxWidth || height() > maxHeight) {
            const int w = std::min(width(), maxWidth);
            const int h = layout() && layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(w) : height();
            setFixedSize(w, std::min(h, maxHeight));
        }
        const QRect f(frameGeometry().topLeft(), size() + frame);
        const int x = std::clamp(f.x(), work.left(), std::max(work.left(), work.right() + 1 - f.width()));
        const int y = std::clamp(f.y(), work.top(), std::max(work.top(), work.bottom() + 1 - f.height()));
        if (x != f.x() || y != f.y()) move(x, y);
        m_fitting = false;
    }
    bool m_fitting = false;
};

// The window a box opens over and belongs to: the one active on the desktop as it opens, else the program's
// active window while it shows; none when neither shows.
QWidget* boxOwner()
{
    if (QWidget* active = QApplication::activeWindow()) return active;
    Ref<Window> w = activeWindow();
    if (!w.isValid() || !w->isOpen()) return nullptr;
    ui::Peer* peer = ui::PeerAccess::peer(*w);
    QWidget* shown = peer && peer->widget() ? peer->widget()->window() : nullptr;
    return shown && shown->isVisible() ? shown : nullptr;
}

}  // namespace

int MessageBox(const std::string& title, const std::string& text, Icon icon, Button buttons, int defaultButton)
{
    const auto set = buttonSet(buttons);
    const int count = static_cast<int>(set.size());
    if (defaultButton < 1 || defaultButton > count) defaultButton = 1;
    if (responder().scripted()) {
        ModalRecord shown;
        shown.kind = ModalKind::MessageBox;
        shown.title = title;
        shown.text = text;
        shown.icon = icon;
        shown.buttons = buttons;
        shown.defaultButton = defaultButton;
        ModalResponder::Answer answer;
        if (!responder().take(shown, answer)) return count;  // as if the last (cancelling) button was chosen
        if (answer.button < 1 || answer.button > count) {
            responder().fail("Message box \"" + title + "\" has no button " + std::to_string(answer.button));
            return count;
        }
        return answer.button;
    }
    ui::ensureApplication();
    const BoxText shown = boxText(text);
    // Centred over its owner and kept above it. A script run while it is up may close the owner, which takes
    // the box along: it is held by a guarded pointer, and then answers as closed without a button.
    QPointer<BoundedMessageBox> box = new BoundedMessageBox(qtIcon(icon), ui::qstr(lineForDisplay(title)), ui::qstr(shown.summary),
                                                            QMessageBox::NoButton, boxOwner());
    if (!shown.details.empty()) box->setDetailedText(ui::qstr(shown.details));
    std::vector<QAbstractButton*> made;
    for (auto b : set) made.push_back(box->addButton(b));
    box->setDefaultButton(static_cast<QPushButton*>(made[static_cast<size_t>(defaultButton - 1)]));
    ui::keepDialogNormal(*box);
    box->exec();
    int answer = count;  // closed without a button: the last (cancelling) choice
    if (box) {
        for (int i = 0; i < count; ++i) {
            if (box->clickedButton() == made[static_cast<size_t>(i)]) answer = i + 1;
        }
        delete box;
    }
    checkHalt();
    return answer;
}

std::string fileDialogFilter(const std::string& platformFilter)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : platformFilter) {
        if (c == ',') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!platformFilter.empty()) parts.push_back(cur);
    std::string out;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string patterns = parts[i + 1];
        for (char& c : patterns) {
            if (c == ';') c = ' ';
        }
        if (!out.empty()) out += ";;";
        out += parts[i] + " (" + patterns + ")";
    }
    return out;
}

namespace {

std::string baseName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int fileDialog(bool save, const std::string& title, std::string& path, std::string& file, const std::string& ext,
               const std::string& filter)
{
    if (responder().scripted()) {
        ModalRecord shown;
        shown.kind = save ? ModalKind::FileSave : ModalKind::FileOpen;
        shown.title = title;
        shown.text = file;
        shown.path = path;
        shown.filter = filter;
        ModalResponder::Answer answer;
        if (!responder().take(shown, answer) || answer.cancel) return 0;
        path = answer.text;
        file = baseName(answer.text);
        return 1;
    }
    ui::ensureApplication();
    QFileDialog dlg(nullptr, ui::qstr(title));
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!filter.empty()) dlg.setNameFilter(ui::qstr(fileDialogFilter(filter)));
    if (!ext.empty()) dlg.setDefaultSuffix(ui::qstr(ext));
    if (!path.empty()) dlg.setDirectory(ui::qstr(path));
    if (!file.empty()) dlg.selectFile(ui::qstr(file));
    const int rc = dlg.exec();
    checkHalt();
    if (rc != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return 0;
    path = ui::bytes(dlg.selectedFiles().first());
    file = baseName(path);
    return 1;
}

}  // namespace

int GetFileOpenName(const std::string& title, std::string& path, std::string& file, const std::string& extension,
                    const std::string& filter)
{
    return fileDialog(false, title, path, file, extension, filter);
}

int GetFileSaveName(const std::string& title, std::string& path, std::string& file, const std::string& extension,
                    const std::string& filter)
{
    return fileDialog(true, title, path, file, extension, filter);
}

int PrintDialog(PrintDialogSettings& settings, const Window* owner)
{
    (void)owner;
    if (responder().scripted()) {
        ModalRecord shown;
        shown.kind = ModalKind::PrintDialog;
        shown.title = "Print";
        ModalResponder::Answer answer;
        if (!responder().take(shown, answer) || answer.cancel) return -1;
        settings = answer.print;
        return 1;
    }
    ui::ensureApplication();
    QPrinter printer;
    printer.setCopyCount(settings.copies);
    printer.setCollateCopies(settings.collate);
    printer.setFromTo(settings.fromPage, settings.toPage);
    QPrintDialog dlg(&printer);
    dlg.setMinMax(settings.minPage, settings.maxPage);
    QAbstractPrintDialog::PrintDialogOptions opts = dlg.options();
    opts.setFlag(QAbstractPrintDialog::PrintPageRange, !settings.disablePageNumbers);
    opts.setFlag(QAbstractPrintDialog::PrintSelection, !settings.disableSelection);
    opts.setFlag(QAbstractPrintDialog::PrintToFile, !settings.disablePrintToFile && !settings.hidePrintToFile);
    dlg.setOptions(opts);
    if (settings.range == PrintDialogSettings::Range::Pages) dlg.setPrintRange(QAbstractPrintDialog::PageRange);
    if (settings.range == PrintDialogSettings::Range::Selection) dlg.setPrintRange(QAbstractPrintDialog::Selection);
    const int rc = dlg.exec();
    checkHalt();
    if (rc != QDialog::Accepted) return -1;
    switch (dlg.printRange()) {
    case QAbstractPrintDialog::PageRange: settings.range = PrintDialogSettings::Range::Pages; break;
    case QAbstractPrintDialog::Selection: settings.range = PrintDialogSettings::Range::Selection; break;
    default: settings.range = PrintDialogSettings::Range::All; break;
    }
    settings.fromPage = printer.fromPage();
    settings.toPage = printer.toPage();
    settings.copies = printer.copyCount();
    settings.collate = printer.collateCopies();
    settings.printToFile = !printer.outputFileName().isEmpty();
    return 1;
}

std::string Clipboard()
{
    ui::ensureApplication();
    return ui::bytes(QGuiApplication::clipboard()->text());
}

std::string Clipboard(const std::string& text)
{
    ui::ensureApplication();
    std::string previous = ui::bytes(QGuiApplication::clipboard()->text());
    QGuiApplication::clipboard()->setText(ui::qstr(text));
    return previous;
}

bool KeyDown(int32_t keyCode)
{
    ui::ensureApplication();
    return ui::keyIsDown(keyCode);
}

}  // namespace vr
