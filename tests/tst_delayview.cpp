// The delay view: the delay texts in ms, cm and inch, typed and stepped
// delays, speaker presses and listener drags on the car picture, the listener
// placed from the delays, the display choice through the main window, and
// the whole path to the processor emulator over 127.0.0.1.
#include "alldata.h"
#include "communicationthread.h"
#include "delayview.h"
#include "mainwindow.h"
#include "modelreset.h"
#include "mouseevents.h"
#include "mylineedit.h"
#include "windowlink.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using communication::CommunicationThread;

namespace {

// Gives the tests access to DelayView's protected layout, drag and selection state through
// using-declarations, with no behaviour of its own.
class Probe : public DelayView
{
public:
    using DelayView::delayEdits;
    using DelayView::dragging;
    using DelayView::editMode;
    using DelayView::listenerX;
    using DelayView::listenerY;
    using DelayView::pictureHeight;
    using DelayView::pictureWidth;
    using DelayView::pictureX;
    using DelayView::pictureY;
    using DelayView::selectedSpeaker;
    using DelayView::speakerPoints;
    using DelayView::TotalLength;

    QPoint listener() const { return QPoint(listenerX, listenerY); }
    // One pixel wider and taller than the stored size, so that right() is pictureX + pictureWidth
    // and bottom() is pictureY + pictureHeight; contains() then accepts a listener pinned to the
    // far edges.
    QRect picture() const { return QRect(pictureX, pictureY, pictureWidth + 1, pictureHeight + 1); }
};

// A 300 x 600 view at (0, 0) of a shown parent.
struct ShownView
{
    // Declared before the view pointer, so it is built first. The view, once reparented, is
    // deleted by this parent's destructor.
    QWidget parent;
    Probe *view = new Probe;
    ShownView(int width = 300, int height = 600)
    {
        parent.resize(width, height);
        view->setParent(&parent);
        view->setGeometry(0, 0, width, height);
        // Showing the parent gives the view real geometry, painting, focus and hit tests, which
        // grab() and the mouse helpers depend on.
        parent.show();
    }
};

// The eight delays a SetDelays frame carries.
QList<int> framedDelays(const QByteArray &frame)
{
    QList<int> out;
    for (int ch = 0; ch < 8; ++ch)
        out << ((uint8_t(frame.at(6 + 2 * ch)) << 8) | uint8_t(frame.at(7 + 2 * ch)));
    return out;
}

QList<int> modelDelays()
{
    QList<int> out;
    for (const ChannelRecord &r : AllData::ChOUT)
        out << r.Delay;
    return out;
}

void setDelays(const QList<int> &delays)
{
    // value() gives 0 past the end of the list, so a short or empty list sets the remaining
    // channels to zero delay.
    for (int ch = 0; ch < 8; ++ch)
        AllData::ChOUT[ch].Delay = delays.value(ch);
}

bool isListenerColour(QRgb c)
{
    return qRed(c) == 0 && qGreen(c) == 183 && qBlue(c) == 238;
}

// Where the drawn listener is: the centre of the pixels that lie inside a
// solid 7 x 7 square of its colour (its disc; its lines are too thin), less
// the one pixel the disc sits right of and below the position. (-1, -1) when
// it is not drawn.
QPoint drawnListener(QWidget *view)
{
    // Converting to RGB32 makes pixel() return comparable RGB values, whatever format the grab
    // has.
    const QImage image = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    qint64 sx = 0, sy = 0, n = 0;
    // The 3-pixel margin keeps every 7 x 7 window inside the image.
    for (int y = 3; y < image.height() - 3; ++y) {
        for (int x = 3; x < image.width() - 3; ++x) {
            bool solid = true;
            for (int dy = -3; dy <= 3 && solid; ++dy)
                for (int dx = -3; dx <= 3 && solid; ++dx)
                    solid = isListenerColour(image.pixel(x + dx, y + dy));
            // Only the centres of fully coloured windows are counted. Thin listener lines and
            // antialiased edges therefore drop out, and what is averaged is the middle of the
            // disc.
            if (solid) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    }
    if (n == 0)
        return QPoint(-1, -1);
    // For example, if the solid centres average to (101, 201), the result is (100, 200).
    return QPoint(int(qRound(double(sx) / n)) - 1, int(qRound(double(sy) / n)) - 1);
}

bool near(QPoint a, QPoint b, int pixels)
{
    // Both axes are checked separately, so the points must lie within a square of half-side
    // pixels, not a circle.
    return qAbs(a.x() - b.x()) <= pixels && qAbs(a.y() - b.y()) <= pixels;
}

// Orange of the highlighted speaker icon inside its 30 x 30 square.
bool iconHighlighted(QWidget *view, QPoint centre)
{
    // Only a 30 x 30 square around the icon is grabbed, so a neighbouring icon's colour cannot
    // make this true.
    const QImage image = view->grab(QRect(centre - QPoint(15, 15), QSize(30, 30))).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            // A single pixel in this reddish-orange range is enough to count as highlighted.
            if (qRed(c) > 220 && qGreen(c) > 90 && qGreen(c) < 200 && qBlue(c) < 140)
                return true;
        }
    return false;
}

QString configPath()
{
    // The config file in the working directory holds the saved display choice that MainWindow
    // reads.
    return QDir::currentPath() + QStringLiteral("/config.txt");
}

} // namespace

