// The band editor: its form, the refresh from the model and the EQ mode,
// every edit (entries, slider, pass box, wheel and key steps, curve drags)
// with the one frame it sends and the linked channels it writes, and edits
// end to end over Wi-Fi through the processor emulator.
#include "alldata.h"
#include "communicationthread.h"
#include "ctouchviewpeq.h"
#include "curveprobe.h"
#include "modelreset.h"
#include "mouseevents.h"
#include "view_gqf.h"
#include "wifisession.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTranslator>
#include <QValidator>
#include <QWheelEvent>
#include <QtTest>

#include <cstring>

namespace {

const QString Highlight = QStringLiteral("color: rgb(85, 255, 0);font-weight:bold;");
const QString TitleStart = QStringLiteral("color:#D0D0D0;");

// The SetBand frame as the processor must see it.
QByteArray bandFrame(int ch, int k, int q, int gain, int freq, int pass)
{
    // The payload has eight bytes: channel, the constant 1, band index, Q byte, gain byte, the
    // frequency code split high byte first, and the pass byte. For example, code 300 becomes 1 and
    // 44. The tests read the channel at frame offset 4 and the pass byte at offset 11, so the
    // payload starts at offset 4 of a 13-byte frame.
    QByteArray p;
    for (int v : {ch, 1, k, q, gain, freq >> 8, freq & 0xFF, pass})
        p.append(char(v));
    // makeFrame gets the payload length and the payload. The result is compared byte for byte with
    // what View_GQF emits and with what the emulator receives.
    return makeFrame(p.size(), p);
}

// Sends one wheel event at the widget's centre with the given angle delta and no pixel delta. One
// notch is 120, so (0, 120) is one step up and (0, -120) one step down.
void wheel(QWidget *w, QPoint angle)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at.toPoint()), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    // sendEvent dispatches at once, so the model and the spies can be checked right after the call
    // without running the event loop.
    QApplication::sendEvent(w, &e);
}

// The editor beside its curve, as the main window builds them; the curve is
// given the current channel as the channel strip gives it.
struct Bands
{
    // Declared before view because the view is built from its address, and members are constructed
    // in declaration order.
    CurveProbe curve;
    View_GQF view{&curve};
    // Records each CommunicationWrite. Argument 0 is the tag that checkTags compares, and argument
    // 1 is the frame that frame() returns.
    QSignalSpy writes{&view, &View_GQF::CommunicationWrite};
    // Counts GeqStaus emissions; passBox expects one per pass-box click.
    QSignalSpy geq{&view, &View_GQF::GeqStaus};

    explicit Bands(bool showCurve = false)
    {
        // A fixed size keeps point positions the same from run to run. Drag tests still read
        // positions from pointMap rather than computing them.
        curve.resize(845, 395);
        // The curve gets the current channel's record before the editor is shown, as select does
        // before each refresh.
        load();
        // Only drag tests show the curve. They then wait with QTRY until pointMap holds the band
        // they press.
        if (showCurve) {
            curve.show();
            QVERIFY(QTest::qWaitForWindowExposed(&curve));
        }
        view.show();
        // An active window lets focus, key clicks and focus changes act as in use. The entry tests
        // rely on fields losing focus to finish them.
        QApplication::setActiveWindow(&view);
        QVERIFY(QTest::qWaitForWindowActive(&view));
    }
    void load()
    {
        // Indexes ChOUT by CurrentChannel, so the channel must be set first. The record's
        // BandCount goes to the curve as its number of bands: 31 on CH1 and 15 on CH7 in these
        // tests.
        const ChannelRecord &r = AllData::ChOUT[AllData::CurrentChannel];
        curve.setParam(r, r.BandCount);
    }
    void select(int ch)
    {
        // The channel is set, then the curve is loaded, then the view refreshes, so the curve
        // already holds the new channel when the editor redraws.
        AllData::CurrentChannel = ch;
        load();
        view.refresh();
    }
    template<class T>
    T *get(const QString &name) const
    {
        // A missing name gives null and a warning naming it, so a renamed widget shows up in the
        // log by name.
        T *w = view.findChild<T *>(name);
        if (!w)
            qWarning() << "no widget" << name;
        return w;
    }
    QLineEdit *field(const QString &family, int k) const
    {
        // Widget names count bands from 1, so field("Gain", 3) looks up lineEdit_Gain_4.
        return get<QLineEdit>(QStringLiteral("lineEdit_%1_%2").arg(family).arg(k + 1));
    }
    QSlider *slider(int k) const { return get<QSlider>(QStringLiteral("Slider__Gain_%1").arg(k + 1)); }
    QCheckBox *box(int k) const { return get<QCheckBox>(QStringLiteral("checkBox_staus_%1").arg(k + 1)); }
    QLabel *title(int k) const { return get<QLabel>(QStringLiteral("label_Title_%1").arg(k + 1)); }
    // The bands whose titles carry the highlight.
    QList<int> highlighted() const
    {
        QList<int> out;
        // Scans all 31 titles whatever the channel's band count, so hidden bands are checked too.
        for (int k = 0; k < 31; ++k)
            if (title(k)->styleSheet() == Highlight)
                out << k;
        return out;
    }
    QByteArray frame(int i) const { return writes.at(i).at(1).toByteArray(); }
    void checkTags() const
    {
        // Every recorded write must carry makeAck(1) as its tag.
        for (const QList<QVariant> &w : writes)
            QCOMPARE(w.at(0).toByteArray(), makeAck(1));
    }
};

ChannelRecord &ch(int c)
{
    // Returns a reference into the shared model. Writes through it are seen by the view and last
    // until init resets the model before the next test.
    return AllData::ChOUT[c];
}

// Band 4 (index 3) of CH1 with values that no edit below produces by chance.
void setBand4()
{
    ChannelRecord &r = ch(0);
    // Gain byte 130 is +1 dB and Q byte 20 is 2.0, so the refused rows expect "490", "2" and "1"
    // back in the fields. Pass 0 makes the expected frame end in 0.
    r.BandFreq[3] = 300;
    r.BandQ[3] = 20;
    r.BandGain[3] = 130;
    r.BandPass[3] = 0;
}

// Where band k of channel c sits in the processor's state (CH1..CH6).
struct StateBand
{
    // Values in the model's own units; freq is the two frequency bytes joined into one code.
    int gain, q, freq, pass;
};
StateBand stateBand(const QByteArray &state, int c, int k)
{
    // Each channel block is 14 + 5 * 31 = 169 bytes and starts 3 bytes in, so channel index 1
    // (CH2) starts at 172.
    const int base = c * (14 + 5 * 31) + 3;
    // Reads each byte as unsigned so values above 127 compare equal to the model's uint8_t bytes.
    auto at = [&](int i) { return int(uint8_t(state.at(i))); };
    // Within a block come 31 gain bytes, 31 Q bytes, 62 bytes of frequency codes (two per band,
    // high byte first), and the pass bytes from offset 124. CH2 band 5's gain is at 172 + 4 = 176.
    return {at(base + k), at(base + 31 + k), at(base + 62 + 2 * k) * 256 + at(base + 63 + 2 * k), at(base + 124 + k)};
}

} // namespace

