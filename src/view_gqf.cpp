/*
 * Edits the current channel's EQ bands in 31 rows. Each row has a frequency field, Q field, gain
 * field, gain slider and pass box, reached through tables of pointers to members of the generated
 * form. Edits come from the fields, the slider, the wheel, arrow keys, or a drag on the curve
 * (sigDataChange to updataFQG). All of them follow the same path: guard with editsEnabled,
 * highlight the band title, write the AllData record, move the curve point, copy to linked
 * channels, repaint and send one SetBand frame. Only the first BandCount bands are filled; refresh
 * hides rows 16..31 unless the channel has all 31.
 */
#include "view_gqf.h"
#include "ui_view_gqf.h"

#include "alldata.h"
#include "communicationthread.h"
#include "ctouchviewpeq.h"
#include "logging.h"
#include "numberentry.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>
#include <QWheelEvent>

namespace {

// The number of rows in the form and the size of every band table below.
constexpr int BandRows = 31;

const char *const HighlightStyle = "color: rgb(85, 255, 0);font-weight:bold;";

const char *const ScrollBarStyle = "QScrollBar:horizontal{border:none;background:rgb(60, 60,60);height:12px;}"
                                   "QScrollBar::handle:horizontal{background:rgb(125,75,53);margin-top:1px;"
                                   "border:1px solid rgb(20,20,20);border-radius:2px;min-width:20px;}"
                                   "QScrollBar::handle:horizontal:hover{background:rgb(105,65,40);}"
                                   "QScrollBar::add-line:horizontal{background:rgb(255, 255, 255,0);border:none;"
                                   "width:10px;subcontrol-position:right;subcontrol-origin:margin;}"
                                   "QScrollBar::sub-line:horizontal{background:rgb(255, 255, 255,0);border:none;"
                                   "width:20px;subcontrol-position:left;subcontrol-origin:margin;}"
                                   "QScrollBar::left-arrow:horizontal,QScrollBar::right-arrow:horizontal{"
                                   "border:none;width:3px;height:3px;}"
                                   "QScrollBar::add-page:horizontal,QScrollBar::sub-page:horizontal{"
                                   "background:none;}";

// The form's members of each family, band 1 first.
// clang-format off
#define VELMOR_BANDS(X) \
    X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) \
    X(17) X(18) X(19) X(20) X(21) X(22) X(23) X(24) X(25) X(26) X(27) X(28) X(29) X(30) X(31)
// clang-format on
#define VELMOR_TITLE(n) &Ui_View_GQF::label_Title_##n,
#define VELMOR_FREQ(n) &Ui_View_GQF::lineEdit_Freq_##n,
#define VELMOR_Q(n) &Ui_View_GQF::lineEdit_QValue_##n,
#define VELMOR_GAIN(n) &Ui_View_GQF::lineEdit_Gain_##n,
#define VELMOR_SLIDER(n) &Ui_View_GQF::Slider__Gain_##n,
#define VELMOR_PASS(n) &Ui_View_GQF::checkBox_staus_##n,
// VELMOR_BANDS expands X(1)..X(31) in order, so index k holds band k+1's widget, and
// ui->*Titles[k] reaches it on this editor's form.
QLabel *Ui_View_GQF::*const Titles[BandRows] = {VELMOR_BANDS(VELMOR_TITLE)};
QLineEdit *Ui_View_GQF::*const FreqFields[BandRows] = {VELMOR_BANDS(VELMOR_FREQ)};
QLineEdit *Ui_View_GQF::*const QFields[BandRows] = {VELMOR_BANDS(VELMOR_Q)};
QLineEdit *Ui_View_GQF::*const GainFields[BandRows] = {VELMOR_BANDS(VELMOR_GAIN)};
QSlider *Ui_View_GQF::*const Sliders[BandRows] = {VELMOR_BANDS(VELMOR_SLIDER)};
QCheckBox *Ui_View_GQF::*const PassBoxes[BandRows] = {VELMOR_BANDS(VELMOR_PASS)};
#undef VELMOR_TITLE
#undef VELMOR_FREQ
#undef VELMOR_Q
#undef VELMOR_GAIN
#undef VELMOR_SLIDER
#undef VELMOR_PASS
#undef VELMOR_BANDS

