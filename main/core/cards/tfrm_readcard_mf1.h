#pragma once

#include "main/core/cards/card_operation.h"
#include "main/core/cards/chip_writer.h"
#include "main/core/framework/base_dialog.h"
#include "main/core/framework/form_context.h"

class QLabel;
class QTimer;

namespace cl {

class CardStation;
class JobSlot;

// The owner name the wash numbering holds the reader under while it runs.
inline const QString kWashNumberingOwner = QStringLiteral("自动排号");

// "读卡": every card operation runs through it. Once a second, on a worker thread, it tries the
// operation on the card lying on the reader and says how it goes; it closes with OK when the
// operation completed. Closing it otherwise is a cancel. While the wash numbering holds the
// reader it only says so.
class Tfrm_readcard_MF1 : public BaseDialog {
    Q_OBJECT
public:
    Tfrm_readcard_MF1(FormContext context, CardStation& station, CardRequest request, CardImage image,
                      QWidget* parent = nullptr);
    ~Tfrm_readcard_MF1() override;

    // What was read, or written, once the window closed with OK.
    const CardImage& image() const { return image_; }
    QString statusText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void tick();
    void finish(const CardTick& tick);
    bool askClear();

    FormContext context_;
    CardStation& station_;
    CardRequest request_;
    CardImage image_;
    QLabel* status_;
    QTimer* timer_;
    JobSlot* job_;
    bool stopped_ = false;
};

// Runs operations through the card window, shown modally: the chip writer of the program.
class WindowChipWriter : public ChipWriter {
public:
    WindowChipWriter(FormContext context, CardStation& station, QWidget* parent)
        : context_(std::move(context))
        , station_(station)
        , parent_(parent)
    {}
    bool run(const CardRequest& request, CardImage& image) override;

private:
    FormContext context_;
    CardStation& station_;
    QWidget* parent_;
};

// Opens the reader, telling the user when there is none; false then.
bool openCardReader(const FormContext& context, CardStation& station, QWidget* parent);
// Clears the card on the reader back to a new card, after asking; the database is not touched.
// False when the reader did not open, the window was closed or the user said no.
bool clearCardOnReader(const FormContext& context, CardStation& station, QWidget* parent);
// Reads the card on the reader through the card window; nullopt when the reader did not open or
// the window was closed. The grade name is looked up from the grade code.
std::optional<CardImage> readCard(const FormContext& context, CardStation& station, QWidget* parent,
                                  bool silent = false);

} // namespace cl
