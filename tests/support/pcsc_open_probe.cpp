// Opens the first PC/SC reader and prints why that failed, if it did; exit code 1 then. The card
// reader tests run it with PCSCLITE_CSOCK_NAME pointing nowhere, as a machine without the service.
#include "main/core/devices/pcsc_card_reader.h"

#include <QTextStream>

int main()
{
    cl::PcscCardReader reader;
    const bool opened = reader.open();
    QTextStream(stdout) << (opened ? reader.readerName() : reader.failureText()) << Qt::endl;
    return opened ? 0 : 1;
}
