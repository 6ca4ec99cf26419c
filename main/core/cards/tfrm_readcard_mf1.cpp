/*
 * Runs one card operation in a modal window. A one-second timer, with an immediate first tick when
 * the window is shown, claims the reader under kOwner and tries the operation once in a background
 * job that works on copies of the request and the image. The result comes back to the UI thread,
 * where finish() either keeps waiting, accepts with the updated image, or stops and shows a
 * message. A request to confirm a clear is answered on the UI thread while the worker waits. The
 * free functions wrap this window for opening the reader, clearing, reading and writing through
 * WindowChipWriter.
 */
#include "main/core/cards/tfrm_readcard_mf1.h"

#include "main/core/cards/card_grade_service.h"
#include "main/core/cards/card_station.h"
#include "main/core/framework/background/background_job.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

constexpr int kTickMs = 1000;
// The window claims and releases the reader under this one name on every path.
const QString kOwner = u"读卡"_s;

} // namespace

Tfrm_readcard_MF1::Tfrm_readcard_MF1(FormContext context, CardStation& station, CardRequest request,
                                     CardImage image, QWidget* parent)
    : BaseDialog(parent)
    , context_(std::move(context))
    , station_(station)
    , request_(std::move(request))
    , image_(std::move(image))
    , status_(new QLabel(u"读卡中...."_s))
    , timer_(new QTimer(this))
    , job_(new JobSlot(this))
{
    setWindowTitle(u"读卡"_s);
    status_->setObjectName(u"lbl_status"_s);
    status_->setAlignment(Qt::AlignCenter);
    status_->setMinimumWidth(320);
    status_->setMinimumHeight(60);
    auto* close = new QPushButton(u"关闭"_s);
    close->setObjectName(u"btn_close"_s);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* page = new QVBoxLayout(this);
    page->addWidget(status_);
    page->addWidget(close, 0, Qt::AlignRight);
    timer_->setInterval(kTickMs);
    connect(timer_, &QTimer::timeout, this, &Tfrm_readcard_MF1::tick);
}

Tfrm_readcard_MF1::~Tfrm_readcard_MF1()
{
    // The claim is also released when the window goes away without passing through done().
    station_.release(kOwner);
}

QString Tfrm_readcard_MF1::statusText() const
{
    return status_->text();
}

void Tfrm_readcard_MF1::showEvent(QShowEvent* event)
{
    BaseDialog::showEvent(event);
    // The guard keeps a second show from restarting the timer, and a window that has stopped stays
    // stopped.
    if (!timer_->isActive() && !stopped_) {
        timer_->start();
        QTimer::singleShot(0, this, &Tfrm_readcard_MF1::tick); // the first try at once
    }
}

void Tfrm_readcard_MF1::done(int result)
{
    timer_->stop();
    // Every way of closing, OK or cancel, stops polling, drops any running job and frees the
    // reader.
    job_->drop();
    station_.release(kOwner);
    BaseDialog::done(result);
}