class TestDelayView : public QObject
{
    Q_OBJECT
private slots:
    // Keeps the application running while the test windows open and close between cases.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init()
    {
        resetModel();
        setModelDefaults();
        // Removing the config file makes every case start without a saved display choice.
        // mainWindowDisplayChoice writes its own file.
        QFile::remove(configPath());
    }
    void cleanupTestCase() { CommunicationThread::shutdown(); }

    void delayText_data();
    void delayText();
    void typedValue_data();
    void typedValue();
    void typedSteps();
    void refusedText_data();
    void refusedText();
    void wheelAndArrowKeys();
    void unitRewritesTextsOnly();
    void speakerPressSelects_data();
    void speakerPressSelects();
    void dragSetsDelays();
    void noDragOutsidePictureMode();
    void zeroDelaysPutListenerMidway();
    void listenerBeforeLayout();
    void listenerOnFlatPicture();
    void mainWindowDisplayChoice();
    void endToEnd();
};

void TestDelayView::delayText_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("text");
    const char *units[] = {"ms", "cm", "inch"};
    const char *texts[3][4] = {{"0.000", "0.020", "19.995", "20.000"},
                               {"0.000", "0.708", "679.835", "680.000"},
                               {"0.000", "0.279", "267.935", "268.000"}};
    const int steps[] = {0, 1, 959, 960};
    for (int u = 0; u < 3; ++u) {
        for (int i = 0; i < 4; ++i)
            QTest::addRow("%s %d", units[u], steps[i]) << u << steps[i] << QString::fromLatin1(texts[u][i]);
        // Negative steps are shown as zero in every unit.
        QTest::addRow("%s -7", units[u]) << u << -7 << QStringLiteral("0.000");
    }
    // Units outside 0 to 2 give an empty text rather than a number.
    QTest::newRow("unit 3") << 3 << 480 << QString();
    QTest::newRow("unit -1") << -1 << 480 << QString();
}

void TestDelayView::delayText()
{
    QFETCH(int, unit);
    QFETCH(int, steps);
    QFETCH(QString, text);
    QCOMPARE(DelayView::delayText(steps, unit), text);
}

void TestDelayView::typedValue_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("ch");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("shown");
    QTest::newRow("10 ms") << 0 << 0 << "10" << 480 << "10.008";
    QTest::newRow("20 ms, the cap") << 0 << 3 << "20" << 960 << "20.000";
    QTest::newRow("-1 ms") << 0 << 7 << "-1" << 0 << "0.000";
    QTest::newRow("0 ms") << 0 << 2 << "0" << 0 << "0.000";
    QTest::newRow("5 cm") << 1 << 1 << "5" << 7 << "4.962";
    QTest::newRow("680 cm") << 1 << 4 << "680" << 960 << "680.000";
    QTest::newRow("10 inch") << 2 << 6 << "10" << 35 << "9.778";
    QTest::newRow("-0.5 inch") << 2 << 5 << "-0.5" << 0 << "0.000";
    QTest::newRow("1,5 ms, a decimal comma") << 0 << 1 << "1,5" << 72 << "1.501";
    // Three decimals, as many as are shown.
    QTest::newRow("19.99 ms") << 0 << 0 << "19.99" << 959 << "19.995";
    QTest::newRow("2,439 ms") << 0 << 2 << "2,439" << 117 << "2.439";
    QTest::newRow("1.42 cm") << 1 << 3 << "1.42" << 2 << "1.417";
}

