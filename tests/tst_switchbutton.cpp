// The animated on/off switch: end positions by style, clicks and setChecked,
// the animation (also when resized or narrow) and what it paints.
#include "switchbutton.h"

#include <QTimer>
#include <QtTest>

namespace {

// Opens the switch's state to the test.
class Probe : public SwitchButton
{
public:
    using SwitchButton::animStep;
    using SwitchButton::animTimer;
    using SwitchButton::checked;
    using SwitchButton::knobPos;
    using SwitchButton::knobTarget;
    using SwitchButton::updateValue;

    explicit Probe(int w = 100, int h = 30)
    {
        resize(w, h);
        show();
    }
    bool moving() const { return animTimer->isActive(); }
    // Lets the timer run the animation to its end.
    bool settle() const
    {
        return QTest::qWaitFor([this] { return !animTimer->isActive(); }, 10000);
    }
};

void click(QWidget *w, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(w, button, Qt::NoModifier, QPoint(w->width() / 2, w->height() / 2));
}

} // namespace

Q_DECLARE_METATYPE(SwitchButton::ButtonStyle)

class TestSwitchButton : public QObject
{
    Q_OBJECT
private slots:
    void endPositions_data();
    void endPositions();
    void twoQuickClicksTurnBack();
    void setCheckedAnimatesSilently();
    void resizeMidAnimationEndsAtNewEnd();
    void narrowSwitchArrives();
    void paintsTrackAndKnob();
};

void TestSwitchButton::endPositions_data()
{
    QTest::addColumn<SwitchButton::ButtonStyle>("style");
    QTest::addColumn<int>("end");     // at 100 x 30
    QTest::addColumn<int>("wideEnd"); // at 200 x 30
    QTest::newRow("rounded rect") << SwitchButton::StyleRoundedRect << 50 << 100;
    QTest::newRow("capsule") << SwitchButton::StyleCapsule << 70 << 170;
    QTest::newRow("inset track") << SwitchButton::StyleInsetTrack << 72 << 172;
}

// A click toggles, signals the new state and animates to the style's end; a
// resize while on puts the knob at once on the new end; any button clicks.
void TestSwitchButton::endPositions()
{
    QFETCH(SwitchButton::ButtonStyle, style);
    QFETCH(int, end);
    QFETCH(int, wideEnd);
    Probe sw;
    sw.setButtonStyle(style);
    QSignalSpy changed(&sw, &SwitchButton::checkedChanged);

    click(&sw);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), true);
    QCOMPARE(sw.knobTarget, end);
    QCOMPARE(sw.animStep, 2);
    QVERIFY(sw.moving());
    QVERIFY(sw.settle());
    QCOMPARE(sw.knobPos, end);

    sw.resize(200, 30);
    QCOMPARE(sw.knobPos, wideEnd);
    QCOMPARE(sw.animStep, 4);

    click(&sw, Qt::RightButton);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toBool(), false);
    QVERIFY(sw.settle());
    QCOMPARE(sw.knobPos, 0);
}

void TestSwitchButton::twoQuickClicksTurnBack()
{
    Probe sw;
    QSignalSpy changed(&sw, &SwitchButton::checkedChanged);
    click(&sw);
    for (int i = 0; i < 10; ++i)
        sw.updateValue();
    const int at = sw.knobPos;
    QVERIFY2(at > 0 && at < 70, qPrintable(QString::number(at)));

    click(&sw);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toBool(), true);
    QCOMPARE(changed.at(1).at(0).toBool(), false);
    QCOMPARE(sw.knobTarget, 0);
    sw.updateValue(); // turns back from where the knob is
    QCOMPARE(sw.knobPos, at - 2);
    QVERIFY(sw.settle());
    QCOMPARE(sw.knobPos, 0);

    // A double click arrives as press, release, double-click, release: two
    // presses, on and off again.
    changed.clear();
    click(&sw);
    QTest::mouseDClick(&sw, Qt::LeftButton);
    QTest::mouseRelease(&sw, Qt::LeftButton);
    QCOMPARE(changed.count(), 2);
    QVERIFY(!sw.checked);
}

void TestSwitchButton::setCheckedAnimatesSilently()
{
    Probe sw;
    QSignalSpy changed(&sw, &SwitchButton::checkedChanged);
    sw.setChecked(false);
    QVERIFY(!sw.moving());
    QCOMPARE(sw.knobTarget, 0);

    sw.setChecked(true);
    QVERIFY(sw.checked);
    QVERIFY(sw.moving());
    QVERIFY(sw.settle());
    QCOMPARE(sw.knobPos, 70);

    sw.setChecked(true);
    QVERIFY(!sw.moving());
    sw.setChecked(false);
    QVERIFY(sw.settle());
    QCOMPARE(sw.knobPos, 0);
    QCOMPARE(changed.count(), 0);
}

// The animation must end at the new width's end, not drive the knob back to
// the end it was heading for before the resize.
void TestSwitchButton::resizeMidAnimationEndsAtNewEnd()
{
    Probe sw;
    click(&sw);
    for (int i = 0; i < 5; ++i)
        sw.updateValue();
    QVERIFY(sw.knobPos < 70);
    sw.resize(200, 30);
    QCOMPARE(sw.knobPos, 170);
    QCOMPARE(sw.knobTarget, 170);
    QVERIFY(sw.settle());
    QCOMPARE(sw.knobPos, 170);

    // Shrinking while on, too.
    sw.resize(60, 30);
    QVERIFY(sw.settle());
    QCOMPARE(sw.knobPos, 30);
}

// Below 50 px a fiftieth of the width is 0; the knob still moves and stops.
void TestSwitchButton::narrowSwitchArrives()
{
    Probe sw(40, 20);
    QCOMPARE(sw.animStep, 1);
    click(&sw);
    QVERIFY(sw.settle());
    QCOMPARE(sw.knobPos, 20);
    click(&sw);
    QVERIFY(sw.settle());
    QCOMPARE(sw.knobPos, 0);
}

void TestSwitchButton::paintsTrackAndKnob()
{
    Probe sw;
    QCOMPARE(sw.animTimer->interval(), 5);
    struct Spot
    {
        int x, y;
        QColor colour;
    };
    auto check = [&sw](const QList<Spot> &spots) {
        const QImage image = sw.grab().toImage();
        for (const Spot &s : spots) {
            const QColor got = image.pixelColor(s.x, s.y);
            QVERIFY2(
                got == s.colour,
                qPrintable(
                    QStringLiteral("(%1, %2): %3 instead of %4").arg(s.x).arg(s.y).arg(got.name(), s.colour.name())));
        }
    };
    const QColor trackOff(190, 190, 190), trackOn(209, 233, 255), knobOff(80, 80, 80), knobOn(100, 184, 255);

    // Off: knob at the left, track grey; outside the capsule's ends no track.
    check({{15, 15, knobOff}, {60, 15, trackOff}, {85, 15, trackOff}, {50, 1, trackOff}});
    QVERIFY(sw.grab().toImage().pixelColor(0, 0) != trackOff);

    click(&sw);
    QVERIFY(sw.settle());
    check({{85, 15, knobOn}, {15, 15, trackOn}, {40, 15, trackOn}});
    const QImage on = sw.grab().toImage();
    QVERIFY(on.pixelColor(99, 0) != trackOn);
    QVERIFY(on.pixelColor(99, 29) != trackOn);
}

QTEST_MAIN(TestSwitchButton)
#include "tst_switchbutton.moc"