bool isBand(int k)
{
    return k >= 0 && k < BandRows;
}

ChannelRecord &current()
{
    // Indexes ChOUT by CurrentChannel without a range check.
    return AllData::ChOUT[AllData::CurrentChannel];
}

// The bands of the current channel that exist, are shown and are edited (its
// BandCount, within the arrays: 31 on CH1..CH6, 15 on CH7 and CH8).
int channelBands()
{
    // For example, a BandCount of 15 gives 15, and a BandCount of 40 is clamped to 31.
    return qBound(0, current().BandCount, BandRows);
}

// Keeps the group header's left margin at the header column's width, so that
// the group labels start where band 1 starts and each lies over its bands.
class HeaderIndent : public QObject
{
public:
    HeaderIndent(QWidget *column, QLayout *header)
        : QObject(column)
        , column(column)
        , header(header)
    {
        // The filter is a child of the column, so it is deleted together with the column.
        column->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only resizes of the column move the header. Returning false lets the column handle every
        // event as usual.
        if (watched == column && event->type() == QEvent::Resize)
            header->setContentsMargins(column->width(), 0, 0, 0);
        return false;
    }

private:
    QWidget *column;
    QLayout *header;
};

// The texts of band k's fields for the current channel.
QString freqText(int k)
{
    return QString::number(codeToHz(current().BandFreq[k]));
}

QString qText(int k)
{
    // 'g' with six significant digits shows, for example, 4.3 rather than 4.300000.
    return QString::number(qByteToValue(current().BandQ[k]), 'g', 6);
}

QString gainText(int k)
{
    return QString::number(gainByteToDb(current().BandGain[k]), 'g', 6);
}

} // namespace

View_GQF::View_GQF(CTouchViewPEQ *curve, QWidget *parent)
    : QWidget(parent)
    , curve(curve)
    , ui(new Ui_View_GQF)
{
    highlightedBand = -1;
    ui->setupUi(this);
    ui->scrollArea->horizontalScrollBar()->setStyleSheet(QLatin1String(ScrollBarStyle));
    // Parented to widget_9 through HeaderIndent's constructor, so nothing deletes it here.
    new HeaderIndent(ui->widget_9, ui->horizontalLayout);

    // In the C locale: "4.3" is the one decimal form of Q and gain. A band
    // frequency is whole hertz, so its fields have a whole-number validator
    // of their own: "1,000" groups a thousand, and "20,5" is no 205.
    QDoubleValidator *validator = makeDoubleValidator(-99999, 99999, 1, this);
    QIntValidator *freqValidator = makeIntValidator(-99999, 99999, this);

    // The slider filters come before refresh; the Q and gain field filters are installed only
    // after the signal connections below.
    for (int k = 0; k < BandRows; ++k)
        (ui->*Sliders[k])->installEventFilter(this);

    for (int k = 0; k < BandRows; ++k) {
        QLineEdit *freq = ui->*FreqFields[k];
        QLineEdit *q = ui->*QFields[k];
        QLineEdit *gain = ui->*GainFields[k];
        QSlider *slider = ui->*Sliders[k];
        QCheckBox *pass = ui->*PassBoxes[k];
        // k is captured by value, so each row's slot gets its own band. The sender widget is the
        // context object.
        connect(freq, &QLineEdit::editingFinished, freq, [this, k] { LineEdit_Freq_slot(k); });
        connect(q, &QLineEdit::editingFinished, q, [this, k] { LineEdit_QValue_slot(k); });
        connect(gain, &QLineEdit::editingFinished, gain, [this, k] { LineEdit_Gain_slot(k); });
        connect(slider, &QSlider::valueChanged, slider, [this, k](int v) { Slider_Gain_slot(k, v); });
        connect(pass, &QCheckBox::clicked, pass, [this, k](bool) { Check_Pass_slot(k); });
        freq->setValidator(freqValidator);
        q->setValidator(validator);
        gain->setValidator(validator);
        keepInEffect(freq, this, [k] { return freqText(k); });
        keepInEffect(q, this, [k] { return qText(k); });
        keepInEffect(gain, this, [k] { return gainText(k); });
    }

    // Fills the rows before the curve can send drag changes into them.
    refresh();

    // The editor is the context: a curve that outlives it never calls into it.
    connect(curve, &CTouchViewPEQ::sigDataChange, this, [this](int i, int F, int Q, int G) { updataFQG(i, F, Q, G); });
    connect(this, SIGNAL(CommunicationWrite(QByteArray, QByteArray)), communication::CommunicationThread::getInstance(),
            SLOT(WriteData(QByteArray, QByteArray)));

    for (int k = 0; k < BandRows; ++k) {
        (ui->*QFields[k])->installEventFilter(this);
        (ui->*GainFields[k])->installEventFilter(this);
    }
}