void TestDelayView::typedValue()
{
    QFETCH(int, unit);
    QFETCH(int, ch);
    QFETCH(QString, typed);
    QFETCH(int, steps);
    QFETCH(QString, shown);
    Probe view;
    view.setUnit(unit);
    view.setEditMode(0);
    // 321 matches no expected result, so an entry that failed to store its value would fail the
    // steps check.
    AllData::ChOUT[ch].Delay = 321;
    // ch ^ 1 is the neighbouring channel (0 with 1, 2 with 3, and so on). Its 5 must come through
    // the frame unchanged.
    AllData::ChOUT[ch ^ 1].Delay = 5;
    QSignalSpy sent(&view, &DelayView::CommunicationWrite);
    QLineEdit *edit = view.delayEdits[ch];
    edit->clear();
    QTest::keyClicks(edit, typed);
    // A comma is shown as the point it stands for.
    QCOMPARE(edit->text(), QString(typed).replace(',', '.'));
    // The typed text is handed over only on Return. Typing alone changes neither the model nor the
    // sent frames.
    QTest::keyClick(edit, Qt::Key_Return);

    QCOMPARE(AllData::ChOUT[ch].Delay, steps);
    QCOMPARE(edit->text(), shown);
    // One finished entry sends one write. The signal carries a short header and then the 23-byte
    // frame holding all eight delays.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0][0].toByteArray(), QByteArray::fromHex("F0758F06"));
    const QByteArray frame = sent[0][1].toByteArray();
    QCOMPARE(frame.size(), 23);
    QCOMPARE(frame.left(6), QByteArray::fromHex("F0758F130906"));
    QCOMPARE(framedDelays(frame), modelDelays());
    QCOMPARE(framedDelays(frame).at(ch ^ 1), 5);
    // For this row the whole frame is compared. Channel 0 holds 480 (01E0) and channel 1 holds 5
    // (0005), with the other six delays zero.
    if (QByteArray(QTest::currentDataTag()) == "10 ms")
        QCOMPARE(frame, QByteArray::fromHex("F0758F130906"
                                            "01E0"
                                            "0005"
                                            "000000000000000000000000"
                                            "F5"));
}

void TestDelayView::typedSteps()
{
    // The conversion alone: the edges of the units and values no entry takes.
    QCOMPARE(DelayView::typedSteps(19.99, 0, 0), 959);
    QCOMPARE(DelayView::typedSteps(19.999, 0, 0), 960);
    // The third argument does not rescue an out-of-range value. A negative entry becomes 0 even
    // with 500 given.
    QCOMPARE(DelayView::typedSteps(-0.01, 1, 500), 0);
    QCOMPARE(DelayView::typedSteps(267.99, 2, 0), 960);
    QCOMPARE(DelayView::typedSteps(268.0, 2, 0), 960);
    // Any value past the unit's range is capped at 960 steps.
    QCOMPARE(DelayView::typedSteps(1e9, 1, 0), 960);
    // When the unit is not 0 to 2, the third argument is returned unchanged, so the delay stays as
    // it was.
    QCOMPARE(DelayView::typedSteps(5, 3, 123), 123);
}

void TestDelayView::refusedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::newRow("letters") << "abc" << false;
    // More decimals than the three shown are refused, as are letters and empty text.
    QTest::newRow("four decimals") << "1.2345" << true;
    QTest::newRow("decimal comma, four decimals") << "1,0000" << true;
    // The text shown, finished untouched: the delay stays as it is.
    QTest::newRow("the shown text") << "10.008" << true;
    QTest::newRow("empty") << "" << false;
}