// Each private slot is a test. Qt Test calls init before every test and every data row, and
// cleanupTestCase once after the last.
class TestViewGqf : public QObject
{
    Q_OBJECT
private slots:
    // Stops the shared communication thread once, after the last test.
    void cleanupTestCase() { communication::CommunicationThread::shutdown(); }
    void init()
    {
        // Every test and row starts from the same model: defaults, mode 1 (parametric), CH1.
        resetModel();
        setModelDefaults();
        AllData::EqModeValue = 1;
        AllData::CurrentChannel = 0;
    }

    void form();
    void entries_data();
    void entries();
    void steps_data();
    void steps();
    void disabledQFieldIgnoresWheel();
    void arrowsOnSliders_data();
    void arrowsOnSliders();
    void arrowsInFieldsDoNothing();
    void slider();
    void links_data();
    void links();
    void passBox_data();
    void passBox();
    void curveDragRewritesColumn();
    void curveTextNamesSentStep();
    void updataFQGIgnoresOtherIds();
    void curveOutlivesEditor();
    void refreshAndUpdataview();
    void eqMode_data();
    void eqMode();
    void groupLabelsOverTheirBands_data();
    void groupLabelsOverTheirBands();
    void editsReachTheProcessor();
};

void TestViewGqf::form()
{
    Bands b;
    QCOMPARE(b.view.size(), QSize(1043, 330));
    QCOMPARE(b.view.windowTitle(), QStringLiteral("Form"));
    QVERIFY(b.get<QWidget>("widget_Mode")->isHidden());

    // Column layouts and pass-box rows by their names, band 1 first.
    const QList<int> columns = {18, 2,  3,  4,  5,  6,  7,  9,  10, 13, 14, 15, 16, 17, 20, 21,
                                22, 23, 24, 25, 26, 28, 29, 30, 31, 32, 41, 35, 36, 38, 39};
    // Container numbers are not in band order, and the two lists differ at bands 8, 9 and 27, so
    // both are spelled out.
    const QList<int> rows = {18, 2,  3,  4,  5,  6,  7,  10, 11, 13, 14, 15, 16, 17, 20, 21,
                             22, 23, 24, 25, 26, 28, 29, 30, 31, 32, 43, 35, 36, 38, 39};
    // The frequency fields share a whole-number validator, the Q and gain fields a decimal one.
    const QValidator *freqValidator = b.field("Freq", 0)->validator();
    const QValidator *validator = b.field("QValue", 0)->validator();
    // qobject_cast checks the validators' types. The loop below then checks that every field
    // shares these very objects, by pointer.
    QVERIFY(qobject_cast<const QIntValidator *>(freqValidator));
    QVERIFY(qobject_cast<const QDoubleValidator *>(validator));
    for (int k = 0; k < 31; ++k) {
        auto *column = b.get<QVBoxLayout>(QStringLiteral("verticalLayout_%1").arg(columns[k]));
        QVERIFY(column);
        // Within its column, each band's Q field sits at layout index 1 and its slider at index 3.
        QCOMPARE(column->indexOf(b.field("QValue", k)), 1);
        QCOMPARE(column->indexOf(b.slider(k)), 3);
        // The pass box is found through its parent widget's name rather than through a layout.
        QCOMPARE(b.box(k)->parentWidget()->objectName(), QStringLiteral("widget_%1").arg(rows[k]));
        QCOMPARE(b.title(k)->text(), QString::number(k + 1));
        QCOMPARE(b.title(k)->styleSheet(), TitleStart);
        QCOMPARE(b.field("Freq", k)->validator(), freqValidator);
        for (const char *family : {"QValue", "Gain"})
            QCOMPARE(b.field(family, k)->validator(), validator);
        // The slider ends at 240, the gain byte for +12 dB. A page step moves one byte, a tenth of
        // a dB.
        QCOMPARE(b.slider(k)->maximum(), 240);
        QCOMPARE(b.slider(k)->pageStep(), 1);
        QCOMPARE(b.view.bandWidget(View_GQF::Family::Q, k), static_cast<QWidget *>(b.field("QValue", k)));
        // bandWidgetCode gives a Q field its band index, a gain field 40 plus it, and a slider 100
        // plus it; band 4's gain field is 43. Frequency fields and pass boxes answer -1.
        QCOMPARE(b.view.bandWidgetCode(b.field("QValue", k)), k);
        QCOMPARE(b.view.bandWidgetCode(b.field("Gain", k)), 40 + k);
        QCOMPARE(b.view.bandWidgetCode(b.slider(k)), 100 + k);
        QCOMPARE(b.view.bandWidgetCode(b.field("Freq", k)), -1);
        QCOMPARE(b.view.bandWidgetCode(b.box(k)), -1);
    }
    // Band indices out of range give no widget, and setTitleStyle ignores them without touching
    // any title.
    for (int k : {-1, 31})
        QVERIFY(!b.view.bandWidget(View_GQF::Family::Title, k));
    b.view.setTitleStyle(-1, Highlight);
    b.view.setTitleStyle(31, Highlight);
    QVERIFY(b.highlighted().isEmpty());

    auto *groups = b.get<QHBoxLayout>("horizontalLayout");
    // The seven stretches equal the number of bands in each group, 6+4+4+7+5+3+2 = 31. These are
    // the same groups that lastBands lists in groupLabelsOverTheirBands.
    const QList<int> stretch = {6, 4, 4, 7, 5, 3, 2};
    for (int i = 0; i < 7; ++i)
        QCOMPARE(groups->stretch(i), stretch[i]);
    QCOMPARE(b.get<QLabel>("label_4")->styleSheet(),
             QStringLiteral("background-color: rgb(156, 190, 156);\ncolor: rgb(0, 0, 0);"));

    // The header and group texts follow the language; the band numbers stay.
    QTranslator english;
    // A Qt resource path; the load fails if the catalogue is not among the binary's resources.
    QVERIFY(english.load(":/translations/en.qm"));
    QCoreApplication::installTranslator(&english);
    b.view.retranslate();
    // The translator is removed before the texts are read. retranslate already copied them into
    // the labels, and they stay until the next retranslate.
    QCoreApplication::removeTranslator(&english);
    const QList<QPair<const char *, const char *>> texts = {{"label", "Num："},       {"label_998", "Q："},
                                                            {"label_999", "Gain："},  {"label_1000", "Freq："},
                                                            {"label_1", "Subwoofer"}, {"label_7", "SuTre"}};
    for (const auto &t : texts)
        QCOMPARE(b.get<QLabel>(t.first)->text(), QString::fromUtf8(t.second));
    // With no catalogue installed, retranslate brings back the Chinese source texts while band
    // titles stay numeric.
    b.view.retranslate();
    QCOMPARE(b.get<QLabel>("label_999")->text(), QStringLiteral("增益(dB)："));
    QCOMPARE(b.title(30)->text(), QStringLiteral("31"));
}