View_GQF::~View_GQF()
{
    // The fields outlive this destructor a little: one that loses the focus
    // while the editor goes would still finish its entry into it.
    editsEnabled = false;
    for (int k = 0; k < BandRows; ++k)
        for (QLineEdit *field : {ui->*FreqFields[k], ui->*QFields[k], ui->*GainFields[k]})
            disconnect(field, &QLineEdit::editingFinished, nullptr, nullptr);
    delete ui;
}

// Returns nullptr for out-of-range bands and for family values outside the switch, and the set
// loops skip nullptr.
QWidget *View_GQF::bandWidget(Family family, int k) const
{
    if (!isBand(k))
        return nullptr;
    switch (family) {
    case Family::Title:
        return ui->*Titles[k];
    case Family::Freq:
        return ui->*FreqFields[k];
    case Family::Q:
        return ui->*QFields[k];
    case Family::Gain:
        return ui->*GainFields[k];
    case Family::Slider:
        return ui->*Sliders[k];
    case Family::Pass:
        return ui->*PassBoxes[k];
    }
    return nullptr;
}

void View_GQF::setBandsVisible(Family family, int first, int last, bool visible)
{
    for (int k = first; k <= last; ++k)
        if (QWidget *w = bandWidget(family, k))
            w->setVisible(visible);
}

void View_GQF::setBandsEnabled(Family family, int first, int last, bool enabled)
{
    for (int k = first; k <= last; ++k)
        if (QWidget *w = bandWidget(family, k))
            w->setEnabled(enabled);
}

void View_GQF::setTitleStyle(int k, const QString &sheet)
{
    if (isBand(k))
        (ui->*Titles[k])->setStyleSheet(sheet);
}

// Q field k gives code k, gain field k gives 40 + k and slider k gives 100 + k; anything else
// gives -1. For example, band 5's gain field (k = 4) is 44. The ranges cannot overlap because k is
// at most 30.
int View_GQF::bandWidgetCode(const QObject *watched) const
{
    for (int k = 0; k < BandRows; ++k) {
        if (watched == ui->*QFields[k])
            return k;
        if (watched == ui->*GainFields[k])
            return 40 + k;
        if (watched == ui->*Sliders[k])
            return 100 + k;
    }
    return -1;
}

void View_GQF::refresh()
{
    editsEnabled = false;
    // The old highlight is cleared first; setTitleStyle ignores -1.
    setTitleStyle(highlightedBand, QString());
    highlightedBand = -1;
    const int n = channelBands();
    const bool all = n == BandRows;
    // Indices 15..30 are visible only when the channel has all 31 bands, so a 15-band channel
    // shows rows 1..15.
    for (Family f : {Family::Freq, Family::Title, Family::Q, Family::Gain, Family::Slider, Family::Pass})
        setBandsVisible(f, 15, 30, all);
    // Only the channel's own bands are filled; hidden rows keep whatever they showed before.
    for (int k = 0; k < n; ++k) {
        showFreq(k);
        showQ(k);
        showGain(k);
        showSlider(k);
        showPass(k);
    }
    // Applied last, so graphic mode can lock the rows just filled.
    EqMode();
    editsEnabled = true;
}

void View_GQF::EqMode()
{
    // In graphic mode (2) the frequency and Q fields of all 31 rows are disabled and only gain
    // stays editable; widget_Mode is shown only in graphic mode.
    const bool graphic = AllData::EqModeValue == 2;
    setBandsEnabled(Family::Freq, 0, 30, !graphic);
    setBandsEnabled(Family::Q, 0, 30, !graphic);
    ui->widget_Mode->setVisible(graphic);
}

