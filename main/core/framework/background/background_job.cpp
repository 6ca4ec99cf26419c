#include "main/core/framework/background/background_job.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

Database& JobContext::db()
{
    if (!db_) throw std::logic_error("a job started without a database asked for one");
    return *db_;
}

void JobContext::throwIfCancelled() const
{
    if (cancelled()) throw JobCancelled{};
}

void JobContext::post(std::function<void()> call) const
{
    post_(std::move(call));
}

JobSlot::JobSlot(QObject* parent)
    : QObject(parent)
{}

JobSlot::~JobSlot()
{
    drop();
}

void JobSlot::cancel()
{
    if (cancelFlag_) cancelFlag_->store(true);
}

void JobSlot::drop()
{
    cancel();
    ++generation_;
    running_ = false;
}

void JobSlot::deliver(QPointer<JobSlot> slot, quint64 generation, Delivery call, bool final)
{
    // The application object outlives the pool's workers (its destructor waits for them), so
    // the call can be queued there even when the slot is gone meanwhile.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [slot, generation, call = std::move(call), final] {
            if (!slot || slot->generation_ != generation) return;
            if (final) slot->running_ = false;
            call();
        },
        Qt::QueuedConnection);
}

void JobSlot::startWork(Database* db, const QString& purpose, std::function<Delivery(JobContext&)> work,
                        std::function<void(const FailureText&)> failed, std::function<void()> cancelled)
{
    drop(); // a newer job supersedes the running one
    const quint64 generation = generation_;
    running_ = true;
    cancelFlag_ = std::make_shared<std::atomic_bool>(false);
    static std::atomic<quint64> connections{0};
    const QString connectionName = u"%1-worker-%2"_s.arg(purpose).arg(++connections);
    QPointer<JobSlot> self(this);
    std::optional<ConnectionSettings> settings;
    if (db) settings = db->settings();
    // What a job commits is told to the workstations as the window's own saves are.
    Database::NoticeSink noticeSink = db ? db->noticeSink() : Database::NoticeSink();
    QThreadPool::globalInstance()->start([self, generation, connectionName, settings = std::move(settings),
                                          noticeSink = std::move(noticeSink),
                                          programDir = db ? db->programDir() : QString(), flag = cancelFlag_,
                                          work = std::move(work), failed = std::move(failed),
                                          cancelled = std::move(cancelled)] {
        Delivery outcome;
        // Nothing may leave a pool thread: the program would end.
        try {
            std::optional<Database> own;
            if (settings) {
                own.emplace(*settings, programDir, connectionName);
                own->setNoticeSink(noticeSink);
            }
            JobContext context(own ? &*own : nullptr, flag, [self, generation](std::function<void()> call) {
                deliver(self, generation, std::move(call), false);
            });
            context.throwIfCancelled();
            outcome = work(context); // the connection closes before the outcome is delivered
        } catch (const JobCancelled&) {
            outcome = [cancelled] {
                if (cancelled) cancelled();
            };
        } catch (...) {
            const FailureText failure = describeCurrentFailure();
            outcome = [failed, failure] {
                if (failed) failed(failure);
            };
        }
        deliver(self, generation, std::move(outcome), true);
    });
}

} // namespace cl
