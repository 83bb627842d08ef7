// The Qt side of the DataPane control's services: the widget factory, repaint, the sort and filter
// dialogs and the clipboard.
#include "runtime/datapane/view/qt/view_services.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

#include "runtime/datapane/view/datapane_control.h"
#include "runtime/datapane/view/qt/pane_widget.h"
#include "runtime/builtins/display_text.h"
#include "runtime/ui/qt/convert.h"
#include "runtime/ui/qt/custom_widget.h"
#include "runtime/ui/qt/dialog_states.h"

namespace vr::dpview {

namespace {

PaneWidget* widgetOf(const DataPaneControl& control)
{
    if (!QApplication::instance()) return nullptr;
    return dynamic_cast<PaneWidget*>(ui::customWidget(control));
}

// The sort and filter dialogs open over the pane's window, as that window's own: centred over it, on its
// screen, kept above it. A script run while one is up (a timer's) may close that window, which takes the
// dialog along: it is held by a guarded pointer, and then answers as cancelled.
class DialogOver {
public:
    explicit DialogOver(const DataPaneControl& control)
    {
        PaneWidget* pane = widgetOf(control);
        m_dialog = new QDialog(pane ? pane->window() : nullptr);
        ui::keepDialogNormal(*m_dialog);
    }
    ~DialogOver() { delete m_dialog.data(); }
    DialogOver(const DialogOver&) = delete;
    DialogOver& operator=(const DialogOver&) = delete;

    QDialog* get() const { return m_dialog; }
    QDialog* operator->() const { return m_dialog; }
    // Runs the dialog: true when it was accepted and is still there to be read.
    bool accepted() { return m_dialog->exec() == QDialog::Accepted && m_dialog; }

private:
    QPointer<QDialog> m_dialog;
};

}  // namespace

void ensureWidgetFactory()
{
    static const bool registered = [] {
        ui::registerCustomWidgetFactory("datapane", [](CustomControl& c, QWidget* parent) -> QWidget* {
            auto* pane = dynamic_cast<DataPaneControl*>(&c);
            if (!pane) return nullptr;
            return new PaneWidget(*pane, parent);
        });
        return true;
    }();
    (void)registered;
}

void refresh(DataPaneControl& control)
{
    if (PaneWidget* w = widgetOf(control)) w->sync();
}

int shownHeight(const DataPaneControl& control)
{
    PaneWidget* w = widgetOf(control);
    return w ? w->paneHeight() : 0;
}

int shownWidth(const DataPaneControl& control)
{
    PaneWidget* w = widgetOf(control);
    return w ? w->paneWidth() : 0;
}

std::optional<std::string> askSort(DataPaneControl& control)
{
    // the columns, checked to sort on them in list order, each ascending or descending
    DialogOver dialog(control);
    dialog->setWindowTitle(QStringLiteral("Specify Sort Columns"));
    dialog->setObjectName(QStringLiteral("datapane_sort"));
    auto* layout = new QVBoxLayout(dialog.get());
    auto* list = new QListWidget(dialog.get());
    list->setObjectName(QStringLiteral("columns"));
    for (const dp::ColumnSpec& spec : control.pane().data().columns()) {
        if (control.pane().hiddenFromPerson(spec.name)) continue;
        auto* item = new QListWidgetItem(ui::qstr(spec.name), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    auto* order = new QComboBox(dialog.get());
    order->setObjectName(QStringLiteral("order"));
    order->addItems({QStringLiteral("Ascending"), QStringLiteral("Descending")});
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.get());
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
    layout->addWidget(list);
    layout->addWidget(order);
    layout->addWidget(buttons);
    if (!dialog.accepted()) return std::nullopt;
    std::string criteria;
    const char* direction = order->currentIndex() == 1 ? " D" : " A";
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() != Qt::Checked) continue;
        if (!criteria.empty()) criteria += ", ";
        criteria += ui::bytes(list->item(i)->text()) + direction;
    }
    return criteria;
}

std::optional<std::string> askFilter(DataPaneControl& control)
{
    DialogOver dialog(control);
    dialog->setWindowTitle(QStringLiteral("Specify Filter"));
    dialog->setObjectName(QStringLiteral("datapane_filter"));
    auto* layout = new QVBoxLayout(dialog.get());
    auto* edit = new QLineEdit(dialog.get());
    edit->setObjectName(QStringLiteral("expression"));
    edit->setText(ui::qstr(control.pane().data().filterText().value_or("")));
    auto* list = new QListWidget(dialog.get());
    for (const dp::ColumnSpec& spec : control.pane().data().columns())
        if (!control.pane().hiddenFromPerson(spec.name)) list->addItem(ui::qstr(spec.name));
    // a double-clicked column name goes into the expression at the caret
    QObject::connect(list, &QListWidget::itemDoubleClicked, edit, [edit](QListWidgetItem* item) { edit->insert(item->text()); });
    // What is wrong with an expression OK refused, shown under it until the next OK.
    auto* problem = new QLabel(dialog.get());
    problem->setObjectName(QStringLiteral("problem"));
    problem->setWordWrap(true);
    problem->setTextFormat(Qt::PlainText);
    problem->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.get());
    // OK (or Enter) takes only an expression the pane can apply: otherwise the dialog stays open with what
    // the person typed, says what is wrong and gives the expression the focus again.
    const Ref<DataPaneControl> pane = control.refAs<DataPaneControl>();
    QDialog* box = dialog.get();
    QObject::connect(buttons, &QDialogButtonBox::accepted, box, [box, edit, problem, pane] {
        std::string error;
        // a pane gone meanwhile (a timer's script closed its window) is the caller's to see
        auto p = pane.lock();
        if (!p || p->isDestroyed() || p->pane().checkTyped(ui::bytes(edit->text()), dp::DataPane::TypedUse::Filter, &error) == 1) {
            box->accept();
            return;
        }
        problem->setText(ui::qstr(textForDisplay("The filter cannot be applied: " + (error.empty() ? std::string("the expression is not valid") : error))));
        problem->show();
        edit->setFocus(Qt::OtherFocusReason);
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, box, &QDialog::reject);
    layout->addWidget(new QLabel(QStringLiteral("Filter expression:"), box));
    layout->addWidget(edit);
    layout->addWidget(problem);
    layout->addWidget(list);
    layout->addWidget(buttons);
    if (!dialog.accepted()) return std::nullopt;
    return ui::bytes(edit->text());
}

std::string clipboardText()
{
    if (!QApplication::instance()) return "";
    return ui::bytes(QApplication::clipboard()->text());
}

void setClipboardText(const std::string& text)
{
    if (QApplication::instance()) QApplication::clipboard()->setText(ui::qstr(text));
}

}  // namespace vr::dpview
