// Message boxes, file and print dialogs, clipboard and keyboard state over Qt.
#include "runtime/ui/platform_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "runtime/core/dispatch.h"
#include "runtime/ui/qt/bridge.h"
#include "runtime/ui/qt/convert.h"
#include "runtime/ui/qt/key_state.h"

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
    QMessageBox box(qtIcon(icon), ui::qstr(title), ui::qstr(text), QMessageBox::NoButton);
    std::vector<QAbstractButton*> made;
    for (auto b : set) made.push_back(box.addButton(b));
    box.setDefaultButton(static_cast<QPushButton*>(made[static_cast<size_t>(defaultButton - 1)]));
    box.exec();
    checkHalt();
    for (int i = 0; i < count; ++i) {
        if (box.clickedButton() == made[static_cast<size_t>(i)]) return i + 1;
    }
    return count;  // closed without a button: the last (cancelling) choice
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
