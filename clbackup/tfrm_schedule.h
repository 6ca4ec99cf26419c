#pragma once

#include "backup/backup_schedule.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QSpinBox;

namespace cl {

// "定时设置": the kind of schedule and, per kind, only the fields it uses.
class Tfrm_schedule : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_schedule(const BackupSchedule& schedule, QWidget* parent = nullptr);

    BackupSchedule schedule() const;
    void setKind(BackupSchedule::Kind kind);

private:
    void enableFields();

    QButtonGroup* kinds_;
    QSpinBox* minute_;
    QSpinBox* hour_;
    QComboBox* weekday_;
    QSpinBox* monthDay_;
};

} // namespace cl
