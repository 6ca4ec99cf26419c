#pragma once

#include "main/core/framework/background/background_job.h"
#include "main/core/goods/import/sheet.h"

#include <QPointer>
#include <QProgressDialog>
#include <functional>
#include <optional>

class QWidget;

namespace cl {

// Reads a workbook for a window on a worker thread, so that a sheet of 100,000 rows does not
// freeze it: the progress window "正在读取…" shows meanwhile, and its "取消" drops the read
// (what the worker still reads is thrown away). One read at a time; a new one drops the last.
class SheetReading : public QObject {
    Q_OBJECT
public:
    explicit SheetReading(QWidget* window);
    ~SheetReading() override;

    // Reads the first sheet of the workbook at `path` (readWorkbookSheet) and hands it to
    // `prepare`, also on the worker (it must not touch the window). Then exactly one of these runs
    // on the window thread, after the progress window is gone: `done` with what `prepare` made,
    // `failed` with the reason the file could not be read, or `cancelled`.
    template <class Result>
    void start(const QString& path, std::function<Result(const Sheet&)> prepare,
               std::function<void(Result)> done, std::function<void(const QString& reason)> failed,
               std::function<void()> cancelled)
    {
        struct Read {
            std::optional<Result> result;
            QString reason; // why the file could not be read
        };
        showProgress();
        cancelled_ = std::move(cancelled);
        slot_->startWithoutDatabase<Read>(QStringLiteral("sheet-read"),
                                          [path, prepare = std::move(prepare)](JobContext&) -> Read {
                                              try {
                                                  return {prepare(readWorkbookSheet(path)), {}};
                                              } catch (const SheetError& e) {
                                                  return {std::nullopt, e.message()};
                                              }
                                          },
                                          {[this, done, failed](Read read) {
                                               closeProgress();
                                               if (read.result)
                                                   done(std::move(*read.result));
                                               else
                                                   failed(read.reason);
                                               emit ended();
                                           },
                                           [this, failed](const FailureText& failure) {
                                               closeProgress();
                                               failed(failure.detail.isEmpty()
                                                          ? failure.headline
                                                          : failure.headline + u'\n' + failure.detail);
                                               emit ended();
                                           },
                                           {}});
    }
    // Drops the read at hand, if any, and runs its `cancelled`.
    void cancel();
    bool isReading() const { return slot_->isRunning(); }
    // Waits, serving events, until the read at hand has ended (at once when there is none). For
    // callers that must have the sheet before going on, such as tests; the read is the same.
    void waitForEnd();
    QProgressDialog* progress() const { return bar_; }

signals:
    // A read ended: its `done`, `failed` or `cancelled` has run.
    void ended();

private:
    void showProgress();
    void closeProgress();

    QWidget* window_;
    JobSlot* slot_;
    QPointer<QProgressDialog> bar_;
    std::function<void()> cancelled_;
};

} // namespace cl
