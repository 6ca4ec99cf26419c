#pragma once

#include "main/core/update/update_info.h"

#include <QNetworkAccessManager>
#include <QObject>

namespace cl {

// Looks at the version-information address once at start, in the background. The program
// never waits for it, and a failure is silent: the check simply offers nothing.
class UpdateCheck : public QObject {
    Q_OBJECT
public:
    explicit UpdateCheck(QObject* parent = nullptr);

    // Starts the check; does nothing for an empty or non-web address.
    void start(const QUrl& infoUrl, int runningVersion);

signals:
    void newerVersionAvailable(const cl::UpdateInfo& info);

private:
    QNetworkAccessManager network_;
};

} // namespace cl
