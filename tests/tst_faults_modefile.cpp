// The faults table's one-mode import of a *.kv file.
// Rows, checks and expected outcomes are in tests/support/faultrig.h.
#include "communicationthread.h"
#include "faultrig.h"

#include <QtTest>

class TestFaultsModeFile : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase() { communication::CommunicationThread::shutdown(); }
    void modeImport_data() { addFaultRows({Traffic::ModeImport}); }
    void modeImport()
    {
        QFETCH(int, row);
        runFaultCase(row);
    }
};

QTEST_MAIN(TestFaultsModeFile)
#include "tst_faults_modefile.moc"