void Tfrm_readcard_MF1::tick()
{
    // A tick that arrives while the previous try is still running, or after a stop, does nothing,
    // so at most one try runs at a time.
    if (stopped_ || job_->isRunning()) return;
    if (!station_.claim(kOwner)) {
        // The wash numbering reads the cards of the queue itself meanwhile.
        status_->setText(u"自动排号系统已启动，不能读卡！"_s);
        return;
    }
    // The job gets copies of the request and the image plus a plain station pointer; it reaches
    // the window only through the QPointer, which becomes null once the window is destroyed.
    CardStation* station = &station_;
    const CardRequest request = request_;
    CardImage image = image_;
    QPointer<Tfrm_readcard_MF1> self(this);
    job_->startWithoutDatabase<std::pair<CardTick, CardImage>>(
        u"读卡"_s,
        [station, request, image, self](JobContext&) mutable {
            CardTick tick;
            const bool present = station->withReader([&](CardReader& reader) {
                CardOperation operation(reader, station->layout(), station->sectors(), request);
                tick = operation.tryOnce(image, [self] {
                    // Asked on the UI thread while this try waits: the polling pauses meanwhile.
                    bool yes = false;
                    // If the window is gone the answer is no. BlockingQueuedConnection makes the
                    // worker wait for the answer, so yes, which lives on the worker's stack, stays
                    // valid for the whole call.
                    if (self)
                        QMetaObject::invokeMethod(
                            self, [self, &yes] { yes = self && self->askClear(); },
                            Qt::BlockingQueuedConnection);
                    return yes;
                });
            });
            // When withReader reports no reader, the try becomes a Stopped tick with the station's
            // failure text and no message box.
            if (!present)
                tick = {CardTick::Outcome::Stopped, station->failureText(), CardTick::Box::None, {}, {}};
            return std::pair{tick, image};
        },
        JobHandlers<std::pair<CardTick, CardImage>>{[this](std::pair<CardTick, CardImage> result) {
                                                        // Only a completed operation replaces image_, so a
                                                        // window that is cancelled or fails keeps the image
                                                        // it was given.
                                                        if (result.first.outcome == CardTick::Outcome::Done)
                                                            image_ = result.second;
                                                        finish(result.first);
                                                    },
                                                    [this](const FailureText& failure) {
                                                        // A job failure stops polling for good; the reader
                                                        // is freed when the window then closes through
                                                        // done().
                                                        stopped_ = true;
                                                        timer_->stop();
                                                        context_.tell(failure.headline, failure.detail, this);
                                                    },
                                                    {}});
}

bool Tfrm_readcard_MF1::askClear()
{
    return context_.ask(u"确定要清除卡片数据吗？"_s, this);
}

void Tfrm_readcard_MF1::finish(const CardTick& tick)
{
    status_->setText(tick.label);
    // Wait keeps the timer running and only updates the label. Done accepts the window. Any other
    // outcome stops polling, frees the reader and shows a box only when the tick asks for one.
    if (tick.outcome == CardTick::Outcome::Wait) return;
    timer_->stop();
    if (tick.outcome == CardTick::Outcome::Done) {
        accept();
        return;
    }
    stopped_ = true;
    station_.release(kOwner);
    if (tick.box != CardTick::Box::None) context_.tell(tick.message, tick.detail, this);
}

bool WindowChipWriter::run(const CardRequest& request, CardImage& image)
{
    Tfrm_readcard_MF1 window(context_, station_, request, image, parent_);
    // The image is copied back only on OK, so a cancelled write leaves the caller's image
    // unchanged.
    if (context_.runModal(window) != QDialog::Accepted) return false;
    image = window.image();
    return true;
}

bool openCardReader(const FormContext& context, CardStation& station, QWidget* parent)
{
    if (station.open()) return true;
    // The detail ends with the station's own failure text on a new line.
    context.tell(kReaderOpenFailure, kReaderOpenFailureDetail + u'\n' + station.failureText(), parent);
    return false;
}

bool clearCardOnReader(const FormContext& context, CardStation& station, QWidget* parent)
{
    if (!openCardReader(context, station, parent)) return false;
    Tfrm_readcard_MF1 window(context, station, {CardOperationCode::Clear, {}, {}, false, false}, {}, parent);
    return context.runModal(window) == QDialog::Accepted;
}

std::optional<CardImage> readCard(const FormContext& context, CardStation& station, QWidget* parent,
                                  bool silent)
{
    if (!openCardReader(context, station, parent)) return std::nullopt;
    // silent goes into the request; the window starts from an empty image.
    Tfrm_readcard_MF1 window(context, station, {CardOperationCode::Read, {}, {}, silent, false}, {}, parent);
    if (context.runModal(window) != QDialog::Accepted) return std::nullopt;
    CardImage image = window.image();
    // The grade name is filled in only when the chip carried a grade code.
    if (image.gradeCode)
        image.gradeName = CardGradeService(*context.db, *context.catalog).nameOfCode(*image.gradeCode);
    return image;
}

} // namespace cl