void TestDelayView::refusedText()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    Probe view;
    view.setEditMode(0);
    AllData::ChOUT[2].Delay = 480;
    QSignalSpy sent(&view, &DelayView::CommunicationWrite);
    QLineEdit *edit = view.delayEdits[2];
    edit->setText(text);
    // Text that is no number in the entry's locale does not finish even
    // when the slot is reached some other way.
    if (!number)
        view.EditFinish(2);
    QTest::keyClick(edit, Qt::Key_Return);
    // Both Return and Enter are pressed, and neither may send or store anything.
    QTest::keyClick(edit, Qt::Key_Enter);
    QCOMPARE(sent.size(), 0);
    QCOMPARE(AllData::ChOUT[2].Delay, 480);
    // The delay in effect is shown again.
    QCOMPARE(edit->text(), QStringLiteral("10.008"));
}

void TestDelayView::wheelAndArrowKeys()
{
    ShownView shown;
    Probe *view = shown.view;
    view->setEditMode(0);
    // Focus, and so the wheel and arrow steps, needs the window to be active, not just exposed.
    QVERIFY(QTest::qWaitForWindowActive(&shown.parent));
    AllData::ChOUT[4].Delay = 0;
    AllData::ChOUT[5].Delay = 960;
    // The delays were set in the model after the view was built, so the texts are refreshed before
    // stepping.
    view->updateTexts();
    QSignalSpy sent(view, &DelayView::CommunicationWrite);

    const auto wheel = [](QWidget *w, int delta) {
        QWheelEvent event(QPointF(5, 5), QPointF(w->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &event);
    };
    // Without the focus the wheel does nothing.
    wheel(view->delayEdits[4], 120);
    QCOMPARE(sent.size(), 0);

    MyLineEdit *low = view->delayEdits[4];
    low->setFocus();
    QTRY_VERIFY(low->hasFocus());
    // Each wheel notch or arrow key moves one step and sends a frame even when the delay is pinned
    // at 0 or 960. That is why the send count grows at the limits too.
    wheel(low, -120); // down at 0: stays, still sends
    QCOMPARE(AllData::ChOUT[4].Delay, 0);
    QTest::keyClick(low, Qt::Key_Left);
    QCOMPARE(AllData::ChOUT[4].Delay, 0);
    QCOMPARE(sent.size(), 2);
    wheel(low, 120);
    QTest::keyClick(low, Qt::Key_Right);
    QTest::keyClick(low, Qt::Key_Up);
    // The wheel up, Right and Up each add a step (0 to 3). Left and Down each take one away.
    QCOMPARE(AllData::ChOUT[4].Delay, 3);
    QTest::keyClick(low, Qt::Key_Down);
    QCOMPARE(AllData::ChOUT[4].Delay, 2);
    QCOMPARE(low->text(), QStringLiteral("0.041"));
    // Six steps so far (wheel down, Left, wheel up, Right, Up, Down), so six frames were sent.
    QCOMPARE(sent.size(), 6);
    QCOMPARE(framedDelays(sent.last()[1].toByteArray()), modelDelays());

    MyLineEdit *high = view->delayEdits[5];
    high->setFocus();
    QTRY_VERIFY(high->hasFocus());
    wheel(high, 120); // up at 960: stays, still sends
    QTest::keyClick(high, Qt::Key_Up);
    QCOMPARE(AllData::ChOUT[5].Delay, 960);
    QCOMPARE(sent.size(), 8);
    QTest::keyClick(high, Qt::Key_Down);
    QCOMPARE(AllData::ChOUT[5].Delay, 959);
    QCOMPARE(high->text(), QStringLiteral("19.995"));
    // Stepping leaves the listener where it was.
    QCOMPARE(view->listener(), QPoint(150, view->pictureHeight / 2));
}

void TestDelayView::unitRewritesTextsOnly()
{
    Probe view;
    setDelays({0, 1, 959, 960, 480, 0, 0, 7});
    view.updateTexts();
    QCOMPARE(view.delayEdits[3]->text(), QStringLiteral("20.000"));
    QSignalSpy sent(&view, &DelayView::CommunicationWrite);
    // Changing the unit only rewrites texts. The 7 steps on channel 7 read 4.962 cm, the same
    // value typedValue gets for 5 cm.
    view.setUnit(1);
    QCOMPARE(view.delayEdits[1]->text(), QStringLiteral("0.708"));
    QCOMPARE(view.delayEdits[2]->text(), QStringLiteral("679.835"));
    QCOMPARE(view.delayEdits[7]->text(), QStringLiteral("4.962"));
    view.setUnit(2);
    QCOMPARE(view.delayEdits[3]->text(), QStringLiteral("268.000"));
    QCOMPARE(sent.size(), 0);
    QCOMPARE(modelDelays(), QList<int>({0, 1, 959, 960, 480, 0, 0, 7}));
}

void TestDelayView::speakerPressSelects_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("typed") << 0;
    QTest::newRow("graphic") << 1;
}

