// The printer set-up of a DataPane's print: the paper of its page layout, the document name, and the printer
// options (paper source, duplex, quality) its print attributes ask for. Worked out apart from the printer,
// so that what a printer is told can be checked without one: a PDF printer drops the duplex and ignores the
// source.
#pragma once

#include <optional>

#include <QPageSize>
#include <QPrinter>
#include <QString>

namespace vr::dp {
class PaneModel;
}

namespace vr::dpview {

struct PrinterSetup {
    QPageSize pageSize;
    QString docName;
    // unset: the printer's own setting (the attribute's default, an unknown code or a bad value)
    std::optional<QPrinter::PaperSource> paperSource;
    std::optional<QPrinter::DuplexMode> duplex;
    int dotsPerInch = 0;  // 0: the printer's own resolution

    void applyTo(QPrinter& printer) const;
};

// What the pane's print attributes ask of the printer; no attribute value can make it fail.
PrinterSetup printerSetupOf(const dp::PaneModel& model);

}  // namespace vr::dpview
