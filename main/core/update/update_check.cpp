/*
 * Sends one GET for the version information. When the reply arrives without error, it parses at
 * most the first 64 KiB and emits newerVersionAvailable only if that text names a higher version
 * than the running one.
 */
#include "main/core/update/update_check.h"

#include <QNetworkReply>

using namespace Qt::StringLiterals;

namespace cl {

namespace {
constexpr int kTimeoutMs = 10000;
constexpr qint64 kMaxInfoBytes = 64 * 1024;
} // namespace

UpdateCheck::UpdateCheck(QObject* parent)
    : QObject(parent)
{}

void UpdateCheck::start(const QUrl& infoUrl, int runningVersion)
{
    // Empty, malformed and non-web addresses send nothing, so the signal never comes.
    if (!infoUrl.isValid() || (infoUrl.scheme() != u"https"_s && infoUrl.scheme() != u"http"_s)) return;
    QNetworkRequest request(infoUrl);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = network_.get(request);
    // Because this is the connection's context object, the lambda does not run once the
    // UpdateCheck has been destroyed.
    connect(reply, &QNetworkReply::finished, this, [this, reply, runningVersion] {
        // Deferred deletion keeps reply usable for the rest of this lambda.
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) return;
        if (const auto info = newerVersion(reply->read(kMaxInfoBytes), runningVersion))
            emit newerVersionAvailable(*info);
    });
}

} // namespace cl