void TestDelayView::speakerPressSelects()
{
    QFETCH(int, mode);
    ShownView shown;
    Probe *view = shown.view;
    view->setEditMode(mode);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.parent));
    QSignalSpy selected(view, &DelayView::selectCH);
    QSignalSpy sent(view, &DelayView::CommunicationWrite);
    // With the model defaults, CH1 (index 0) starts highlighted.
    QVERIFY(iconHighlighted(view, view->speakerPoints.value(0)));
    QVERIFY(!iconHighlighted(view, view->speakerPoints.value(3)));

    // A little off the icon's centre still hits it.
    const QPoint ch4 = view->speakerPoints.value(3);
    // (-12, 14) from the centre is still inside the icon's hit box, because the press selects
    // channel index 3.
    pressAt(view, ch4 + QPoint(-12, 14));
    releaseAt(view, ch4 + QPoint(-12, 14));
    QCOMPARE(selected.size(), 1);
    QCOMPARE(AllData::CurrentChannel, 3);
    QCOMPARE(view->selectedSpeaker, 3);
    QVERIFY(iconHighlighted(view, ch4));
    QVERIFY(!iconHighlighted(view, view->speakerPoints.value(0)));

    // Outside every box: nothing selected.
    pressAt(view, view->speakerPoints.value(6) + QPoint(0, -16));
    QCOMPARE(selected.size(), 1);
    QCOMPARE(AllData::CurrentChannel, 3);
    QCOMPARE(sent.size(), 0);

    // Another editor's choice is highlighted too.
    AllData::CurrentChannel = 7;
    // setCurrentSelect takes the selection from AllData::CurrentChannel, so a channel chosen
    // elsewhere moves the highlight here.
    view->setCurrentSelect();
    QVERIFY(iconHighlighted(view, view->speakerPoints.value(7)));
    QVERIFY(!iconHighlighted(view, ch4));
}

void TestDelayView::dragSetsDelays()
{
    ShownView shown;
    Probe *view = shown.view;
    view->setEditMode(1);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.parent));
    QSignalSpy sent(view, &DelayView::CommunicationWrite);
    const QRect picture = view->picture();
    const QPoint ch2 = view->speakerPoints.value(1);

    // Grabbed 10 pixels off its centre.
    const QPoint grab = view->listener() + QPoint(10, -10);
    pressAt(view, grab);
    QVERIFY(view->dragging);
    const QPoint towardsCh2(picture.right() - 5, ch2.y() + 15);
    moveTo(view, towardsCh2 - QPoint(40, -40));
    moveTo(view, towardsCh2);
    // Each move while dragging sends one frame with all eight delays.
    QCOMPARE(sent.size(), 2);
    // The listener keeps the 10-pixel grab offset and moves by the mouse's movement, not to the
    // mouse position.
    QCOMPARE(view->listener(), towardsCh2 - QPoint(10, -10));
    const QList<int> delays = modelDelays();
    for (int ch = 0; ch < 8; ++ch)
        if (ch != 1)
            QVERIFY2(delays[1] > delays[ch], qPrintable(QString::number(ch)));
    QCOMPARE(framedDelays(sent.last()[1].toByteArray()), delays);
    QCOMPARE(view->delayEdits[1]->text(), DelayView::delayText(delays[1], 0));

    // Beyond the picture the listener is pinned to its edges.
    moveTo(view, QPoint(picture.right() + 40, -30));
    QCOMPARE(view->listener(), QPoint(view->pictureX + view->pictureWidth, view->pictureY));
    moveTo(view, QPoint(-5, picture.bottom() + 20));
    QCOMPARE(view->listener(), QPoint(view->pictureX, view->pictureY + view->pictureHeight));
    // Moves that are pinned at an edge still send, so two more frames make four.
    QCOMPARE(sent.size(), 4);

    // Back inside; the delays bring a listener inside the picture back.
    moveTo(view, QPoint(picture.center().x() - 60, picture.center().y() - 150));
    const QPoint left = view->listener();
    QVERIFY(picture.contains(left));
    releaseAt(view, left);
    QVERIFY(!view->dragging);
    moveTo(view, left + QPoint(30, 30));
    // The move after release sends nothing, so the count stays at five.
    QCOMPARE(sent.size(), 5);
    view->centerListener();
    // Rebuilding the position from the model's delays lands within 3 pixels of where the drag left
    // it. The rebuild sends nothing.
    view->listenerFromDelays();
    QVERIFY2(
        near(view->listener(), left, 3),
        qPrintable(
            QStringLiteral("%1,%2 for %3,%4").arg(view->listenerX).arg(view->listenerY).arg(left.x()).arg(left.y())));
    QCOMPARE(sent.size(), 5);

    // Grabbed 15 pixels right of it, the listener reaches CH3's place
    // outside the picture while the mouse stays on the picture's edge.
    const QPoint offset(15, 0);
    pressAt(view, view->listener() + offset);
    moveTo(view, view->speakerPoints.value(2) + offset);
    QCOMPARE(view->listener(), view->speakerPoints.value(2));
    // With the 15-pixel grab offset, the listener sits exactly on CH3's place, and CH3's delay is
    // then at the 960 cap.
    QCOMPARE(AllData::ChOUT[2].Delay, 960);
}