// Each row types a text into a field of band 4 on CH1 (frequency code 300 =
// 490 Hz, Q byte 20, gain byte 130) and finishes it: the stored byte, the
// field's text afterwards, the slider, and whether one frame went out.
void TestViewGqf::entries_data()
{
    // The finish column says how editing ends: return, tab, or a click on another field.
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("finish");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("sliderValue");
    QTest::addColumn<bool>("sent");

    // Accepted rows always expect one frame. sliderValue defaults to setBand4's 130 because
    // frequency and Q entries leave the slider alone.
    auto row = [](const char *name, const char *family, const char *text, int stored, const char *shown,
                  int sliderValue = 130, const char *finish = "return") {
        QTest::newRow(name) << family << text << finish << stored << shown << sliderValue << true;
    };
    // Frequency codes run from 0 (20 Hz) to 2855 (20000 Hz). Entries past either end clamp to that
    // end's code and show its frequency.
    row("freq 20000", "Freq", "20000", 2855, "20000");
    row("freq 25000", "Freq", "25000", 2855, "20000");
    row("freq 20", "Freq", "20", 0, "20");
    row("freq 5", "Freq", "5", 0, "20");
    row("freq -100", "Freq", "-100", 0, "20");
    row("freq 21", "Freq", "21", 1, "21");
    // Codes form a grid: 1002 Hz stores code 472, whose frequency shows as 1001.
    row("freq 1002 shows its code's 1001", "Freq", "1002", 472, "1001");
    // In a frequency field a comma or dot groups thousands, so "1,000" is 1000 Hz (shown as its
    // code's 998) and "12.500" is 12500 Hz.
    row("freq 1,000, a thousand grouped", "Freq", "1,000", hzToCode(1000), "998");
    row("freq 12.500, thousands grouped", "Freq", "12.500", hzToCode(12500), "12500");
    // Q is stored as ten times its value, clamped to 3..150, so 0.2 rises to 0.3 and 16 falls to
    // 15.
    row("q 0.2", "QValue", "0.2", 3, "0.3");
    row("q 0.3", "QValue", "0.3", 3, "0.3");
    row("q 4.3", "QValue", "4.3", 43, "4.3");
    row("q 14.9", "QValue", "14.9", 149, "14.9");
    row("q 16", "QValue", "16", 150, "15");
    // The gain byte is 120 plus ten times the dB, clamped to 0..240. So -1.5 gives 105, and 4,3
    // (read with a decimal comma) gives 163; the slider shows the same byte.
    row("gain -13", "Gain", "-13", 0, "-12", 0);
    row("gain -12.5", "Gain", "-12.5", 0, "-12", 0);
    row("gain -1.5", "Gain", "-1.5", 105, "-1.5", 105);
    row("gain 4,3, a decimal comma", "Gain", "4,3", 163, "4.3", 163);
    row("gain -0.1", "Gain", "-0.1", 119, "-0.1", 119);
    row("gain 0", "Gain", "0", 120, "0", 120);
    row("gain 11.9", "Gain", "11.9", 239, "11.9", 239);
    row("gain 12.5", "Gain", "12.5", 240, "12", 240);
    // Finished without a change, by Return, Tab or a click elsewhere.
    row("freq unchanged, return", "Freq", "490", 300, "490");
    row("q unchanged, tab", "QValue", "2", 20, "2", 130, "tab");
    row("gain unchanged, click", "Gain", "1", 130, "1", 130, "click");

    // Nothing stored or sent; the value in effect is shown again.
    auto refused = [](const char *name, const char *family, const char *text) {
        // The expected values are setBand4's, which show as 490 Hz, Q 2 and +1 dB.
        const int stored = QString(family) == "Freq" ? 300 : QString(family) == "QValue" ? 20 : 130;
        const char *shown = QString(family) == "Freq" ? "490" : QString(family) == "QValue" ? "2" : "1";
        QTest::newRow(name) << family << text << "return" << stored << shown << 130 << false;
    };
    // These are refused: a second decimal, values past the validator limits, empty or sign-only
    // text, fractions in a frequency field, and exponents.
    refused("two decimals", "QValue", "1.25");
    refused("beyond 99999", "Freq", "100000");
    refused("below -99999", "Gain", "-100000");
    refused("empty", "Gain", "");
    refused("lone sign", "Freq", "-");
    refused("freq with a fraction", "Freq", "1000.5");
    refused("freq with a decimal comma", "Freq", "20,5");
    refused("exponent", "QValue", "1e1");
}

void TestViewGqf::entries()
{
    QFETCH(QString, family);
    QFETCH(QString, text);
    QFETCH(QString, finish);
    QFETCH(int, stored);
    QFETCH(QString, shown);
    QFETCH(int, sliderValue);
    QFETCH(bool, sent);

    setBand4();
    Bands b;
    // The fields must hold band 4's values before the edit, so refused rows can find them shown
    // again.
    b.view.refresh();
    QLineEdit *f = b.field(family, 3);
    // Focus comes first, because an entry finishes on Return or on losing focus.
    f->setFocus();
    QVERIFY(f->hasFocus());
    f->setText(text);
    if (finish == "return")
        QTest::keyClick(f, Qt::Key_Return);
    else if (finish == "tab")
        QTest::keyClick(f, Qt::Key_Tab);
    else
        QTest::mouseClick(b.field("Gain", 10), Qt::LeftButton);
    if (!sent) // leaving the field does not finish it either
        b.field("Gain", 10)->setFocus();
    // Every finish path must leave the field unfocused. For refused rows this also shows that
    // losing focus does not store them.
    QVERIFY(!f->hasFocus());

    const ChannelRecord &r = ch(0);
    // Picks the model byte that matches the family under test.
    const int byte = family == "Freq" ? r.BandFreq[3] : family == "QValue" ? r.BandQ[3] : r.BandGain[3];
    QCOMPARE(byte, stored);
    QCOMPARE(f->text(), shown);
    QCOMPARE(b.slider(3)->value(), sliderValue);
    // Only an accepted entry lights band 4's title; a refused one lights none.
    QCOMPARE(b.highlighted(), sent ? QList<int>{3} : QList<int>{});
    QCOMPARE(b.writes.count(), sent ? 1 : 0);
    // The curve shows the band's values (untouched when nothing was taken).
    QCOMPARE(b.curve.recordCopy.BandFreq[3], r.BandFreq[3]);
    QCOMPARE(int(b.curve.recordCopy.BandQ[3]), int(r.BandQ[3]));
    QCOMPARE(int(b.curve.recordCopy.BandGain[3]), int(r.BandGain[3]));
    if (sent) {
        b.checkTags();
        // The frame carries all of band 4's current bytes, not just the edited one, with pass 0
        // from setBand4.
        QCOMPARE(b.frame(0), bandFrame(0, 3, r.BandQ[3], r.BandGain[3], r.BandFreq[3], 0));
    } else {
        // The model keeps exactly setBand4's values.
        QCOMPARE(r.BandFreq[3], 300);
        QCOMPARE(int(r.BandQ[3]), 20);
        QCOMPARE(int(r.BandGain[3]), 130);
    }
}

