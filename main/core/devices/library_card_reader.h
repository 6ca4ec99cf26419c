#pragma once

#include "main/core/devices/card_reader.h"

#include <QLibrary>
#include <memory>

namespace cl {

// The reader maker's own library, loaded when the reader is opened and bound by function name, so
// that a workstation without it still starts. The library takes keys and blocks as upper-case
// hexadecimal text; what it hands back is checked before use.
class LibraryCardReader : public CardReader {
public:
    // The library file as it is loaded (already resolved against the program folder).
    explicit LibraryCardReader(QString libraryPath);
    ~LibraryCardReader() override;

    bool open() override;
    void close() override;
    std::optional<quint32> findCard() override;
    bool authenticate(int sector, const QByteArray& keyA) override;
    std::optional<QByteArray> readBlock(int address) override;
    bool writeBlock(int address, const QByteArray& bytes) override;
    void beep(int units) override;
    QString failureText() const override { return failure_; }

    QString libraryPath() const { return path_; }

private:
    struct Functions;

    bool bind();

    QString path_;
    QLibrary library_;
    std::unique_ptr<Functions> functions_;
    int handle_ = -1;
    QString failure_;
};

} // namespace cl
