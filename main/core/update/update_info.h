#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

namespace cl {

// What the version-information file offers:
//   [update]
//   version=91
//   url=https://example.invalid/download
//   notes=...
struct UpdateInfo {
    int version = 0;
    QUrl downloadPage; // shown to the user in the browser; nothing is downloaded or run by the program
    QString notes;
};

// Reads a version-information file; nullopt when it is not one.
std::optional<UpdateInfo> parseUpdateInfo(const QByteArray& bytes);

// The offer to make, if the information names a newer version than `runningVersion`.
std::optional<UpdateInfo> newerVersion(const QByteArray& bytes, int runningVersion);

} // namespace cl
