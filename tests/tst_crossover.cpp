// The two crossover editors, each test run for the high-pass and the
// low-pass one: the form, typed frequencies, the slider, type and slope, a
// drag on the curve, channel links, refresh and language changes.
#include "alldata.h"
#include "ctouchviewpeq.h"
#include "curveprobe.h"
#include "itemdelegate.h"
#include "modelreset.h"
#include "view_hcut.h"
#include "view_lcut.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSlider>
#include <QTranslator>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

// What tells the two editors apart, as the tests see it.
struct Side
{
    const char *name;
    std::function<QWidget *(CTouchViewPEQ *)> make;
    std::function<void(QWidget *)> refresh;
    std::function<void(QWidget *)> retranslate;
    int32_t ChannelRecord::*freq;
    uint8_t ChannelRecord::*type;
    uint8_t ChannelRecord::*slope;
    // The other editor's fields, which this one never touches.
    int32_t ChannelRecord::*otherFreq;
    uint8_t ChannelRecord::*otherType;
    uint8_t ChannelRecord::*otherSlope;
    int32_t CurveProbe::Copy::*curveFreq;
    uint8_t CurveProbe::Copy::*curveType;
    uint8_t CurveProbe::Copy::*curveSlope;
    int pointId;
    int paramId;
    const char *curveSlot;
    QSize designSize;
    const char *title;
    const char *englishTitle;
};

const Side Sides[2] = {
    {"high-pass", [](CTouchViewPEQ *c) { return new View_LCut(c); },
     [](QWidget *w) { static_cast<View_LCut *>(w)->refresh(); },
     [](QWidget *w) { static_cast<View_LCut *>(w)->retranslate(); }, &ChannelRecord::LCutFreq, &ChannelRecord::LCutType,
     &ChannelRecord::LCutSlope, &ChannelRecord::HCutFreq, &ChannelRecord::HCutType, &ChannelRecord::HCutSlope,
     &CurveProbe::Copy::LCutFreq, &CurveProbe::Copy::LCutType, &CurveProbe::Copy::LCutSlope, 100, 0x02, "updataLCut",
     QSize(363, 248), "高通滤波器", "HPF"},
    {"low-pass", [](CTouchViewPEQ *c) { return new View_HCut(c); },
     [](QWidget *w) { static_cast<View_HCut *>(w)->refresh(); },
     [](QWidget *w) { static_cast<View_HCut *>(w)->retranslate(); }, &ChannelRecord::HCutFreq, &ChannelRecord::HCutType,
     &ChannelRecord::HCutSlope, &ChannelRecord::LCutFreq, &ChannelRecord::LCutType, &ChannelRecord::LCutSlope,
     &CurveProbe::Copy::HCutFreq, &CurveProbe::Copy::HCutType, &CurveProbe::Copy::HCutSlope, 200, 0x03, "updataHCut",
     QSize(278, 200), "低通滤波器", "LPF"},
};

// One editor on its own curve, with a spy on what it sends.
struct Editor
{
    explicit Editor(const Side &s)
        : side(s)
        , widget(s.make(&curve))
        , writes(widget.get(), SIGNAL(CommunicationWrite(QByteArray, QByteArray)))
    {
        const ChannelRecord &r = AllData::ChOUT[AllData::CurrentChannel];
        curve.setParam(r, r.BandCount);
    }

    template<typename T>
    T *child(const char *name) const
    {
        return widget->findChild<T *>(QString::fromLatin1(name));
    }
    QComboBox *type() const { return child<QComboBox>("comboBox_Type"); }
    QComboBox *slope() const { return child<QComboBox>("comboBox_slope"); }
    QLineEdit *entry() const { return child<QLineEdit>("lineEdit_Freq"); }
    QSlider *slider() const { return child<QSlider>("horizontalSlider_Freq"); }
    void refresh() { side.refresh(widget.get()); }
    void retranslate() { side.retranslate(widget.get()); }
    ChannelRecord &record(int ch = AllData::CurrentChannel) const { return AllData::ChOUT[ch]; }

    QList<QByteArray> frames() const
    {
        QList<QByteArray> out;
        for (const QList<QVariant> &args : writes)
            out << args.at(1).toByteArray();
        return out;
    }
    // Every frame went with this editor's tag.
    bool tagsRight() const
    {
        return std::all_of(writes.begin(), writes.end(),
                           [this](const QList<QVariant> &args) { return args.at(0) == makeAck(side.paramId); });
    }

