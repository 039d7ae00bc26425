// The faults table's whole-device transfers: the export to a *.allkv file
// and the import of one.
// Rows, checks and expected outcomes are in tests/support/faultrig.h.
#include "communicationthread.h"
#include "faultrig.h"

#include <QtTest>

class TestFaultsDevice : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase() { communication::CommunicationThread::shutdown(); }
    void deviceExport_data() { addFaultRows({Traffic::DeviceExport}); }
    void deviceExport()
    {
        QFETCH(int, row);
        runFaultCase(row);
    }
    void deviceImport_data() { addFaultRows({Traffic::DeviceImport}); }
    void deviceImport()
    {
        QFETCH(int, row);
        runFaultCase(row);
    }
};

QTEST_MAIN(TestFaultsDevice)
#include "tst_faults_device.moc"