void TestDelayView::noDragOutsidePictureMode()
{
    ShownView shown;
    Probe *view = shown.view;
    view->setEditMode(0);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.parent));
    setDelays({1, 2, 3, 4, 5, 6, 7, 8});
    QSignalSpy sent(view, &DelayView::CommunicationWrite);
    const QPoint start = view->listener();
    // The listener is not drawn in this mode, and pressing where it is drags nothing.
    QCOMPARE(drawnListener(view), QPoint(-1, -1));
    pressAt(view, start);
    QVERIFY(!view->dragging);
    moveTo(view, start + QPoint(20, 20));
    releaseAt(view, start + QPoint(20, 20));
    QCOMPARE(sent.size(), 0);
    QCOMPARE(view->listener(), start);
    QCOMPARE(modelDelays(), QList<int>({1, 2, 3, 4, 5, 6, 7, 8}));
    // Any mode read from the file other than 1 counts the same.
    view->setEditMode(5);
    pressAt(view, start);
    QVERIFY(!view->dragging);
    view->setEditMode(1);
    // Going back to mode 1 draws the listener at the position it kept all along, within 1 pixel.
    QVERIFY(near(drawnListener(view), start, 1));
}

void TestDelayView::zeroDelaysPutListenerMidway()
{
    ShownView shown;
    Probe *view = shown.view;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.parent));
    const QPoint ch1 = view->speakerPoints.value(0);
    const QPoint ch2 = view->speakerPoints.value(1);
    const QPoint ch3 = view->speakerPoints.value(2);
    // Starting from (0, 0) proves that listenerFromDelays moves the listener rather than leaving
    // it in place.
    view->listenerX = view->listenerY = 0;
    view->listenerFromDelays();
    // The one-pixel slack allows for integer halving of the speaker coordinates.
    QVERIFY(qAbs(view->listenerX - (ch1.x() + ch2.x()) / 2) <= 1);
    QVERIFY(qAbs(view->listenerY - (ch1.y() + ch3.y()) / 2) <= 1);
    QVERIFY(near(drawnListener(view), view->listener(), 1));
}