// Wheel steps and Up/Down keys on band 6 (index 5) of CH1: the widget, the
// input, the Q and gain bytes before and after, and whether a frame went out.
void TestViewGqf::steps_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("qBefore");
    QTest::addColumn<int>("gainBefore");
    QTest::addColumn<int>("qAfter");
    QTest::addColumn<int>("gainAfter");
    QTest::addColumn<bool>("sent");

    // Q steps one byte (0.1) within 3..150, and gain one byte (0.1 dB) within 0..240. A step at a
    // limit still sends a frame.
    QTest::newRow("q wheel up") << "QValue"
                                << "up" << 43 << 120 << 44 << 120 << true;
    QTest::newRow("q wheel up at 15") << "QValue"
                                      << "up" << 150 << 120 << 150 << 120 << true;
    QTest::newRow("q wheel down at 0.3") << "QValue"
                                         << "down" << 3 << 120 << 3 << 120 << true;
    // A Q byte of 0 lies below the range, so either direction lands on the minimum, 3.
    QTest::newRow("q wheel down from byte 0") << "QValue"
                                              << "down" << 0 << 120 << 3 << 120 << true;
    QTest::newRow("q wheel up from byte 0") << "QValue"
                                            << "up" << 0 << 120 << 3 << 120 << true;
    // With -120 horizontal and 60 vertical, the larger horizontal axis decides, and its negative
    // sign steps down from 43 to 42.
    QTest::newRow("q wheel, larger axis sideways") << "QValue"
                                                   << "left" << 43 << 120 << 42 << 120 << true;
    QTest::newRow("q key up") << "QValue"
                              << "Up" << 43 << 120 << 44 << 120 << true;
    QTest::newRow("q key down at 0.3") << "QValue"
                                       << "Down" << 3 << 120 << 3 << 120 << true;
    QTest::newRow("q key down from byte 0") << "QValue"
                                            << "Down" << 0 << 120 << 3 << 120 << true;
    QTest::newRow("q key up at 15") << "QValue"
                                    << "Up" << 150 << 120 << 150 << 120 << true;
    QTest::newRow("gain wheel down") << "Gain"
                                     << "down" << 43 << 120 << 43 << 119 << true;
    QTest::newRow("gain wheel down at -12") << "Gain"
                                            << "down" << 43 << 0 << 43 << 0 << true;
    QTest::newRow("gain wheel up at +12") << "Gain"
                                          << "up" << 43 << 240 << 43 << 240 << true;
    // Up on a gain field is no step: nothing is stored, no frame goes out, and no title lights.
    QTest::newRow("gain key up does nothing") << "Gain"
                                              << "Up" << 43 << 120 << 43 << 120 << false;
}

void TestViewGqf::steps()
{
    QFETCH(QString, family);
    QFETCH(QString, input);
    QFETCH(int, qBefore);
    QFETCH(int, gainBefore);
    QFETCH(int, qAfter);
    QFETCH(int, gainAfter);
    QFETCH(bool, sent);

    // Set before Bands is built, so the curve's copy starts from these bytes.
    ch(0).BandQ[5] = uint8_t(qBefore);
    ch(0).BandGain[5] = uint8_t(gainBefore);
    Bands b;
    QLineEdit *f = b.field(family, 5);
    f->setFocus();
    if (input == "up" || input == "down")
        wheel(f, QPoint(0, input == "up" ? 120 : -120));
    else if (input == "left")
        wheel(f, QPoint(-120, 60));
    else
        QTest::keyClick(f, input == "Up" ? Qt::Key_Up : Qt::Key_Down);

    QCOMPARE(int(ch(0).BandQ[5]), qAfter);
    QCOMPARE(int(ch(0).BandGain[5]), gainAfter);
    // The slider tracks the gain byte even when only Q changed.
    QCOMPARE(b.slider(5)->value(), gainAfter);
    QCOMPARE(b.writes.count(), sent ? 1 : 0);
    QCOMPARE(b.highlighted(), sent ? QList<int>{5} : QList<int>{});
    if (!sent)
        return;
    // Fields show byte / 10 for Q and (byte - 120) / 10 for gain, so gain 119 shows "-0.1".
    QCOMPARE(b.field("QValue", 5)->text(), QString::number(qAfter / 10.0));
    QCOMPARE(b.field("Gain", 5)->text(), QString::number((gainAfter - 120) / 10.0));
    QCOMPARE(int(b.curve.recordCopy.BandQ[5]), qAfter);
    QCOMPARE(int(b.curve.recordCopy.BandGain[5]), gainAfter);
    QCOMPARE(b.frame(0), bandFrame(0, 5, qAfter, gainAfter, ch(0).BandFreq[5], 0));
    QVERIFY(f->hasFocus()); // a step keeps the focus
}

// In graphic mode the Q fields are greyed: a wheel over one changes nothing,
// while the gain fields still step.
void TestViewGqf::disabledQFieldIgnoresWheel()
{
    // Mode 2 is graphic, which disables the Q fields, as eqMode also checks.
    AllData::EqModeValue = 2;
    ch(0).BandQ[2] = 43;
    Bands b;
    QLineEdit *q = b.field("QValue", 2);
    QVERIFY(!q->isEnabled());
    // Both directions are tried on the disabled field.
    wheel(q, QPoint(0, 120));
    wheel(q, QPoint(0, -120));
    QCOMPARE(int(ch(0).BandQ[2]), 43);
    QCOMPARE(q->text(), QStringLiteral("4.3"));
    QCOMPARE(b.writes.count(), 0);
    QVERIFY(b.highlighted().isEmpty());

    wheel(b.field("Gain", 2), QPoint(0, 120));
    // The default gain byte is 120 (0 dB), so one notch up gives 121.
    QCOMPARE(int(ch(0).BandGain[2]), 121);
    QCOMPARE(b.writes.count(), 1);
}

void TestViewGqf::arrowsOnSliders_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("to");
    // Left and Right move focus between sliders and wrap within the channel's band count: 31 on
    // CH1, 15 on CH7.
    QTest::newRow("CH1 right from 31") << 0 << 30 << true << 0;
    QTest::newRow("CH1 left from 1") << 0 << 0 << false << 30;
    QTest::newRow("CH1 right from 7") << 0 << 6 << true << 7;
    QTest::newRow("CH7 right from 15") << 6 << 14 << true << 0;
    QTest::newRow("CH7 left from 1") << 6 << 0 << false << 14;
    // On CH8, Left from band 9 moves to band 8 without wrapping.
    QTest::newRow("CH8 left from 9") << 7 << 8 << false << 7;
}

void TestViewGqf::arrowsOnSliders()
{
    QFETCH(int, channel);
    QFETCH(int, from);
    QFETCH(bool, right);
    QFETCH(int, to);

    Bands b;
    // The channel is selected before focusing, so the curve holds that channel's bands.
    b.select(channel);
    QSlider *start = b.slider(from);
    start->setFocus();
    QVERIFY(start->hasFocus());
    QTest::keyClick(start, right ? Qt::Key_Right : Qt::Key_Left);
    QVERIFY(b.slider(to)->hasFocus());
    // The curve's selected point follows the focused slider.
    QCOMPARE(int(b.curve.selectedId), to);
    // The key only moves the focus: no slider moved, nothing sent.
    QCOMPARE(start->value(), 120);
    QCOMPARE(b.writes.count(), 0);

    // Up and Down stay the slider's own: one tenth of a dB, sent.
    QTest::keyClick(b.slider(to), Qt::Key_Up);
    // One Up is one byte, from 120 to 121, written to the selected channel's record.
    QCOMPARE(int(ch(channel).BandGain[to]), 121);
    QCOMPARE(b.writes.count(), 1);
    // Offset 4 of the frame carries the channel.
    QCOMPARE(b.frame(0).at(4), char(channel));
}