    // Slope, type and frequency of the editor's filter, shown and held.
    void shows(int typeIndex, int slopeIndex, int code, const QString &text) const
    {
        QCOMPARE(type()->currentIndex(), typeIndex);
        QCOMPARE(slope()->currentIndex(), slopeIndex);
        QCOMPARE(slider()->value(), code);
        QCOMPARE(entry()->text(), text);
    }

    const Side &side;
    CurveProbe curve;
    std::unique_ptr<QWidget> widget;
    QSignalSpy writes;
};

void addSides()
{
    QTest::addColumn<int>("side");
    QTest::newRow("high-pass") << 0;
    QTest::newRow("low-pass") << 1;
}

int frameCode(const QByteArray &frame)
{
    return (uint8_t(frame.at(6)) << 8) | uint8_t(frame.at(7));
}

} // namespace

class TestCrossover : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        resetModel();
        setModelDefaults();
    }

    void form_data() { addSides(); }
    void form();
    void entry_data();
    void entry();
    void sliderTypeSlopeAndWorkedFrame_data();
    void sliderTypeSlopeAndWorkedFrame();
    void curveDrag_data() { addSides(); }
    void curveDrag();
    void links_data();
    void links();
    void refreshAndLanguage_data() { addSides(); }
    void refreshAndLanguage();
};

void TestCrossover::form()
{
    QFETCH(int, side);
    Editor e(Sides[side]);
    QVERIFY(e.type() && e.slope() && e.entry() && e.slider());
    QCOMPARE(e.widget->size(), e.side.designSize);
    QCOMPARE(e.child<QLabel>("label_Title")->text(), QString::fromUtf8(e.side.title));
    QVERIFY(e.widget->styleSheet().contains(QStringLiteral("QWidget#%1").arg(e.widget->metaObject()->className())));
    QCOMPARE(e.slider()->minimum(), 0);
    QCOMPARE(e.slider()->maximum(), 2855);
    const QStringList slopes = {"OFF", "-12dB/Oct", "-18dB/Oct", "-24dB/Oct", "-36dB/Oct"};
    QCOMPARE(e.slope()->count(), slopes.size());
    for (int i = 0; i < slopes.size(); ++i)
        QCOMPARE(e.slope()->itemText(i), slopes[i]);
    QCOMPARE(e.type()->itemText(0), QStringLiteral("ButterWorth"));
    for (QComboBox *combo : {e.type(), e.slope()}) {
        QVERIFY(qobject_cast<QListView *>(combo->view()));
        QVERIFY(qobject_cast<ItemDelegate *>(combo->view()->itemDelegate()));
    }
    auto *validator = qobject_cast<const QIntValidator *>(e.entry()->validator());
    QVERIFY(validator);
    QCOMPARE(validator->bottom(), 0);
    QCOMPARE(validator->top(), 20000);

    // The first refresh shows the defaults' filter: Linkwitz, and for the
    // high-pass off at 20 Hz, for the low-pass off at 20000 Hz on CH1.
    if (side == 0)
        e.shows(2, 0, 0, "20Hz");
    else
        e.shows(2, 0, 2855, "20000Hz");
    QCOMPARE(e.writes.count(), 0);
}

