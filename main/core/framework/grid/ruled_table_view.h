#pragma once

#include <QTableView>

namespace cl {

// A table view that keeps ruling alternately coloured empty rows below the last record, so a
// short list still fills its grid.
class RuledTableView : public QTableView {
    Q_OBJECT
public:
    explicit RuledTableView(QWidget* parent = nullptr);

    // Rows painted below the last record at the current size (for tests and the footer).
    int blankRowsShown() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int recordsBottom() const;
};

} // namespace cl
