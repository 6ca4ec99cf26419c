#pragma once

#include "main/core/framework/base_dialog.h"
#include "main/core/framework/form_context.h"

#include <QPointer>

class QLineEdit;
class QProgressDialog;
class QPushButton;
class QTableWidget;

namespace cl {

class GoodsTypeBox;
class JobSlot;
class ListGrid;

// "批量货品资料录入": ticks rows of the system goods library on the left and turns them into
// catalogue rows of the chosen type with ">>"; the rows made since the window opened are listed
// on the right, where "<<" deletes one again and frees its library row.
class Tfrm_lotgoodsedit : public BaseDialog {
    Q_OBJECT
public:
    explicit Tfrm_lotgoodsedit(FormContext context, QWidget* parent = nullptr);

    ListGrid* library() const { return library_; }
    QTableWidget* created() const { return created_; }
    GoodsTypeBox* typeBox() const { return type_; }
    QLineEdit* field(const QString& objectName) const;
    QPushButton* button(const QString& objectName) const;

    // Ticks or unticks the library row shown at `row`.
    void toggleTick(int row);
    void tickFirst2000();
    void clearTicks();
    void toggleShowAll();
    // ">>" (on a worker, with the progress window; addFinished() follows its outcome) and
    // "<<" (the current row of the right grid).
    void addTicked();
    void removeCurrent();
    bool isAdding() const;

signals:
    void addFinished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showLibrary();
    void showCreated();
    void tell(const QString& headline, const QString& detail = {});
    void tellCurrentFailure();

    FormContext context_;
    ListGrid* library_;
    QLineEdit* search_;
    GoodsTypeBox* type_;
    QLineEdit* stockLower_;
    QLineEdit* margin_;
    QLineEdit* digit_;
    QTableWidget* created_;
    QStringList createdIds_;
    JobSlot* job_;
    QPointer<QProgressDialog> progress_;
    bool showAll_ = false;
    bool opened_ = false;
};

} // namespace cl