// One entry typed (or put in) on CH1, then Return and a focus loss.
void TestCrossover::entry_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("keys");    // typed over the selected text
    QTest::addColumn<QString>("putText"); // or set as it is
    QTest::addColumn<int>("code");        // stored and sent; -1 nothing sent, the model keeps 472
    QTest::addColumn<QString>("text");    // the field afterwards
    struct Row
    {
        const char *name, *locale, *keys, *put;
        int code;
        const char *text;
    };
    const Row rows[] = {
        // The field shows the frequency in effect, the typed one clamped and
        // rounded down to its code.
        {"0", "", "0", nullptr, 0, "20Hz"},
        {"19", "", "19", nullptr, 0, "20Hz"},
        {"600", "", "600", nullptr, 338, "599Hz"},
        {"601 rounds down", "", "601", nullptr, 338, "599Hz"},
        {"20000", "", "20000", nullptr, 2855, "20000Hz"},
        // A comma or a point groups thousands, typed or put in whole, in the
        // C locale and a German one.
        {"1,000 typed", "", "1,000", nullptr, 471, "998Hz"},
        {"1.000 typed, German", "de_DE", "1.000", nullptr, 471, "998Hz"},
        {"1,000 in the field", "", nullptr, "1,000", 471, "998Hz"},
        {"1.000 in the field, German", "de_DE", nullptr, "1.000", 471, "998Hz"},
        // Any other separator finishes nothing: nothing stored, nothing sent,
        // the frequency in effect shown again.
        {"2,5 typed", "", "2,5", nullptr, -1, "1001Hz"},
        {"1.00 in the field, German", "de_DE", nullptr, "1.00", -1, "1001Hz"},
        {"refresh text unchanged", "", nullptr, nullptr, -1, "1001Hz"},
    };
    for (int side = 0; side < 2; ++side) {
        for (const Row &r : rows)
            QTest::addRow("%s %s", Sides[side].name, r.name)
                << side << QString::fromLatin1(r.locale) << QString::fromLatin1(r.keys)
                << (r.put ? QString::fromLatin1(r.put) : QString()) << r.code << QString::fromLatin1(r.text);
    }
}

void TestCrossover::entry()
{
    QFETCH(int, side);
    QFETCH(QString, locale);
    QFETCH(QString, keys);
    QFETCH(QString, putText);
    QFETCH(int, code);
    QFETCH(QString, text);
    const QLocale before;
    if (!locale.isEmpty())
        QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });

    AllData::ChOUT[0].*Sides[side].freq = 472;
    Editor e(Sides[side]);
    e.widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(e.widget.get()));
    QApplication::setActiveWindow(e.widget.get());
    QCOMPARE(e.entry()->text(), QStringLiteral("1001Hz"));
    e.entry()->setFocus();
    QTRY_VERIFY(e.entry()->hasFocus());
    e.entry()->selectAll();
    if (!keys.isEmpty())
        QTest::keyClicks(e.entry(), keys);
    if (!putText.isEmpty())
        e.entry()->setText(putText);
    QTest::keyClick(e.entry(), Qt::Key_Return);
    // A finished entry gives the focus away; an unfinished one keeps it.
    QCOMPARE(e.entry()->hasFocus(), code < 0);
    // Leaving the field finishes nothing more.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(e.entry(), &out);

    QCOMPARE(e.entry()->text(), text);
    const int held = code < 0 ? 472 : code;
    QCOMPARE(int(e.record().*e.side.freq), held);
    QCOMPARE(e.slider()->value(), held);
    QCOMPARE(int(e.curve.copy().*e.side.curveFreq), held);
    if (code < 0) {
        QCOMPARE(e.writes.count(), 0);
        return;
    }
    QCOMPARE(e.frames().size(), 1);
    QVERIFY(e.tagsRight());
    const QByteArray frame = e.frames().at(0);
    QCOMPARE(frame, buildFrame(e.side.paramId == 0x02 ? FrameType::SetLCut : FrameType::SetHCut, 0, e.side.paramId));
    QCOMPARE(frameCode(frame), code);
}

void TestCrossover::sliderTypeSlopeAndWorkedFrame_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QByteArray>("worked");
    QTest::newRow("high-pass") << 0 << hex("F0758F07 0002 01D8 01 03 DF");
    QTest::newRow("low-pass") << 1 << hex("F0758F07 0003 01D8 01 03 E0");
}

// CH1: slider to 472, type ButterWorth, slope -24 dB/Oct, one frame each.
void TestCrossover::sliderTypeSlopeAndWorkedFrame()
{
    QFETCH(int, side);
    QFETCH(QByteArray, worked);
    Editor e(Sides[side]);
    e.slider()->setValue(472);
    QCOMPARE(e.entry()->text(), QStringLiteral("1001Hz"));
    QCOMPARE(int(e.curve.copy().*e.side.curveFreq), 472);
    e.type()->setCurrentIndex(0);
    QCOMPARE(int(e.curve.copy().*e.side.curveType), 1);
    e.slope()->setCurrentIndex(3);
    QCOMPARE(int(e.curve.copy().*e.side.curveSlope), 3);

    const ChannelRecord &r = e.record();
    QCOMPARE(int(r.*e.side.freq), 472);
    QCOMPARE(int(r.*e.side.type), 1);
    QCOMPARE(int(r.*e.side.slope), 3);
    const QList<QByteArray> frames = e.frames();
    QCOMPARE(frames.size(), 3);
    QCOMPARE(frames.at(0).mid(6, 4), hex("01D8 03 00"));
    QCOMPARE(frames.at(1).mid(6, 4), hex("01D8 01 00"));
    QCOMPARE(frames.at(2), worked);
    QCOMPARE(e.writes.at(2).at(0).toByteArray(), hex(side == 0 ? "F0758F02" : "F0758F03"));
    QVERIFY(e.tagsRight());
}

