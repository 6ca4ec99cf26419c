#pragma once

#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace cl {

// The group bar on the left of the main window: groups that open and close independently,
// each a column of command buttons.
class GroupBar : public QWidget {
    Q_OBJECT
public:
    explicit GroupBar(QWidget* parent = nullptr);

    // Adds a group; returns the column its buttons go into.
    QWidget* addGroup(const QString& caption, bool open);
    // A command button; `live` false shows it disabled with "尚未提供".
    QToolButton* addButton(QWidget* group, const QString& caption, bool live);
    QStringList groupCaptions() const;

private:
    QVBoxLayout* groups_;
};

} // namespace cl