void TestViewGqf::arrowsInFieldsDoNothing()
{
    // Q byte 43 shows "4.3", so cursor position 1 falls between the digit and the point.
    ch(0).BandQ[8] = 43;
    Bands b;
    for (const char *family : {"QValue", "Gain"}) {
        QLineEdit *f = b.field(family, 8);
        f->setFocus();
        f->setCursorPosition(1);
        const QString before = f->text();
        // Taken per family, because finishing the Q field by clearFocus lights band 9 before the
        // gain field is tried.
        const QList<int> lit = b.highlighted();
        // Right is pressed twice to show that it never moves the cursor, whatever its position.
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Right}) {
            QTest::keyClick(f, key);
            QCOMPARE(f->cursorPosition(), 1);
            QVERIFY(f->hasFocus());
        }
        QCOMPARE(f->text(), before);
        QCOMPARE(int(ch(0).BandQ[8]), 43);
        QCOMPARE(b.writes.count(), 0);
        QCOMPARE(b.highlighted(), lit);
        f->clearFocus(); // leaving the field finishes it, as usual
        // Drops the frame sent by that finish, so the next family starts from zero writes.
        b.writes.clear();
    }
}

// A slider drag sends every value it passes; the field follows.
void TestViewGqf::slider()
{
    Bands b;
    QSlider *s = b.slider(11);
    // Each setValue is one value a drag passes, and each sends its own frame.
    for (int v = 121; v <= 125; ++v)
        s->setValue(v);
    QCOMPARE(int(ch(0).BandGain[11]), 125);
    QCOMPARE(b.field("Gain", 11)->text(), QStringLiteral("0.5"));
    QCOMPARE(int(b.curve.recordCopy.BandGain[11]), 125);
    QCOMPARE(b.writes.count(), 5);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(b.frame(i), bandFrame(0, 11, 3, 121 + i, ch(0).BandFreq[11], 0));
    b.checkTags();
    QCOMPARE(b.highlighted(), QList<int>{11});
}

// Each row: the current channel, the pair and front links, and the channels
// that must get the edited values besides it.
void TestViewGqf::links_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("pairLink");
    QTest::addColumn<int>("allLink");
    QTest::addColumn<QList<int>>("linked");
    QTest::newRow("CH1, pair") << 0 << QList<int>{1, 0, 0, 0} << 0 << QList<int>{1};
    QTest::newRow("CH2 base 1, pair") << 1 << QList<int>{1, 0, 0, 0} << 0 << QList<int>{0};
    QTest::newRow("CH1, pair and front") << 0 << QList<int>{2, 0, 0, 0} << 1 << QList<int>{1, 2, 3};
    QTest::newRow("CH3, front") << 2 << QList<int>{0, 0, 0, 0} << 3 << QList<int>{0, 1, 3};
    QTest::newRow("CH5, only front") << 4 << QList<int>{0, 0, 0, 0} << 1 << QList<int>{};
    QTest::newRow("CH5, pair and front") << 4 << QList<int>{0, 0, 1, 0} << 1 << QList<int>{5};
    QTest::newRow("CH7, pair") << 6 << QList<int>{0, 0, 0, 2} << 0 << QList<int>{7};
    QTest::newRow("CH4, pair based on CH3") << 3 << QList<int>{0, 1, 0, 0} << 0 << QList<int>{2};
}

void TestViewGqf::links()
{
    QFETCH(int, current);
    QFETCH(QList<int>, pairLink);
    QFETCH(int, allLink);
    QFETCH(QList<int>, linked);

    // PairLink has one entry per two channels, indexed by channel / 2, as passBox sets it.
    for (int i = 0; i < 4; ++i)
        AllData::PairLink[i] = pairLink[i];
    AllData::AllLink = allLink;
    Bands b;
    b.select(current);
    // Snapshot of all eight records before any edit; unlinked channels must still equal it at the
    // end.
    const ChannelRecord before[8] = {ch(0), ch(1), ch(2), ch(3), ch(4), ch(5), ch(6), ch(7)};

    // Every kind of edit on band 2 (index 1) and band 9 (index 8).
    auto finish = [&](const char *family, int k, const char *text) {
        QLineEdit *f = b.field(family, k);
        f->setFocus();
        f->setText(text);
        QTest::keyClick(f, Qt::Key_Return);
    };
    // Eight edits send one frame each. There are three entries on band 2; then, on band 9, a
    // slider move to 150, a Q step from 3 to 4, a gain notch down to 149, and a programmatic box
    // click that toggles pass to 127.
    finish("Freq", 1, "1000");
    finish("QValue", 1, "2.5");
    finish("Gain", 1, "-3");
    b.slider(8)->setValue(150);
    b.field("QValue", 8)->setFocus();
    QTest::keyClick(b.field("QValue", 8), Qt::Key_Up);
    wheel(b.field("Gain", 8), QPoint(0, -120));
    b.box(8)->click();
    // updataFQG takes band index, frequency code, Q byte and gain byte, here overwriting band 2
    // after its three entries.
    b.view.updataFQG(1, 400, 33, 77);
    QCOMPARE(b.writes.count(), 8);

    const ChannelRecord &r = ch(current);
    QCOMPARE(r.BandFreq[1], 400);
    QCOMPARE(int(r.BandQ[1]), 33);
    QCOMPARE(int(r.BandGain[1]), 77);
    QCOMPARE(int(r.BandGain[8]), 149);
    QCOMPARE(int(r.BandQ[8]), 4);
    QCOMPARE(int(r.BandPass[8]), 127);
    for (int c = 0; c < 8; ++c) {
        if (c == current)
            continue;
        const ChannelRecord &other = ch(c);
        // Linked channels must match the current record on both bands, pass bytes and bypass flag
        // included; every other channel must match its snapshot.
        const ChannelRecord &expected = linked.contains(c) ? r : before[c];
        for (int k : {1, 8}) {
            QCOMPARE(other.BandFreq[k], expected.BandFreq[k]);
            QCOMPARE(other.BandQ[k], expected.BandQ[k]);
            QCOMPARE(other.BandGain[k], expected.BandGain[k]);
            QCOMPARE(other.BandPass[k], expected.BandPass[k]);
        }
        QCOMPARE(other.EqByPassFlag, expected.EqByPassFlag);
        // Nothing else of the record moves.
        QCOMPARE(other.BandGain[2], before[c].BandGain[2]);
        QCOMPARE(other.Volume, before[c].Volume);
    }
    // Every frame names the current channel only.
    for (int i = 0; i < b.writes.count(); ++i) {
        QCOMPARE(b.frame(i).at(4), char(current));
        // Offset 5 holds the constant 1 of every band frame.
        QCOMPARE(b.frame(i).at(5), char(1));
    }
    b.checkTags();
}

// The pass box on CH1 (31 bands) and CH7 (15), with a linked partner: the
// last active band bypassed sets the channel's flag, any band back clears it.
void TestViewGqf::passBox_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("last");
    QTest::newRow("CH1") << 0 << 30;
    QTest::newRow("CH1, a middle band last") << 0 << 12;
    QTest::newRow("CH7") << 6 << 14;
}

