#pragma once

#include <QObject>
#include <QSerialPort>

namespace cl {

// The workstation's serial port for the wash-bay device: 9600 baud, 8 data bits, no parity,
// one stop bit, no flow control, DTR and RTS off.
class SerialLink : public QObject {
    Q_OBJECT
public:
    explicit SerialLink(QObject* parent = nullptr);

    // Closes the port if open and opens `portName`; false (and closed) when it cannot.
    bool open(const QString& portName);
    // True when the port is closed afterwards and closing it raised no error.
    bool close();
    bool isOpen() const { return port_.isOpen(); }
    QString portName() const { return port_.portName(); }
    QString errorText() const { return port_.errorString(); }
    QSerialPort& port() { return port_; }

signals:
    void openChanged(bool open);

private:
    QSerialPort port_;
};

} // namespace cl