void TestDelayView::listenerBeforeLayout()
{
    setDelays({100, 400, 700, 0, 0, 0, 0, 0});
    // Never resized: no geometry, no speakers, TotalLength 0.
    {
        Probe view;
        QSignalSpy sent(&view, &DelayView::CommunicationWrite);
        view.listenerFromDelays();
        // Without a layout there are no speaker places to work from, so the listener stays at (0,
        // 0) and dragging does nothing.
        QCOMPARE(view.listener(), QPoint(0, 0));
        pressAt(&view, QPoint(0, 0));
        moveTo(&view, QPoint(20, 30));
        QCOMPARE(view.listener(), QPoint(0, 0));
        QCOMPARE(sent.size(), 0);
        QCOMPARE(modelDelays(), QList<int>({100, 400, 700, 0, 0, 0, 0, 0}));
    }
    // Resized but not yet painted: the same place as after a paint.
    Probe view;
    view.resize(300, 600);
    // A hidden widget does not get its resize event from resize() alone, so the event is sent here
    // to lay out the picture and speakers.
    QResizeEvent resized(QSize(300, 600), QSize());
    QApplication::sendEvent(&view, &resized);
    view.listenerFromDelays();
    const QPoint beforePaint = view.listener();
    QVERIFY(view.picture().contains(beforePaint));
    // The unequal delays (100, 400, 700) must place the listener away from the centre position.
    QVERIFY(beforePaint != QPoint(150, view.pictureHeight / 2));
    // grab() forces a paint. The position computed afterwards must match the one computed before
    // painting.
    view.grab();
    view.listenerFromDelays();
    QCOMPARE(view.listener(), beforePaint);

    // A drag before any paint reads the same speaker places.
    QSignalSpy sent(&view, &DelayView::CommunicationWrite);
    // Set directly instead of through setEditMode, so no other repaint happens before the drag.
    view.editMode = 1;
    const QPoint offset(-15, 0);
    pressAt(&view, beforePaint + offset);
    moveTo(&view, view.speakerPoints.value(1) + offset);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(view.listener(), view.speakerPoints.value(1));
    const QList<int> delays = modelDelays();
    QCOMPARE(delays[1], 960);
    for (int ch : {0, 2, 3, 4, 5, 6, 7})
        QVERIFY(delays[ch] < 960);
}

void TestDelayView::listenerOnFlatPicture()
{
    // 61 pixels high: CH1, CH3 and CH5 share one row.
    ShownView shown(200, 116);
    Probe *view = shown.view;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.parent));
    // 116 pixels of height leave a 61-pixel picture. That is short enough for CH1 and CH3 to share
    // one row.
    QCOMPARE(view->pictureHeight, 61);
    QCOMPARE(view->speakerPoints.value(0).y(), view->speakerPoints.value(2).y());
    // With the speakers in one row, no-delay, uneven and all-capped delays must each still place
    // the listener inside the picture.
    for (const QList<int> &delays : {QList<int>{0, 0, 0}, QList<int>{900, 100, 500}, QList<int>{960, 960, 960}}) {
        setDelays(delays);
        view->listenerFromDelays();
        QVERIFY(view->picture().contains(view->listener()));
    }
    view->centerListener();
    pressAt(view, view->listener());
    moveTo(view, view->listener() + QPoint(3, 3));
    view->listenerFromDelays();
    QVERIFY(view->picture().contains(view->listener()));
}

