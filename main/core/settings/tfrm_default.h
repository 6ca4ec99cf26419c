/*
 * Declares the default-values window. Its controls are kept in maps keyed by field name, so load,
 * save and the accessors reach them by key.
 */
#pragma once

#include "main/core/framework/edit_window.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace cl {

// "默认值设置": the shop's settings row, and this workstation's serial port and LED sign
// settings kept in cl.ini.
class Tfrm_default : public EditWindow {
    Q_OBJECT
public:
    Tfrm_default(FormContext context, QString programDir, QWidget* parent = nullptr);

    // Fills the boxes from the settings row and cl.ini; done when the window is first shown.
    void load();

    // Each accessor looks up its control by key and returns null for a key the window did not
    // build.
    QCheckBox* flagBox(const QString& column) const { return flags_.value(column); }
    QLineEdit* textBox(const QString& column) const { return texts_.value(column); }
    QSpinBox* numberBox(const QString& column) const { return numbers_.value(column); }
    QComboBox* portBox() const { return port_; }
    QCheckBox* openPortAtStartBox() const { return openAtStart_; }
    QCheckBox* showLedBox() const { return showLed_; }
    QSpinBox* ledBox(const QString& key) const { return led_.value(key); }

protected:
    bool save() override;
    void showEvent(QShowEvent* event) override;

private:
    QCheckBox* addFlag(QGridLayout* grid, int row, int column, const QString& field, const QString& caption);
    QLineEdit* addText(QGridLayout* grid, int row, int column, const QString& field, const QString& caption);
    QSpinBox* addNumber(QGridLayout* grid, int row, int column, const QString& field, const QString& caption,
                        const QString& suffix = {});
    QSpinBox* addLed(QGridLayout* grid, int row, int column, const QString& key, const QString& caption);
    QWidget* buildGeneralGroup();
    QWidget* buildCardGroup();
    QWidget* buildLedGroup();

    // The folder passed to ClIni::load whenever cl.ini is read or written.
    QString programDir_;
    // flags_, texts_ and numbers_ hold the controls whose values go into the database map, keyed
    // by the same column names that load and save use.
    QHash<QString, QCheckBox*> flags_;
    QHash<QString, QLineEdit*> texts_;
    QHash<QString, QSpinBox*> numbers_;
    // The LED sign position and size boxes, keyed by cl.ini key rather than by column name.
    QHash<QString, QSpinBox*> led_;
    QComboBox* port_ = nullptr;
    QCheckBox* openAtStart_ = nullptr;
    QCheckBox* showLed_ = nullptr;
    QPushButton* configure_ = nullptr;
    // Set by load, so only the first show reads the settings.
    bool loaded_ = false;
};

} // namespace cl