void View_GQF::retranslate()
{
    ui->label->setText(QLabel::tr("标号："));
    ui->label_998->setText(QLabel::tr("Q值："));
    ui->label_999->setText(QLabel::tr("增益(dB)："));
    ui->label_1000->setText(QLabel::tr("频率(Hz)："));
    ui->label_1->setText(QLabel::tr("超低音"));
    ui->label_2->setText(QLabel::tr("低音"));
    ui->label_3->setText(QLabel::tr("中低音"));
    ui->label_4->setText(QLabel::tr("中音"));
    ui->label_5->setText(QLabel::tr("中高音"));
    ui->label_6->setText(QLabel::tr("高音"));
    ui->label_7->setText(QLabel::tr("超高音"));
}

void View_GQF::highlight(int k)
{
    // Already highlighted: restyling the title again (once per curve drag
    // move) would only repolish it.
    if (k == highlightedBand && isBand(k))
        return;
    setTitleStyle(highlightedBand, QString());
    highlightedBand = k;
    setTitleStyle(k, QLatin1String(HighlightStyle));
}

void View_GQF::showFreq(int k)
{
    (ui->*FreqFields[k])->setText(freqText(k));
}

void View_GQF::showQ(int k)
{
    (ui->*QFields[k])->setText(qText(k));
}

void View_GQF::showGain(int k)
{
    (ui->*GainFields[k])->setText(gainText(k));
}

void View_GQF::showSlider(int k)
{
    (ui->*Sliders[k])->setValue(current().BandGain[k]);
}

// A checked box means an active band, that is BandPass 0.
void View_GQF::showPass(int k)
{
    (ui->*PassBoxes[k])->setChecked(current().BandPass[k] == 0);
}

void View_GQF::movePoint(int k)
{
    const ChannelRecord &r = current();
    // The curve gets the raw stored codes, not the converted display values.
    curve->setPoint(k, r.BandFreq[k], r.BandQ[k], r.BandGain[k]);
}

void View_GQF::sendBand(int k)
{
    // One frame per edited band, carrying the current channel and band k.
    emit CommunicationWrite(makeAck(1), buildFrame(FrameType::SetBand, AllData::CurrentChannel, 1, k));
}

void View_GQF::LineEdit_Freq_slot(int num)
{
    if (!editsEnabled || !isBand(num))
        return;
    editsEnabled = false;
    highlight(num);
    ChannelRecord &r = current();
    // Whole hertz, the only form the field's validator lets finish.
    const int hz = entryInt((ui->*FreqFields[num])->text());
    // 20000 Hz or more stores the fixed code 2855, 20 Hz or less stores 0, and anything between is
    // converted by hzToCode; for example, 1000 stores hzToCode(1000).
    r.BandFreq[num] = hz >= 20000 ? 2855 : hz > 20 ? hzToCode(hz) : 0;
    movePoint(num);
    // Only this band's frequency is copied to the linked channels.
    propagateToLinked(AllData::CurrentChannel, [&](int t) { AllData::ChOUT[t].BandFreq[num] = r.BandFreq[num]; });
    // The field is rewritten from the stored code, so it shows the value the code maps back to.
    showFreq(num);
    (ui->*FreqFields[num])->clearFocus();
    sendBand(num);
    editsEnabled = true;
}

void View_GQF::LineEdit_QValue_slot(int num)
{
    if (!editsEnabled || !isBand(num))
        return;
    editsEnabled = false;
    highlight(num);
    ChannelRecord &r = current();
    // 0.05 is added before conversion, so a typed "4.3" reaches qValueToByte as 4.35. Results are
    // kept in 3..150, the same range stepQ uses.
    const double x = entryDouble((ui->*QFields[num])->text()) + 0.05;
    r.BandQ[num] = uint8_t(x >= 15 ? 150 : x <= 0.3 ? 3 : qValueToByte(x));
    movePoint(num);
    propagateToLinked(AllData::CurrentChannel, [&](int t) { AllData::ChOUT[t].BandQ[num] = r.BandQ[num]; });
    showQ(num);
    (ui->*QFields[num])->clearFocus();
    sendBand(num);
    editsEnabled = true;
}