void TestViewGqf::passBox()
{
    QFETCH(int, channel);
    QFETCH(int, last);

    // Sets PairLink for the channel's pair, linking CH1 with CH2 and CH7 with CH8.
    const int partner = channel + 1;
    AllData::PairLink[channel / 2] = 1;
    ChannelRecord &r = ch(channel);
    // Every band except last is bypassed (127), so bypassing last leaves no active band.
    for (int k = 0; k < r.BandCount; ++k)
        r.BandPass[k] = k == last ? 0 : 127;
    // Entries beyond the channel's bands do not count.
    for (int k = r.BandCount; k < 31; ++k)
        r.BandPass[k] = 0;
    // Gain byte 90 is -3 dB, which the field text shows below.
    r.BandGain[last] = 90;
    Bands b;
    b.select(channel);
    b.slider(3)->setValue(100); // the highlight is on band 4 now
    // Drops the slider's frame so only the box clicks are counted.
    b.writes.clear();
    // A checked box means an active band, pass byte 0.
    QVERIFY(b.box(last)->isChecked());

    QTest::mouseClick(b.box(last), Qt::LeftButton);
    QVERIFY(!b.box(last)->isChecked());
    QCOMPARE(int(r.BandPass[last]), 127);
    // With no active band left, the channel's EqByPassFlag becomes 127. The partner gets both the
    // band's pass byte and the flag.
    QCOMPARE(int(r.EqByPassFlag), 127);
    QCOMPARE(int(ch(partner).BandPass[last]), 127);
    QCOMPARE(int(ch(partner).EqByPassFlag), 127);
    QCOMPARE(int(b.curve.recordCopy.BandPass[last]), 127);
    QCOMPARE(b.geq.count(), 1);
    QCOMPARE(b.writes.count(), 1);
    QCOMPARE(b.frame(0), bandFrame(channel, last, r.BandQ[last], 90, r.BandFreq[last], 127));
    // A box click leaves the highlight where it was.
    QCOMPARE(b.highlighted(), QList<int>{3});
    QCOMPARE(b.field("Gain", last)->text(), QStringLiteral("-3"));

    // Activating any band clears the flag, on the partner too.
    QTest::mouseClick(b.box(0), Qt::LeftButton);
    QVERIFY(b.box(0)->isChecked());
    QCOMPARE(int(r.BandPass[0]), 0);
    QCOMPARE(int(r.EqByPassFlag), 0);
    QCOMPARE(int(ch(partner).BandPass[0]), 0);
    QCOMPARE(int(ch(partner).EqByPassFlag), 0);
    QCOMPARE(b.geq.count(), 2);
    QCOMPARE(b.writes.count(), 2);
    // Offset 11 is the pass byte, now 0.
    QCOMPARE(b.frame(1).at(11), char(0));
    b.checkTags();
}

// A drag of band 17's point on the curve rewrites its column and sends one
// frame per move, also for a move that changes nothing.
void TestViewGqf::curveDragRewritesColumn()
{
    Bands b(true);
    // Waits until band 17, id 16, has a point in pointMap.
    QTRY_VERIFY(b.curve.pointMap.contains(16));
    const QPoint at = b.curve.pointMap.value(16).toPoint();
    pressAt(&b.curve, at);
    // Created after the press, so only the moves are counted.
    QSignalSpy reports(&b.curve, &CTouchViewPEQ::sigDataChange);
    // The third move repeats the second, and the fourth goes far past the lower left corner to hit
    // both clamps.
    const QList<QPoint> moves = {at + QPoint(40, -30), at + QPoint(80, -60), at + QPoint(80, -60),
                                 at + QPoint(-2000, 2000)};
    for (const QPoint &p : moves)
        moveTo(&b.curve, p);
    releaseAt(&b.curve, moves.last());

    // There is one report and one frame per move, the repeated one included.
    QCOMPARE(reports.count(), moves.size());
    QCOMPARE(b.writes.count(), moves.size());
    for (int i = 0; i < moves.size(); ++i) {
        const QList<QVariant> &rep = reports.at(i);
        QCOMPARE(rep.at(0).toInt(), 16);
        // Report arguments are band id, frequency code, Q byte and gain byte; they are reordered
        // here as bandFrame takes them.
        QCOMPARE(b.frame(i), bandFrame(0, 16, rep.at(2).toInt(), rep.at(3).toInt(), rep.at(1).toInt(), 0));
    }
    // The last move went past the lower left corner: 20 Hz, -12 dB.
    const ChannelRecord &r = ch(0);
    QCOMPARE(r.BandFreq[16], 0);
    QCOMPARE(int(r.BandGain[16]), 0);
    QCOMPARE(b.field("Freq", 16)->text(), QStringLiteral("20"));
    QCOMPARE(b.field("Gain", 16)->text(), QStringLiteral("-12"));
    // Q stays at its default 0.3, since a left drag changed only frequency and gain.
    QCOMPARE(b.field("QValue", 16)->text(), QStringLiteral("0.3"));
    QCOMPARE(b.slider(16)->value(), 0);
    QCOMPARE(b.highlighted(), QList<int>{16});
    b.checkTags();
}

// A drag that ends between two steps of gain and of Q: the curve's value
// text, the band's fields and the frame name the one step stored and sent.
void TestViewGqf::curveTextNamesSentStep()
{
    AllData::EqModeValue = 0; // the right-button Q drag
    // Q byte 10 is 1.0.
    ch(0).BandQ[16] = 10;
    Bands b(true);
    showCurveAt(b.curve, 1000, 280); // 6.8 px per dB: a pixel is no whole step
    QTRY_VERIFY(b.curve.pointMap.contains(16));
    const QPoint at = b.curve.pointMap.value(16).toPoint();
    const int freqBefore = ch(0).BandFreq[16];
    const QPoint up(at.x() + 1, 49); // +6.27 dB, and a frequency between two steps
    pressAt(&b.curve, at);
    moveTo(&b.curve, up);
    releaseAt(&b.curve, up);
    // Then a right-button drag of one pixel acts on Q.
    pressAt(&b.curve, up, Qt::RightButton);
    moveTo(&b.curve, up + QPoint(1, 0), Qt::RightButton); // Q 1.05
    releaseAt(&b.curve, up + QPoint(1, 0), Qt::RightButton);

    const QString shown = b.curve.infoText();
    // Both values show the stored steps: 6.27 dB is stored as 182 (6.2 dB), and Q 1.05 stays byte
    // 10 (1.0).
    QVERIFY2(shown.endsWith(QStringLiteral("  G:6.2  Q:1.0")), qPrintable(shown));
    QVERIFY(ch(0).BandFreq[16] != freqBefore);
    // The curve text's leading F: value equals the field text, which is the frequency of the
    // stored code.
    QCOMPARE(shown.section(QLatin1Char(' '), 0, 0), QStringLiteral("F:") + b.field("Freq", 16)->text());
    QCOMPARE(b.field("Freq", 16)->text().toInt(), codeToHz(ch(0).BandFreq[16]));
    QCOMPARE(b.field("Gain", 16)->text(), QStringLiteral("6.2"));
    QCOMPARE(b.field("QValue", 16)->text(), QStringLiteral("1"));
    // One frame per move: the left drag and the right drag.
    QCOMPARE(b.writes.count(), 2);
    // The second frame, from the Q drag, still carries Q byte 10.
    QCOMPARE(b.frame(1), bandFrame(0, 16, 10, 182, ch(0).BandFreq[16], 0));
}

