#pragma once

#include "common/database.h"
#include "main/core/services/failure_text.h"

#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>

namespace cl {

// Thrown inside a job when its cancel flag is set: the job stops where it checks.
struct JobCancelled {};

// What a job sees on its worker thread: a connection of its own (unless it was started without
// one), its cancel flag and a way to send news (such as progress) to the UI thread.
class JobContext {
public:
    // The job's own connection. Throws std::logic_error for a job started without one.
    Database& db();
    bool cancelled() const { return cancelled_->load(); }
    // Stops the job (throws JobCancelled) when a cancel was asked for.
    void throwIfCancelled() const;
    // Runs `call` on the UI thread, if the job is still its owner's current one by then.
    void post(std::function<void()> call) const;

private:
    friend class JobSlot;
    JobContext(Database* db, std::shared_ptr<std::atomic_bool> cancelled,
               std::function<void(std::function<void()>)> post)
        : db_(db)
        , cancelled_(std::move(cancelled))
        , post_(std::move(post))
    {}

    Database* db_;
    std::shared_ptr<std::atomic_bool> cancelled_;
    std::function<void(std::function<void()>)> post_;
};

// How the outcome of a job comes back, always on the UI thread.
template <class Result> struct JobHandlers {
    std::function<void(Result)> done;
    std::function<void(const FailureText&)> failed;
    std::function<void()> cancelled; // the job stopped at a cancel(); optional
};

// One kind of background work of a window: starts a job on a pool thread with a connection of
// its own (opened from the window's connection settings), so that the window never waits for
// the database. A later start() supersedes the running job; destroying the slot (with its
// parent window) drops it. Only the current job's outcome reaches the handlers, and only while
// the slot lives. No exception leaves the worker: failures come back as FailureText.
class JobSlot : public QObject {
    Q_OBJECT
public:
    explicit JobSlot(QObject* parent);
    ~JobSlot() override;

    template <class Result>
    void start(Database& db, const QString& purpose, std::function<Result(JobContext&)> work,
               JobHandlers<Result> handlers)
    {
        startJob(&db, purpose, std::move(work), std::move(handlers));
    }
    // The same for work that needs no database (reading a file): no connection is opened.
    template <class Result>
    void startWithoutDatabase(const QString& purpose, std::function<Result(JobContext&)> work,
                              JobHandlers<Result> handlers)
    {
        startJob(nullptr, purpose, std::move(work), std::move(handlers));
    }

    // Asks the current job to stop; its outcome still comes (usually as `cancelled`).
    void cancel();
    // Asks the current job to stop and forgets it: nothing of it is delivered any more.
    void drop();
    // A job was started and its outcome has not been delivered or dropped yet.
    bool isRunning() const { return running_; }

private:
    using Delivery = std::function<void()>;
    template <class Result>
    void startJob(Database* db, const QString& purpose, std::function<Result(JobContext&)> work,
                  JobHandlers<Result> handlers)
    {
        auto done = std::move(handlers.done);
        startWork(
            db, purpose,
            [work = std::move(work), done = std::move(done)](JobContext& context) -> std::function<void()> {
                auto result = std::make_shared<Result>(work(context));
                return [done, result] {
                    if (done) done(std::move(*result));
                };
            },
            std::move(handlers.failed), std::move(handlers.cancelled));
    }
    // `db` null: the job runs without a connection.
    void startWork(Database* db, const QString& purpose, std::function<Delivery(JobContext&)> work,
                   std::function<void(const FailureText&)> failed, std::function<void()> cancelled);
    // Runs `call` on the UI thread if the slot still lives and `generation` is still its current
    // job; a final call ends the job. Safe to call from the worker.
    static void deliver(QPointer<JobSlot> slot, quint64 generation, Delivery call, bool final);

    quint64 generation_ = 0;
    bool running_ = false;
    std::shared_ptr<std::atomic_bool> cancelFlag_;
};

} // namespace cl