void View_GQF::LineEdit_Gain_slot(int num)
{
    if (!editsEnabled || !isBand(num))
        return;
    editsEnabled = false;
    highlight(num);
    ChannelRecord &r = current();
    const double x = entryDouble((ui->*GainFields[num])->text()) + 0.05;
    // The same +0.05 applies: "-11.96" becomes -11.91. 12 or more stores 240 and -12 or less
    // stores 0, the range of the slider clamp.
    r.BandGain[num] = uint8_t(x >= 12 ? 240 : x <= -12 ? 0 : dbToGainByte(x));
    movePoint(num);
    // Moves the slider while the guard is off, so its valueChanged does not come back here as a
    // second edit.
    showSlider(num);
    propagateToLinked(AllData::CurrentChannel, [&](int t) { AllData::ChOUT[t].BandGain[num] = r.BandGain[num]; });
    showGain(num);
    (ui->*GainFields[num])->clearFocus();
    sendBand(num);
    editsEnabled = true;
}

void View_GQF::Slider_Gain_slot(int num, int value)
{
    if (!editsEnabled || !isBand(num))
        return;
    editsEnabled = false;
    highlight(num);
    ChannelRecord &r = current();
    // The slider value is clamped to the 0..240 range that the gain fields also store.
    r.BandGain[num] = uint8_t(qBound(0, value, 240));
    movePoint(num);
    showGain(num);
    propagateToLinked(AllData::CurrentChannel, [&](int t) { AllData::ChOUT[t].BandGain[num] = r.BandGain[num]; });
    sendBand(num);
    editsEnabled = true;
}

void View_GQF::Check_Pass_slot(int num)
{
    if (!editsEnabled || !isBand(num))
        return;
    editsEnabled = false;
    ChannelRecord &r = current();
    // The box has toggled itself already: checked is an active band.
    r.BandPass[num] = r.BandPass[num] == 0 ? 127 : 0;
    // The gain and slider are repainted for this band alongside the box's new state.
    showGain(num);
    showSlider(num);
    // Only this band's bypass is sent to the curve.
    curve->setBandBypass(num, r.BandPass[num]);
    // The channel's EQ counts as bypassed exactly when all of its bands are.
    bool allBypassed = true;
    // With zero bands the loop never runs, so the channel flag becomes 127.
    for (int b = 0; b < channelBands(); ++b)
        allBypassed = allBypassed && r.BandPass[b] == 127;
    r.EqByPassFlag = allBypassed ? 127 : 0;
    propagateToLinked(AllData::CurrentChannel, [&](int t) {
        AllData::ChOUT[t].EqByPassFlag = r.EqByPassFlag;
        AllData::ChOUT[t].BandPass[num] = r.BandPass[num];
    });
    sendBand(num);
    // Emitted after the record and its linked copies are updated, so listeners read the new flags.
    emit GeqStaus();
    editsEnabled = true;
}

void View_GQF::updataFQG(int i, int F, int Q, int G)
{
    // The crossover points (100, 200) are not bands, and a channel has only
    // its first BandCount bands.
    if (i < 0 || i >= channelBands())
        return;
    // F, Q and G are stored as codes exactly as the curve gives them.
    editsEnabled = false;
    highlight(i);
    ChannelRecord &r = current();
    r.BandFreq[i] = F;
    r.BandGain[i] = uint8_t(G);
    r.BandQ[i] = uint8_t(Q);
    showSlider(i);
    showGain(i);
    showFreq(i);
    showQ(i);
    propagateToLinked(AllData::CurrentChannel, [&](int t) {
        ChannelRecord &linked = AllData::ChOUT[t];
        linked.BandFreq[i] = r.BandFreq[i];
        linked.BandGain[i] = r.BandGain[i];
        linked.BandQ[i] = r.BandQ[i];
    });
    sendBand(i);
    editsEnabled = true;
}