void TestViewGqf::updataFQGIgnoresOtherIds()
{
    Bands b;
    b.select(6); // CH7: 15 bands
    const ChannelRecord before = ch(6);
    // Ids 15 and 30 are past CH7's 15 bands, 31 is past every channel, and -1, 100 and 200 are no
    // band index; each must leave the record untouched.
    for (int id : {100, 200, -1, 15, 30, 31})
        b.view.updataFQG(id, 500, 40, 200);
    // A byte comparison of the whole record.
    QVERIFY(std::memcmp(&before, &ch(6), sizeof before) == 0);
    QCOMPARE(b.writes.count(), 0);
    QVERIFY(b.highlighted().isEmpty());

    // 14, CH7's last band, is accepted: it is stored, shown and sent.
    b.view.updataFQG(14, 500, 40, 200);
    QCOMPARE(ch(6).BandFreq[14], 500);
    QCOMPARE(b.field("Freq", 14)->text(), QString::number(codeToHz(500)));
    QCOMPARE(b.writes.count(), 1);
}

// The curve may outlive the editor: its reports then reach nobody.
void TestViewGqf::curveOutlivesEditor()
{
    CurveProbe curve;
    {
        // The view is destroyed at the end of this block while the curve lives on.
        View_GQF view(&curve);
    }
    const ChannelRecord before = ch(0);
    // Emitted by hand, as a drag would emit it; the model must stay the same.
    emit curve.sigDataChange(3, 500, 40, 200);
    QVERIFY(std::memcmp(&before, &ch(0), sizeof before) == 0);
}

void TestViewGqf::refreshAndUpdataview()
{
    for (int k = 0; k < 31; ++k) {
        // Gains are distinct per band and channel, so showing the wrong channel or band would not
        // pass.
        ch(0).BandGain[k] = uint8_t(100 + k);
        ch(6).BandGain[k] = uint8_t(200 + k);
    }
    // Band 3 is bypassed on CH7 only.
    ch(6).BandPass[2] = 127;
    Bands b;
    // The first refresh set no style sheet.
    for (int k = 0; k < 31; ++k)
        QCOMPARE(b.title(k)->styleSheet(), TitleStart);
    // Writes 140 into CH1's band 21 and lights its title.
    b.slider(20)->setValue(140);
    b.writes.clear();
    // A copy of the curve's record, to show that refresh leaves the curve alone.
    const auto recordBefore = b.curve.recordCopy;

    const QList<View_GQF::Family> families = {View_GQF::Family::Title,  View_GQF::Family::Freq,
                                              View_GQF::Family::Q,      View_GQF::Family::Gain,
                                              View_GQF::Family::Slider, View_GQF::Family::Pass};
    // CH1, CH7, then CH1 again: bands 16..31 are hidden and then shown back.
    for (int channel : {0, 6, 0}) {
        AllData::CurrentChannel = channel;
        b.view.refresh();
        const int n = channel == 0 ? 31 : 15;
        for (int k = 0; k < 31; ++k)
            for (View_GQF::Family f : families)
                QCOMPARE(b.view.bandWidget(f, k)->isHidden(), k >= n);
        QCOMPARE(b.slider(3)->value(), int(ch(channel).BandGain[3]));
        // A checked box means pass 0, and only CH7 has band 3 bypassed.
        QCOMPARE(b.box(2)->isChecked(), channel == 0);
        // Hidden bands keep what they showed.
        QCOMPARE(b.slider(20)->value(), 140);
        // Each refresh drops the highlight.
        QVERIFY(b.highlighted().isEmpty());
    }
    // A title that lost the highlight keeps an empty sheet.
    QCOMPARE(b.title(20)->styleSheet(), QString());
    QCOMPARE(b.writes.count(), 0);
    QVERIFY(std::memcmp(&recordBefore, &b.curve.recordCopy, sizeof recordBefore) == 0);

    // updataview writes all 31 bands, whatever the channel, and keeps the
    // highlight and the visibility.
    b.slider(5)->setValue(119);
    b.writes.clear();
    AllData::CurrentChannel = 6;
    b.view.updataview();
    // CH7's band 21 gain is 220, shown as +10 dB, although band 21 lies past CH7's 15 bands.
    QCOMPARE(b.slider(20)->value(), 220);
    QCOMPARE(b.field("Gain", 20)->text(), QStringLiteral("10"));
    QVERIFY(!b.box(2)->isChecked());
    QVERIFY(!b.slider(20)->isHidden());
    QCOMPARE(b.highlighted(), QList<int>{5});
    QCOMPARE(b.writes.count(), 0);
}

void TestViewGqf::eqMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("channel");
    QTest::newRow("0 before a state read") << 0 << 0;
    QTest::newRow("1 parametric") << 1 << 0;
    QTest::newRow("2 graphic") << 2 << 0;
    QTest::newRow("2 graphic on CH8") << 2 << 7;
}

void TestViewGqf::eqMode()
{
    QFETCH(int, mode);
    QFETCH(int, channel);

    // Built in mode 1, then refreshed in the row's mode and channel, switched to graphic and back.
    // The final state must carry nothing over from the graphic pass.
    Bands b;
    AllData::EqModeValue = mode;
    AllData::CurrentChannel = channel;
    b.view.refresh();
    AllData::EqModeValue = 2;
    b.view.EqMode();
    AllData::EqModeValue = mode;
    b.view.EqMode();
    const bool graphic = mode == 2;
    // Modes 0 and 1 both keep widget_Mode hidden and the frequency and Q fields enabled.
    QCOMPARE(b.get<QWidget>("widget_Mode")->isHidden(), !graphic);
    for (int k = 0; k < 31; ++k) {
        QCOMPARE(b.field("Freq", k)->isEnabled(), !graphic);
        QCOMPARE(b.field("QValue", k)->isEnabled(), !graphic);
        // Gain field, slider and pass box stay enabled in every mode.
        QVERIFY(b.field("Gain", k)->isEnabled());
        QVERIFY(b.slider(k)->isEnabled());
        QVERIFY(b.box(k)->isEnabled());
    }
    QCOMPARE(b.writes.count(), 0);
}

void TestViewGqf::groupLabelsOverTheirBands_data()
{
    QTest::addColumn<QString>("catalogue"); // empty: the Chinese source texts
    QTest::addColumn<int>("width");
    const QString english = QStringLiteral(":/translations/en.qm");
    // 1043 is the form's own width.
    QTest::newRow("Chinese") << QString() << 1043;
    QTest::newRow("English") << english << 1043;
    QTest::newRow("English, wide") << english << 1600;
    QTest::newRow("Chinese, narrower than its columns") << QString() << 600;
}