void TestDelayView::mainWindowDisplayChoice()
{
    {
        QFile f(configPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A single byte 1 is written before MainWindow is built, so the window starts in picture
        // mode.
        f.write(QByteArray(1, '\x01'));
    }
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *delay = w.findChild<DelayView *>("widget_Delay");
    auto *type = w.findChild<QComboBox *>("comboBox_delay_Type");
    auto *unit = w.findChild<QComboBox *>("comboBox_uint");
    const QList<MyLineEdit *> edits = delay->findChildren<MyLineEdit *>();
    QCOMPARE(edits.size(), 8);
    QEvent languageChange(QEvent::LanguageChange);
    // The choice must survive retranslation: after the LanguageChange the combo box still shows
    // index 1.
    QApplication::sendEvent(&w, &languageChange);
    QCOMPARE(type->currentIndex(), 1);
    for (MyLineEdit *edit : edits)
        QVERIFY(!edit->isEnabled());
    QVERIFY(drawnListener(delay) != QPoint(-1, -1));

    // The entry is found by its text, so this still works if the order of the items changes.
    type->setCurrentIndex(type->findText(QStringLiteral("参数延时")));
    QCOMPARE(type->currentIndex(), 0);
    for (MyLineEdit *edit : edits)
        QVERIFY(edit->isEnabled());
    QCOMPARE(drawnListener(delay), QPoint(-1, -1));

    AllData::ChOUT[0].Delay = 960;
    // refreshAll pushes the changed CH1 delay into the view. The unit change then shows 960 steps
    // as 268.000 inch.
    w.refreshAll();
    unit->setCurrentIndex(2);
    QCOMPARE(edits[0]->text(), QStringLiteral("268.000"));
    QCOMPARE(edits[1]->text(), QStringLiteral("0.000"));
}

void TestDelayView::endToEnd()
{
    WindowLink link;
    // The emulator must be listening before the window connects to it over 127.0.0.1.
    QVERIFY(link.emu.isListening());
    QVERIFY(QTest::qWaitForWindowExposed(&link.window));
    auto *delay = link.window.findChild<DelayView *>("widget_Delay");
    auto *type = link.window.findChild<QComboBox *>("comboBox_delay_Type");
    const QList<MyLineEdit *> edits = delay->findChildren<MyLineEdit *>();
    QVERIFY(link.connectOver(WindowLink::Wifi));
    // Frames from the connection itself are cleared, so only this test's frames are counted below.
    link.emu.clearReceived();

    // A typed delay.
    type->setCurrentIndex(0);
    edits[2]->clear();
    QTest::keyClicks(edits[2], QStringLiteral("5"));
    QTest::keyClick(edits[2], Qt::Key_Return);
    // 5 ms becomes 240 steps.
    QCOMPARE(AllData::ChOUT[2].Delay, 240);
    QVERIFY(link.emu.waitForReceived(1, 10000));
    const QByteArray typed = link.emu.received().first();
    // Bytes 4 and 5 of the received frame are the same pair that sits at the end of the write
    // header in typedValue.
    QCOMPARE(typed.mid(4, 2), QByteArray::fromHex("0906"));
    QCOMPARE(framedDelays(typed), modelDelays());

    // A drag in the picture mode.
    type->setCurrentIndex(1);
    const QPoint start = drawnListener(delay);
    QVERIFY(start != QPoint(-1, -1));
    pressAt(delay, start);
    // Two moves, as a real drag would make. The drawn listener must then be 8 left and 16 up,
    // within 1 pixel.
    moveTo(delay, start + QPoint(-4, -8));
    moveTo(delay, start + QPoint(-8, -16));
    releaseAt(delay, start + QPoint(-8, -16));
    const QPoint dragged = drawnListener(delay);
    QVERIFY(near(dragged, start + QPoint(-8, -16), 1));
    const QList<int> delays = modelDelays();
    QVERIFY(delays[0] > delays[1]);
    QVERIFY(link.emu.waitForReceived(2, 10000));
    // Frames can arrive after the first two, so the check waits until the last received frame
    // carries the final delays.
    QTRY_VERIFY_WITH_TIMEOUT(framedDelays(link.emu.received().last()) == delays, 10000);
    for (const QByteArray &frame : link.emu.received())
        QCOMPARE(frame.mid(4, 2), QByteArray::fromHex("0906"));
    // The processor holds them.
    QVERIFY(loadState(link.emu.state()));
    QCOMPARE(modelDelays(), delays);

    // Disconnect, forget them here, reconnect: shown and placed again.
    connectButton(link.window)->click();
    QVERIFY(link.answerer.waitForCount(2, 10000));
    QCOMPARE(link.answerer.seen[1].text, QStringLiteral("连接断开"));
    QTRY_VERIFY_WITH_TIMEOUT(!CommunicationThread::deviceConnected, 10000);
    // An empty list zeroes all eight delays, and centring the listener moves it away from the
    // dragged place.
    setDelays({});
    delay->updateTexts();
    delay->centerListener();
    QVERIFY(!near(drawnListener(delay), dragged, 3));
    // Reconnecting reads the delays back from the processor. The texts and the listener position
    // must follow from them.
    QVERIFY(link.connectOver(WindowLink::Wifi));
    QCOMPARE(modelDelays(), delays);
    for (int ch = 0; ch < 8; ++ch)
        QCOMPARE(edits[ch]->text(), DelayView::delayText(delays[ch], 0));
    QVERIFY2(near(drawnListener(delay), dragged, 3), qPrintable(QStringLiteral("%1,%2 for %3,%4")
                                                                    .arg(drawnListener(delay).x())
                                                                    .arg(drawnListener(delay).y())
                                                                    .arg(dragged.x())
                                                                    .arg(dragged.y())));
}

// QTEST_MAIN supplies main() with an application object. The moc include is needed because
// TestDelayView is declared with Q_OBJECT in this .cpp.
QTEST_MAIN(TestDelayView)
#include "tst_delayview.moc"