// Repaints all 31 rows, whatever BandCount is, and leaves visibility and highlight as they are,
// unlike refresh.
void View_GQF::updataview()
{
    editsEnabled = false;
    for (int k = 0; k < BandRows; ++k) {
        showSlider(k);
        showGain(k);
        showFreq(k);
        showQ(k);
        showPass(k);
    }
    editsEnabled = true;
}

void View_GQF::stepQ(int k, bool up)
{
    if (!editsEnabled || !isBand(k))
        return;
    editsEnabled = false;
    highlight(k);
    ChannelRecord &r = current();
    // In int, then clamped: a step down from byte 0 gives 3, not 255.
    r.BandQ[k] = uint8_t(qBound(3, int(r.BandQ[k]) + (up ? 1 : -1), 150));
    movePoint(k);
    propagateToLinked(AllData::CurrentChannel, [&](int t) { AllData::ChOUT[t].BandQ[k] = r.BandQ[k]; });
    showQ(k);
    sendBand(k);
    editsEnabled = true;
}

void View_GQF::stepGain(int k, int direction)
{
    if (!editsEnabled || !isBand(k))
        return;
    editsEnabled = false;
    highlight(k);
    ChannelRecord &r = current();
    // The sum is computed in int and then clamped to 0..240, so a step down from 0 stays 0.
    r.BandGain[k] = uint8_t(qBound(0, int(r.BandGain[k]) + (direction > 0 ? 1 : -1), 240));
    movePoint(k);
    showGain(k);
    showSlider(k);
    propagateToLinked(AllData::CurrentChannel, [&](int t) { AllData::ChOUT[t].BandGain[k] = r.BandGain[k]; });
    sendBand(k);
    editsEnabled = true;
}

void View_GQF::focusSlider(int k)
{
    if (isBand(k))
        (ui->*Sliders[k])->setFocus(Qt::OtherFocusReason);
}

bool View_GQF::eventFilter(QObject *watched, QEvent *event)
{
    // Only the Q fields, gain fields and sliders give a code; all other watched objects go to the
    // base filter.
    const int code = bandWidgetCode(watched);
    auto *widget = qobject_cast<QWidget *>(watched);
    // Qt hands a disabled widget's wheel events to its filters too: a greyed
    // field must not change.
    if (code < 0 || !widget || !widget->isEnabled())
        return QWidget::eventFilter(watched, event);
    const bool field = qobject_cast<QLineEdit *>(watched) != nullptr;

    if (event->type() == QEvent::Wheel) {
        if (field) {
            // The larger axis, as the wheel's single delta gives it.
            const QPoint a = static_cast<QWheelEvent *>(event)->angleDelta();
            // For example, angleDelta (0, 120) gives 120, a step up, and (-120, 30) gives -120, a
            // step down.
            const int d = qAbs(a.x()) > qAbs(a.y()) ? a.x() : a.y();
            // Codes 0..30 are Q fields and 40..70 are gain fields; a wheel over a slider is left
            // to the slider.
            if (code <= 30)
                stepQ(code, d > 0);
            else if (code >= 40 && code <= 70)
                stepGain(code - 40, d > 0 ? 1 : -1);
        }
        // Not consumed, so the widget still gets the wheel event after any step.
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        qCDebug(lcBands) << "[view_gqf] key" << key << "on" << watched->objectName();
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            if (!field && code >= 100 && code <= 130) {
                const int n = qMax(1, channelBands());
                // Wraps within the channel's bands. With 15 bands, Right on band 15 (code 114)
                // gives (14 + 1) % 15 = 0, band 1, and Left on code 100 gives ((-1) % 15 + 15) %
                // 15 = 14. qMax keeps the modulus from being zero.
                const int next = ((code - 100 + (key == Qt::Key_Right ? 1 : -1)) % n + n) % n;
                focusSlider(next);
                // The curve selects the same band as the focused slider.
                curve->selectBand(next);
            }
            // In a field the arrows do nothing, not even move the cursor.
            return true;
        }
        // Up and Down step Q only in a Q field. The event is not consumed, so the field also
        // receives the key.
        if (field && code <= 30 && (key == Qt::Key_Up || key == Qt::Key_Down))
            stepQ(code, key == Qt::Key_Up);
        return false;
    }
    return QWidget::eventFilter(watched, event);
}