// In graphic mode on CH1, as laid out: each group label's left and right
// edges lie within half a band of the edges of its first and last band's
// column.
void TestViewGqf::groupLabelsOverTheirBands()
{
    QFETCH(QString, catalogue);
    QFETCH(int, width);
    Bands b;
    QTranslator translator;
    if (!catalogue.isEmpty()) {
        QVERIFY(translator.load(catalogue));
        QCoreApplication::installTranslator(&translator);
    }
    // Texts are reloaded before the layout is checked, so label widths follow the chosen language.
    b.view.retranslate();
    AllData::EqModeValue = 2;
    b.view.EqMode();
    // Only the width changes; the height stays the form's.
    b.view.resize(width, b.view.height());

    // The 1-based last band of each of the seven groups; each group starts after the previous
    // group's last band.
    const QList<int> lastBands = {6, 10, 14, 21, 26, 29, 31};
    auto misplaced = [&] {
        QStringList out;
        int first = 1;
        for (int i = 0; i < lastBands.size(); ++i) {
            const QLabel *label = b.get<QLabel>(QStringLiteral("label_%1").arg(i + 1));
            const QLabel *start = b.title(first - 1);
            const QLabel *end = b.title(lastBands[i] - 1);
            // Edges are mapped into the view's coordinates. The bands' span runs from the left of
            // the first title to the right of the last.
            const int left = label->mapTo(&b.view, QPoint(0, 0)).x();
            const int right = left + label->width();
            const int bandsLeft = start->mapTo(&b.view, QPoint(0, 0)).x();
            const int bandsRight = end->mapTo(&b.view, QPoint(end->width(), 0)).x();
            // A label fails if it is hidden or if either edge lies more than half its band title's
            // width away. Doubling the offset avoids halving the width.
            if (!label->isVisible() || 2 * qAbs(left - bandsLeft) > start->width() ||
                2 * qAbs(right - bandsRight) > end->width())
                out << QStringLiteral("%1 at %2..%3 over bands %4..%5 at %6..%7")
                           .arg(label->text())
                           .arg(left)
                           .arg(right)
                           .arg(first)
                           .arg(lastBands[i])
                           .arg(bandsLeft)
                           .arg(bandsRight);
            first = lastBands[i] + 1;
        }
        // Empty when every label fits; otherwise one description per misplaced label, for the
        // failure message.
        return out.join(QStringLiteral("; "));
    };
    // QTRY, because the resize is laid out through the event loop.
    QTRY_COMPARE(misplaced(), QString());
}

// Over Wi-Fi through the emulator: entries, a long slider drag, a step, a
// pass box, a curve drag and a linked edit reach the processor as the
// current channel's frames only, and it ends with every band's last value.
void TestViewGqf::editsReachTheProcessor()
{
    // The first frame the emulator receives is this state request, as checked below.
    WifiSession link;
    QVERIFY(link.open());
    QVERIFY(link.readState());
    AllData::CurrentChannel = 0;
    AllData::EqModeValue = 1;
    // Links CH1 and CH2.
    AllData::PairLink[0] = 1;
    Bands b(true);
    // CH2 band 5's gain in the processor before any edit.
    const int partnerGainBefore = stateBand(link.emu.state(), 1, 4).gain;

    auto finish = [&](const char *family, int k, const char *text) {
        QLineEdit *f = b.field(family, k);
        f->setFocus();
        f->setText(text);
        QTest::keyClick(f, Qt::Key_Return);
    };
    // Frequency and Q of band 3, then gain of band 5, which is linked.
    finish("Freq", 2, "2000");
    finish("QValue", 2, "7.5");
    QCOMPARE(b.curve.recordCopy.BandFreq[2], hzToCode(2000)); // the point moved
    finish("Gain", 4, "6.5");                                 // linked to CH2 in the model only
    // Band 11's slider goes down from 120 to 0 (120 values), then up to 180 (180 values), one
    // frame each.
    for (int v = 119; v >= 0; --v)
        b.slider(10)->setValue(v);
    for (int v = 1; v <= 180; ++v)
        b.slider(10)->setValue(v);
    b.field("QValue", 10)->setFocus();
    QTest::keyClick(b.field("QValue", 10), Qt::Key_Up);
    // The mouse click moves focus off the Q field, which finishes it and sends a frame before the
    // box sends its own.
    QTest::mouseClick(b.box(12), Qt::LeftButton);
    QTRY_VERIFY(b.curve.pointMap.contains(20));
    const QPoint at = b.curve.pointMap.value(20).toPoint();
    pressAt(&b.curve, at);
    // 40 moves of 3 px left and 1 px up each.
    for (int i = 1; i <= 40; ++i)
        moveTo(&b.curve, at + QPoint(-3 * i, -i));
    releaseAt(&b.curve, at + QPoint(-120, -40));
    const int sent = b.writes.count();
    // 346 frames: three entries, 300 slider values, the Q step, the Q field's finish, the box, and
    // 40 moves.
    QCOMPARE(sent, 3 + 1 + 120 + 180 + 1 + 1 + 40);
    // The drag rewrote band 21's column.
    QCOMPARE(b.field("Freq", 20)->text(), QString::number(codeToHz(ch(0).BandFreq[20])));
    QCOMPARE(b.slider(20)->value(), int(ch(0).BandGain[20]));

    const ChannelRecord &r = ch(0);
    QCOMPARE(int(r.BandGain[10]), 180);
    // 6.5 dB is byte 185, written to CH2 in the model as well.
    QCOMPARE(int(r.BandGain[4]), 185);
    QCOMPARE(int(ch(1).BandGain[4]), 185);
    // True once every CH1 band in the processor equals the model, pass included.
    auto matches = [&] {
        const QByteArray state = link.emu.state();
        for (int k = 0; k < 31; ++k) {
            const StateBand s = stateBand(state, 0, k);
            if (s.gain != r.BandGain[k] || s.q != r.BandQ[k] || s.freq != r.BandFreq[k] || s.pass != r.BandPass[k])
                return false;
        }
        return true;
    };
    // Frames reach the processor asynchronously; up to 15 s is allowed.
    QTRY_VERIFY_WITH_TIMEOUT(matches(), 15000);
    const QList<QByteArray> frames = link.emu.received();
    QVERIFY(frames.size() >= 2); // the state request, then band frames
    // At most the state request plus one frame per write; fewer are allowed, so only the end state
    // and the last frame are pinned.
    QVERIFY(frames.size() <= sent + 1);
    for (int i = 1; i < frames.size(); ++i) {
        // Each is a 13-byte band frame for channel 0, with the constant 1 at offset 5.
        QCOMPARE(frames[i].size(), 13);
        QCOMPARE(frames[i].at(4), char(0));
        QCOMPARE(frames[i].at(5), char(1));
    }
    // The last frame to arrive is the end of the curve drag on band 21.
    QCOMPARE(frames.last(), bandFrame(0, 20, r.BandQ[20], r.BandGain[20], r.BandFreq[20], 0));
    // The partner was written in the model, but no frame went for it.
    QCOMPARE(stateBand(link.emu.state(), 1, 4).gain, partnerGainBefore);
}

// Creates the application the widgets need and runs each private slot as a test.
QTEST_MAIN(TestViewGqf)
#include "tst_view_gqf.moc"
