// The routing dialog: its grid, clicks end to end over Wi-Fi through the
// processor emulator, and a state read showing at the next opening.
#include "alldata.h"
#include "modelreset.h"
#include "routesetting.h"
#include "wifisession.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTranslator>
#include <QtTest>

namespace {

// Turns a hex literal into raw bytes, used to write out the expected frames.
QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

QCheckBox *box(const RouteSetting &dialog, int n)
{
    // Looks up a box by its object name, checkBox_Route_ followed by its number from 1 to 48.
    // Returns null when no box has that name.
    return dialog.findChild<QCheckBox *>(QStringLiteral("checkBox_Route_%1").arg(n));
}

void clickBox(const RouteSetting &dialog, int n)
{
    QCheckBox *b = box(dialog, n);
    // Clicks the centre of the box with a real mouse event, so the dialog's own click handling
    // runs instead of a direct setChecked.
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
}

// The checked boxes, by number.
QList<int> checkedBoxes(const RouteSetting &dialog)
{
    // Returns box numbers in ascending order, so callers compare against literal lists written in
    // that order.
    QList<int> out;
    for (int n = 1; n <= 48; ++n)
        if (box(dialog, n)->isChecked())
            out << n;
    return out;
}

} // namespace

class TestRouteSetting : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void form();
    void clicksReachTheProcessor_data();
    void clicksReachTheProcessor();
    void quickClicksOnFourOutputsAllArrive();
    void stateReadShowsAtNextOpening();
    void indexOutsideTheGridIgnored();
};

void TestRouteSetting::init()
{
    // AllData::Route is global and shared by every test, so the model is reset and given its
    // defaults before each test function.
    resetModel();
    setModelDefaults();
}

// Names, sizes and the place of every box: box n in the row of input
// (n - 1) mod 6 and the column of output (n - 1) / 6.
void TestRouteSetting::form()
{
    RouteSetting dialog;
    // The minimum and maximum sizes are equal, which means the dialog has a fixed size.
    QCOMPARE(dialog.minimumSize(), QSize(491, 318));
    QCOMPARE(dialog.maximumSize(), QSize(491, 318));
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));

    const char *rows[] = {"horizontalLayout_4", "horizontalLayout_5", "horizontalLayout_6",
                          "horizontalLayout_8", "horizontalLayout_9", "horizontalLayout_10"};
    for (int n = 1; n <= 48; ++n) {
        QCheckBox *b = box(dialog, n);
        QVERIFY2(b, qPrintable(QString::number(n)));
        QCOMPARE(b->minimumSize(), QSize(41, 25));
        QCOMPARE(b->maximumSize(), QSize(41, 25));
        // For example, box 14 has row index (13 mod 6) = 1, which is horizontalLayout_5, and must
        // sit at position 13 / 6 = 2 in that layout. The layout names skip horizontalLayout_7.
        auto *row = dialog.findChild<QHBoxLayout *>(rows[(n - 1) % 6]);
        QVERIFY(row);
        QCOMPARE(row->indexOf(b), (n - 1) / 6);
    }
    // The object names are not in numeric order: position k = 4 is label_15, which must read
    // "INE", and k = 5 is label_14, which must read "INF".
    const QStringList inputs = {"label_10", "label_11", "label_12", "label_13", "label_15", "label_14"};
    for (int k = 0; k < 6; ++k)
        QCOMPARE(dialog.findChild<QLabel *>(inputs[k])->text(), QString("IN") + QChar('A' + k));
    QCOMPARE(dialog.findChild<QLabel *>("label")->text(), QString("CH1"));
    QCOMPARE(dialog.findChild<QLabel *>("label_8")->text(), QString("CH8"));
    // The first output label is named "label", not "label_1".
    QVERIFY(!dialog.findChild<QLabel *>("label_1"));
    for (const char *picture : {"Route_Unselect", "Route_Select", "Route_Hover"}) {
        const QString path = QStringLiteral(":/File/img/%1.png").arg(picture);
        QVERIFY2(dialog.styleSheet().contains(path), qPrintable(path));
        QCOMPARE(QImage(path).size(), QSize(41, 41));
    }

    dialog.show();
    // Before any translator is installed, the title is the Chinese source text.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("路由设置"));
    QCOMPARE(checkedBoxes(dialog), QList<int>());

    QTranslator english;
    QVERIFY(english.load(":/translations/en.qm"));
    QCoreApplication::installTranslator(&english);
    dialog.retranslate();
    QCOMPARE(dialog.findChild<QLabel *>("label_IN")->text(), QString("InPut"));
    QCOMPARE(dialog.findChild<QLabel *>("label_out")->text(), QString("OutPut"));
    // The title is checked only after hiding and showing the dialog again, the point at which the
    // English title is expected to appear.
    dialog.hide();
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QString("Route"));
    QCoreApplication::removeTranslator(&english);
}

void TestRouteSetting::clicksReachTheProcessor_data()
{
    QTest::addColumn<QList<int>>("boxes");         // clicked in turn
    QTest::addColumn<QList<QByteArray>>("frames"); // one per click
    QTest::addColumn<int>("output");               // whose route byte is checked
    QTest::addColumn<int>("routeByte");            // the processor's, at the end
    QTest::addColumn<QList<int>>("checked");       // boxes checked at the end
    // Boxes 1, 3 and 6 are inputs 0, 2 and 5 of output 0, so the final mask is 1 + 4 + 32 = 0x25.
    QTest::newRow("CH1 from INA, INC, INF")
        << QList<int>{1, 3, 6}
        << QList<QByteArray>{hex("F0758F05090500010F"), hex("F0758F050905000513"), hex("F0758F050905002533")} << 0
        << 0x25 << QList<int>{1, 3, 6};
    // Box 8 is input 1 of output 1. Clicking it twice sets the input and then clears it, so the
    // second frame carries a mask of 0.
    QTest::newRow("CH2 INB on and off") << QList<int>{8, 8}
                                        << QList<QByteArray>{hex("F0758F050905010211"), hex("F0758F05090501000F")} << 1
                                        << 0 << QList<int>();
    // Box 48 is input 5 of output 7, so the mask is 32 = 0x20.
    QTest::newRow("CH8 INF") << QList<int>{48} << QList<QByteArray>{hex("F0758F050905072035")} << 7 << 0x20
                             << QList<int>{48};
}

