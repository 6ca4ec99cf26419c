#include "main/core/devices/serial_link.h"

namespace cl {

SerialLink::SerialLink(QObject* parent)
    : QObject(parent)
{}

bool SerialLink::open(const QString& portName)
{
    close();
    port_.setPortName(portName);
    port_.setBaudRate(QSerialPort::Baud9600);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) return false;
    // Pseudo-terminals have no modem lines; failing to clear them is not a failure to open.
    port_.setDataTerminalReady(false);
    port_.setRequestToSend(false);
    emit openChanged(true);
    return true;
}

bool SerialLink::close()
{
    if (!port_.isOpen()) return true;
    // The port always ends up closed; an error raised on the way (the device could not be
    // released) is still a failure to close it properly.
    port_.clearError();
    port_.close();
    emit openChanged(port_.isOpen());
    return !port_.isOpen() && port_.error() == QSerialPort::NoError;
}

} // namespace cl
