#pragma once

#include "main/core/printing/report_result.h"

#include <QMarginsF>
#include <QSizeF>
#include <QString>

namespace cl {

// The paper a report is laid out on, written in a template as
//   <meta name="page" content="size=A4; orientation=portrait; margin=10mm">
// size: A4, A5, 58mm or 80mm (receipt rolls: the page is as long as its content);
// orientation: portrait or landscape (sheets only); margin: one, two (top/bottom, left/right) or
// four (top, right, bottom, left) lengths in mm. Keys may be left out: A4, portrait, 10 mm
// margins on sheets and 2 mm / 3 mm on rolls.
struct PageSetup {
    enum class Paper { A4, A5, Roll58, Roll80 };

    Paper paper = Paper::A4;
    bool landscape = false;
    QMarginsF marginsMm{10, 10, 10, 10}; // left, top, right, bottom

    bool isRoll() const { return paper == Paper::Roll58 || paper == Paper::Roll80; }
    // The sheet as printed (orientation applied); a roll has height 0: its content decides.
    QSizeF paperSizeMm() const;

    // The content text of the meta element, in the form it was read; fromText(toText()) gives
    // the same setup.
    QString toText() const;
    // An unknown key or value, or a bad length, is an error naming it (no position).
    static ReportResult<PageSetup> fromText(const QString& content);
};

} // namespace cl