// A drag of a curve point reaches only the editor of that point; the slot
// acts without the guard and leaves it on. An editor deleted before its
// curve is not called any more.
void TestCrossover::curveDrag()
{
    QFETCH(int, side);
    Editor e(Sides[side]);
    const int before = e.record().*e.side.freq;
    const int other = Sides[1 - side].pointId;
    for (int id : {other, 0, 30})
        emit e.curve.sigDataChange(id, 600, 43, 120);
    QCOMPARE(int(e.record().*e.side.freq), before);
    QCOMPARE(e.writes.count(), 0);

    emit e.curve.sigDataChange(e.side.pointId, 805, 0, 0);
    QCOMPARE(int(e.record().*e.side.freq), 805);
    e.shows(2, 0, 805, "2200Hz");
    // Reported again unchanged: sent again (the engine merges them).
    emit e.curve.sigDataChange(e.side.pointId, 805, 0, 0);
    QCOMPARE(e.frames().size(), 2);
    QCOMPARE(frameCode(e.frames().at(1)), 805);
    // The guard is on again: the slider still sends.
    e.slider()->setValue(900);
    QCOMPARE(e.frames().size(), 3);

    QMetaObject::invokeMethod(e.widget.get(), e.side.curveSlot, Q_ARG(int, e.side.pointId), Q_ARG(int, 100),
                              Q_ARG(int, 0), Q_ARG(int, 0));
    QCOMPARE(int(e.record().*e.side.freq), 100);

    e.widget.reset();
    emit e.curve.sigDataChange(e.side.pointId, 7, 0, 0);
    QCOMPARE(int(AllData::ChOUT[0].*e.side.freq), 100);
}

void TestCrossover::links_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("pair");    // index of the linked pair, -1 none
    QTest::addColumn<int>("allLink"); // front link
    QTest::addColumn<QList<int>>("linked");
    for (int side = 0; side < 2; ++side) {
        const char *n = Sides[side].name;
        QTest::addRow("%s CH1 with CH2", n) << side << 0 << 0 << 0 << QList<int>{1};
        QTest::addRow("%s CH2, base CH1", n) << side << 1 << 0 << 0 << QList<int>{0};
        QTest::addRow("%s CH3, front link", n) << side << 2 << -1 << 1 << QList<int>{0, 1, 3};
        QTest::addRow("%s CH8 with CH7", n) << side << 7 << 3 << 0 << QList<int>{6};
        QTest::addRow("%s CH5, front link only", n) << side << 4 << -1 << 2 << QList<int>{};
    }
}

