// The faults table's firmware transfer over the hidapi stand-in.
// Rows, checks and expected outcomes are in tests/support/faultrig.h.
#include "communicationthread.h"
#include "faultrig.h"

#include <QtTest>

class TestFaultsFirmware : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase() { communication::CommunicationThread::shutdown(); }
    void firmware_data() { addFaultRows({Traffic::Firmware}); }
    void firmware()
    {
        QFETCH(int, row);
        runFaultCase(row);
    }
};

QTEST_MAIN(TestFaultsFirmware)
#include "tst_faults_firmware.moc"
