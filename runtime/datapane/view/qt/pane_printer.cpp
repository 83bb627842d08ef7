// Printing a DataPane: the page layout of the print attributes drawn page by page onto a QPrinter (a PDF
// file when print.filename is set), with page ranges, copies, collation and the non-modal cancel dialog,
// which shows how far the laying out of the pages and then the printing have come.
// A file is written beside its target and renamed only once complete, so a failed or cancelled print
// leaves no partial file.
#include "runtime/datapane/view/qt/pane_printer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include <QApplication>
#include <QPainter>
#include <QProgressDialog>

#include "runtime/datapane/datapane.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/datapane/view/qt/pane_painter.h"
#include "runtime/datapane/view/qt/view_services.h"
#include "runtime/io/drive_map.h"
#include "runtime/ui/qt/convert.h"

namespace vr::dpview {

namespace {

// "" every page; "2-5", "1,3,6-8": those pages (1-based, within the count); nullopt for a malformed range.
std::optional<std::vector<long>> pagesOf(const std::string& range, long count)
{
    std::vector<long> pages;
    if (range.find_first_not_of(' ') == std::string::npos) {
        for (long p = 1; p <= count; ++p) pages.push_back(p);
        return pages;
    }
    std::set<long> chosen;
    size_t at = 0;
    while (at <= range.size()) {
        const size_t comma = std::min(range.find(',', at), range.size());
        const std::string part = range.substr(at, comma - at);
        const size_t dash = part.find('-');
        auto from = dp::parseRoundedNumber(part.substr(0, dash));
        auto to = dash == std::string::npos ? from : dp::parseRoundedNumber(part.substr(dash + 1));
        if (!from || !to || *from < 1 || *to < *from) return std::nullopt;
        for (long long p = *from; p <= std::min<long long>(*to, count); ++p) chosen.insert(static_cast<long>(p));
        at = comma + 1;
    }
    pages.assign(chosen.begin(), chosen.end());
    return pages;
}

}  // namespace

PrinterSetup printerSetupOf(const dp::PaneModel& model)
{
    const dp::PageSetup page = dp::pageSetupOf(model);
    PrinterSetup setup;
    setup.pageSize = QPageSize(QSizeF(page.widthInches, page.heightInches), QPageSize::Inch);
    setup.docName = ui::qstr(model.pane().get("print.documentname", ""));
    const dp::PrinterOptions options = dp::printerOptionsOf(model);
    // the codes 1-12 follow the printer's paper sources in order from its upper tray
    static constexpr QPrinter::PaperSource kSources[] = {
        QPrinter::Upper,    QPrinter::Lower,          QPrinter::Middle,      QPrinter::Manual,
        QPrinter::Envelope, QPrinter::EnvelopeManual, QPrinter::Auto,        QPrinter::Tractor,
        QPrinter::SmallFormat, QPrinter::LargeFormat, QPrinter::LargeCapacity, QPrinter::Cassette};
    if (options.paperSource >= 1 && options.paperSource <= 12) setup.paperSource = kSources[options.paperSource - 1];
    static constexpr QPrinter::DuplexMode kDuplex[] = {QPrinter::DuplexNone, QPrinter::DuplexLongSide,
                                                       QPrinter::DuplexShortSide};
    if (options.duplex >= 1 && options.duplex <= 3) setup.duplex = kDuplex[options.duplex - 1];
    setup.dotsPerInch = static_cast<int>(options.dotsPerInch);
    return setup;
}

void PrinterSetup::applyTo(QPrinter& printer) const
{
    printer.setFullPage(true);
    printer.setPageSize(pageSize);
    printer.setDocName(docName);
    if (paperSource) printer.setPaperSource(*paperSource);
    if (duplex) printer.setDuplex(*duplex);
    if (dotsPerInch > 0) printer.setResolution(dotsPerInch);
}

int print(DataPaneControl& control, bool cancelDialog)
{
    dp::DataPane& source = control.pane();
    const dp::PaneModel& m = source.model();
    const std::string range = m.pane().get("print.page.range", "");
    // "selection" prints the selected rows only: a pane of the same definition holding just them
    std::unique_ptr<dp::DataPane> selection;
    dp::DataPane* pane = &source;
    if (range == "selection") {
        selection = std::make_unique<dp::DataPane>();
        if (selection->create(m.toText()) != 1) return -1;
        selection->reset();
        for (long r = source.getSelectedRow(0); r > 0; r = source.getSelectedRow(r))
            source.rowsCopy(r, r, dp::Buffer::Primary, *selection, 0, dp::Buffer::Primary);
        pane = selection.get();
    }
    // Every page is laid out before the first prints (the range and the footers count them), a step at a
    // time under the cancel dialog, which says how far it has come; nothing is written until it is done.
    const Ref<Object> held = control.ref();
    std::unique_ptr<QProgressDialog> progress;
    if (cancelDialog && QApplication::instance()) {
        progress = std::make_unique<QProgressDialog>(QString(), QStringLiteral("Cancel"), 0, 1);
        progress->setModal(false);
        progress->setAutoReset(false);
        progress->setAutoClose(false);
    }
    while (progress && pane->pageLayout().pagesLeft()) {
        const dp::PaneLayout& laying = pane->pageLayout();
        laying.layMore(dp::PaneLayout::kStepRows);
        const long rows = std::max(1L, laying.rowsToPage());
        progress->setLabelText(QStringLiteral("Laying out the pages: row %1 of %2").arg(laying.rowsPaged()).arg(rows));
        progress->setRange(0, static_cast<int>(std::min(rows, 2147483647L)));
        progress->setValue(static_cast<int>(std::min(laying.rowsPaged(), 2147483647L)));
        if (!progress->isVisible()) progress->show();
        // the person may close the window meanwhile, or change the rows, whose pages are then laid out anew
        QApplication::processEvents();
        if (!held || progress->wasCanceled()) return -1;
    }
    const dp::PaneLayout& layout = pane->pageLayout();
    auto pages = pagesOf(range == "selection" ? "" : range, layout.pageCount());
    if (!pages) return -1;
    const long copies = std::max(1L, dp::roundedNumberOr(m.pane().get("print.copies", "1"), 1));
    const bool collate = dp::parseYesNo(m.pane().get("print.collate", "yes")).value_or("yes") == "yes";
    const dp::PageSetup setup = dp::pageSetupOf(m);

    QPrinter printer(QPrinter::HighResolution);
    std::string target, partial;
    std::string file = m.pane().get("print.filename", "");
    if (!file.empty()) {
        target = DriveMap::instance().toHost(file);
        if (target.empty()) return -1;
        if (std::filesystem::path(target).extension().empty()) target += ".pdf";
        partial = target + ".partial";
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(ui::qstr(partial));
    }
    printerSetupOf(m).applyTo(printer);
    auto discard = [&] {
        std::error_code ec;
        if (!partial.empty()) std::filesystem::remove(partial, ec);
    };
    // A report wider than its paper prints down the pages of its left part first, then down the next part
    // across: the sheets of one part stay together. The page range counts pages down.
    struct Sheet {
        long page;
        long across;
    };
    std::vector<Sheet> sheets;
    for (long across = 0; across < layout.pageCountAcross(); ++across)
        for (long p : *pages) sheets.push_back({p, across});
    std::vector<Sheet> order;
    for (long c = 0; c < (collate ? copies : 1); ++c)
        for (const Sheet& s : sheets)
            for (long k = 0; k < (collate ? 1 : copies); ++k) order.push_back(s);
    control.Dynamic("printstart", {Value(static_cast<int32_t>(order.size()))});
    QPainter painter;
    if (!painter.begin(&printer)) {
        discard();
        return -1;
    }
    if (progress) {
        progress->setLabelText(QStringLiteral("Printing..."));
        progress->setRange(0, static_cast<int>(order.size()));
        progress->setValue(0);
        progress->show();
    }
    const double scale = printer.resolution() / 96.0;
    painter.scale(scale, scale);
    PanePainter drawer(*pane, painter, false, [&control](const std::string& name) { return control.nestedReport(name); });
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && !printer.newPage()) {
            painter.end();
            discard();
            return -1;
        }
        drawer.paintPage(layout, static_cast<size_t>(order[i].page - 1), setup, order[i].across);
        if (progress) {
            progress->setValue(static_cast<int>(i + 1));
            QApplication::processEvents();
            if (!held || progress->wasCanceled()) {
                painter.end();
                discard();
                return -1;
            }
        }
    }
    if (!painter.end()) {
        discard();
        return -1;
    }
    if (!partial.empty()) {
        std::error_code ec;
        std::filesystem::rename(partial, target, ec);
        if (ec) {
            discard();
            return -1;
        }
    }
    control.Dynamic("printend", {Value(static_cast<int32_t>(order.size()))});
    return 1;
}

}  // namespace vr::dpview