// Each click toggles the model and sends the output's whole mask; the
// processor's route byte follows.
void TestRouteSetting::clicksReachTheProcessor()
{
    QFETCH(QList<int>, boxes);
    QFETCH(QList<QByteArray>, frames);
    QFETCH(int, output);
    QFETCH(int, routeByte);
    QFETCH(QList<int>, checked);
    WifiSession link;
    QVERIFY(link.open());
    RouteSetting dialog;
    dialog.show();

    for (int k = 0; k < boxes.size(); ++k) {
        // Boxes are numbered down each output's column: o = (n - 1) / 6 and i = (n - 1) mod 6.
        const int n = boxes[k], o = (n - 1) / 6, i = (n - 1) % 6;
        const int before = AllData::Route[o][i];
        clickBox(dialog, n);
        // A set entry holds its own bit, 1 << i, rather than 1, which is why summing an output's
        // six entries gives its mask.
        QCOMPARE(AllData::Route[o][i], before ? 0 : 1 << i);
        QCOMPARE(box(dialog, n)->isChecked(), before == 0);
        // Waits for the k-th frame before the next click, so exactly one frame is received per
        // click, in order.
        QVERIFY(link.emu.waitForReceived(k + 1));
    }
    QCOMPARE(link.emu.received(), frames);
    // The emulator's state byte at 1200 + output must end up equal to the expected route byte.
    QCOMPARE(static_cast<uint8_t>(link.emu.state().at(1200 + output)), routeByte);
    int mask = 0;
    for (int i = 0; i < 6; ++i)
        mask += AllData::Route[output][i];
    QCOMPARE(mask, routeByte);
    QCOMPARE(checkedBoxes(dialog), checked);
}

// Frames of different outputs never replace each other in the engine's
// queue, however fast they come while the processor is slow.
void TestRouteSetting::quickClicksOnFourOutputsAllArrive()
{
    WifiSession link;
    QVERIFY(link.open());
    // Slows the emulator's replies, so all four clicks come in before the first reply does.
    link.emu.setReplyDelay(40);
    RouteSetting dialog;
    dialog.show();
    // Boxes 1, 7, 13 and 19 are input 0 of outputs 0 to 3.
    for (int n : {1, 7, 13, 19}) // INA of CH1 .. CH4
        clickBox(dialog, n);
    QVERIFY(link.emu.waitForReceived(4, 10000));
    QList<QByteArray> expected;
    for (int o = 0; o < 4; ++o)
        expected << buildFrame(FrameType::SetRoute, o);
    QCOMPARE(link.emu.received(), expected);
    for (int o = 0; o < 4; ++o)
        QCOMPARE(int(link.emu.state().at(1200 + o)), 1);
}

void TestRouteSetting::stateReadShowsAtNextOpening()
{
    WifiSession link;
    QVERIFY(link.open());
    RouteSetting dialog;
    // Records the dialog's writes, to show that loading a state read from the processor sends
    // nothing back.
    QSignalSpy writes(&dialog, &RouteSetting::CommunicationWrite);
    dialog.show();
    QCOMPARE(checkedBoxes(dialog), QList<int>());
    dialog.hide();

    QByteArray state = ProcessorEmulator::defaultState();
    state[1200 + 2] = char(0x05); // CH3 from INA and INC
    state[1200 + 7] = char(0x21); // CH8 from INA and INF
    link.emu.setState(state);
    QVERIFY(link.readState());
    QCOMPARE(checkedBoxes(dialog), QList<int>()); // closed: nothing shown yet

    dialog.show();
    // Output 2 with 0x05 gives inputs 0 and 2, which are boxes 13 and 15. Output 7 with 0x21 gives
    // inputs 0 and 5, which are boxes 43 and 48.
    QCOMPARE(checkedBoxes(dialog), (QList<int>{13, 15, 43, 48}));
    QCOMPARE(writes.count(), 0);
    QCOMPARE(link.emu.receivedCount(), 1); // the state request only
}

void TestRouteSetting::indexOutsideTheGridIgnored()
{
    RouteSetting dialog;
    QSignalSpy writes(&dialog, &RouteSetting::CommunicationWrite);
    // A known non-zero value, used to detect any change made by a rejected index.
    AllData::Route[7][5] = 32;
    // CheckSlot takes a zero-based index, so 48 is the first value past the last box. None of
    // these indexes may touch the model or emit a write.
    for (int index : {-1, 48, 1000})
        dialog.CheckSlot(index);
    QCOMPARE(writes.count(), 0);
    QCOMPARE(AllData::Route[7][5], 32);
    // Index 47 is box 48, which is output 7, input 5. It clears the entry from 32 to 0 and emits
    // exactly one write.
    dialog.CheckSlot(47);
    QCOMPARE(AllData::Route[7][5], 0);
    QCOMPARE(writes.count(), 1);
    QCOMPARE(writes.at(0).at(0).toByteArray(), makeAck(0x05));
}

QTEST_MAIN(TestRouteSetting)
#include "tst_routesetting.moc"