// Every kind of edit on the current channel reaches the linked channels and
// sends one frame, for the current channel; no channel's other filter, phase
// or delay changes.
void TestCrossover::links()
{
    QFETCH(int, side);
    QFETCH(int, current);
    QFETCH(int, pair);
    QFETCH(int, allLink);
    QFETCH(QList<int>, linked);
    // Either channel of the pair may be the base.
    if (pair >= 0)
        AllData::PairLink[pair] = 1 + current % 2;
    AllData::AllLink = allLink;
    AllData::CurrentChannel = current;
    for (int ch = 0; ch < 8; ++ch) {
        AllData::ChOUT[ch].Phase = 127;
        AllData::ChOUT[ch].Delay = 10 * ch;
    }
    ChannelRecord before[8];
    std::copy(AllData::ChOUT, AllData::ChOUT + 8, before);
    Editor e(Sides[side]);
    const Side &s = e.side;

    const std::function<void()> edits[] = {
        [&] { e.type()->setCurrentIndex(1); },
        [&] { e.slope()->setCurrentIndex(4); },
        [&] { e.slider()->setValue(1000); },
        [&] {
            e.entry()->setText(QStringLiteral("3000"));
            QTest::keyClick(e.entry(), Qt::Key_Return);
        },
        [&] { emit e.curve.sigDataChange(s.pointId, 2000, 0, 0); },
    };
    int sent = 0;
    for (const auto &edit : edits) {
        edit();
        QCOMPARE(e.writes.count(), ++sent);
        QCOMPARE(int(e.frames().last().at(4)), current);
        QVERIFY(e.tagsRight());
        const ChannelRecord &base = AllData::ChOUT[current];
        for (int ch = 0; ch < 8; ++ch) {
            if (ch == current)
                continue;
            const ChannelRecord &r = AllData::ChOUT[ch];
            const ChannelRecord &want = linked.contains(ch) ? base : before[ch];
            QVERIFY2(r.*s.freq == want.*s.freq && r.*s.type == want.*s.type && r.*s.slope == want.*s.slope,
                     qPrintable(QStringLiteral("CH%1 after edit %2").arg(ch + 1).arg(sent)));
        }
    }
    const ChannelRecord &base = AllData::ChOUT[current];
    QCOMPARE(int(base.*s.type), 2);
    QCOMPARE(int(base.*s.slope), 4);
    QCOMPARE(int(base.*s.freq), 2000);
    for (int ch = 0; ch < 8; ++ch) {
        const ChannelRecord &r = AllData::ChOUT[ch];
        QCOMPARE(r.*s.otherFreq, before[ch].*s.otherFreq);
        QCOMPARE(r.*s.otherType, before[ch].*s.otherType);
        QCOMPARE(r.*s.otherSlope, before[ch].*s.otherSlope);
        QCOMPARE(r.Phase, 127);
        QCOMPARE(r.Delay, 10 * ch);
    }
}

// A refresh (a channel switch) and language changes set the widgets, send
// nothing and leave the curve alone; the type combo keeps the channel's
// type in either language, the slope combo and the typed text stay.
void TestCrossover::refreshAndLanguage()
{
    QFETCH(int, side);
    Editor e(Sides[side]);
    const Side &s = e.side;
    ChannelRecord &ch4 = AllData::ChOUT[3];
    ch4.*s.freq = 338;
    ch4.*s.type = 2;
    ch4.*s.slope = 4;
    const CurveProbe::Copy curveBefore = e.curve.copy();
    AllData::CurrentChannel = 3;
    e.refresh();
    e.shows(1, 4, 338, "599Hz");
    QCOMPARE(e.curve.copy().*s.curveFreq, curveBefore.*s.curveFreq);
    QCOMPARE(e.curve.copy().*s.curveType, curveBefore.*s.curveType);

    e.entry()->setText(QStringLiteral("601"));
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/translations/en.qm")));
    QCoreApplication::installTranslator(&english);
    e.retranslate();
    QCOMPARE(e.child<QLabel>("label_Title")->text(), QString::fromLatin1(s.englishTitle));
    QCOMPARE(e.child<QLabel>("label_Type")->text(), QStringLiteral("Type"));
    QCOMPARE(e.child<QLabel>("label_slope")->text(), QStringLiteral("Slope"));
    QCOMPARE(e.child<QLabel>("label_Freq")->text(), QStringLiteral("Freq"));
    QCOMPARE(e.type()->itemText(0), QStringLiteral("ButterWorth"));
    QCOMPARE(e.type()->itemText(2), QStringLiteral("Linkwitz"));
    e.shows(1, 4, 338, "601");
    QCoreApplication::removeTranslator(&english);
    e.retranslate();
    QCOMPARE(e.child<QLabel>("label_Title")->text(), QString::fromUtf8(s.title));
    const QStringList chinese = {QStringLiteral("巴特沃斯"), QStringLiteral("贝塞尔"), QStringLiteral("宁克")};
    QCOMPARE(e.type()->count(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(e.type()->itemText(i), chinese[i]);
    e.shows(1, 4, 338, "601");
    QCOMPARE(e.writes.count(), 0);
    QCOMPARE(int(ch4.*s.type), 2);

    // The guard is on again after each.
    e.type()->setCurrentIndex(0);
    QCOMPARE(e.writes.count(), 1);
    QCOMPARE(int(ch4.*s.type), 1);
}

QTEST_MAIN(TestCrossover)
#include "tst_crossover.moc"
