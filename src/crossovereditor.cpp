/*
 * Edits one crossover filter (type, slope and frequency) of the current output channel. The Filter
 * holds member pointers into ChannelRecord, so one class serves any filter a Filter describes. The
 * filter can be changed from two combo boxes, a slider, a typed entry or a drag of its point on
 * the curve. Each edit writes AllData::ChOUT[CurrentChannel], brings the other controls and the
 * curve into line, copies the field to linked channels, and sends one frame through the callback
 * given to attach. attach must run before anything else uses the widgets.
 */
#include "crossovereditor.h"

#include "alldata.h"
#include "ctouchviewpeq.h"
#include "itemdelegate.h"
#include "logging.h"
#include "numberentry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

CrossoverEditor::CrossoverEditor(const Filter &filter, CTouchViewPEQ *curve)
    : filter(filter)
    , curve(curve)
{}

void CrossoverEditor::attach(const Widgets &widgets, QWidget *owner, Write writeFrame)
{
    w = widgets;
    write = std::move(writeFrame);
    // Whole hertz: "1,000" groups a thousand, and "2,5" is no 25.
    w.freq->setValidator(makeIntValidator(0, 20000, owner));
    keepInEffect(w.freq, owner, [this] { return hzText(channel().*filter.freq); });
    applyStyledPopup(w.type, owner);
    applyStyledPopup(w.slope, owner);
}

ChannelRecord &CrossoverEditor::channel() const
{
    return AllData::ChOUT[AllData::CurrentChannel];
}

template<typename T>
void CrossoverEditor::link(T ChannelRecord::*field) const
{
    const int ch = AllData::CurrentChannel;
    // Each linked target receives the current channel's value of the same field.
    propagateToLinked(ch, [ch, field](int target) { AllData::ChOUT[target].*field = AllData::ChOUT[ch].*field; });
}

void CrossoverEditor::sendFrame() const
{
    // Without a write callback an edit changes only local state. Otherwise the acknowledgement tag
    // comes from the filter's parameter id.
    if (write)
        write(makeAck(filter.paramId), buildFrame(filter.frameType, AllData::CurrentChannel, filter.paramId));
}

QString CrossoverEditor::hzText(int code)
{
    return QString::number(codeToHz(code)) + QStringLiteral("Hz");
}

void CrossoverEditor::refresh()
{
    // While editsEnabled is false, signals raised by the setters below return early instead of
    // being taken as user edits.
    editsEnabled = false;
    const ChannelRecord &r = channel();
    // The type is stored one-based and the combo box is zero-based, so a stored 1 shows as index
    // 0.
    w.type->setCurrentIndex(r.*filter.type - 1);
    w.slope->setCurrentIndex(r.*filter.slope);
    w.slider->setValue(r.*filter.freq);
    w.freq->setText(hzText(r.*filter.freq));
    editsEnabled = true;
}

void CrossoverEditor::retranslate()
{
    editsEnabled = false;
    w.title->setText(trLabel(filter.title));
    w.slopeLabel->setText(trLabel("斜率"));
    w.freqLabel->setText(trLabel("频率"));
    w.typeLabel->setText(trLabel("类型"));
    // Clearing and refilling the combo box raises index changes, and the guard keeps typeChanged
    // from writing them back.
    w.type->clear();
    w.type->addItem(trLabel("巴特沃斯"));
    w.type->addItem(trLabel("贝塞尔"));
    w.type->addItem(trLabel("宁克"));
    w.type->setCurrentIndex(channel().*filter.type - 1);
    editsEnabled = true;
}

void CrossoverEditor::typeChanged(int index)
{
    if (!editsEnabled)
        return;
    ChannelRecord &r = channel();
    // Index 2 is stored as type 3, matching the offset refresh undoes.
    r.*filter.type = uint8_t(index + 1);
    curve->setCrossover(filter.curveFilter, r.*filter.type, r.*filter.slope);
    link(filter.type);
    sendFrame();
}

void CrossoverEditor::slopeChanged(int index)
{
    if (!editsEnabled)
        return;
    ChannelRecord &r = channel();
    // Unlike the type, the slope index is stored unchanged.
    r.*filter.slope = uint8_t(index);
    curve->setCrossover(filter.curveFilter, r.*filter.type, index);
    link(filter.slope);
    sendFrame();
}

void CrossoverEditor::entryFinished()
{
    if (!editsEnabled)
        return;
    editsEnabled = false;
    bool ok = false;
    const int hz = entryInt(w.freq->text(), &ok);
    // Text that does not parse leaves the record and every control untouched.
    if (!ok) {
        editsEnabled = true;
        return;
    }
    ChannelRecord &r = channel();
    // Anything under 20 Hz is stored as code 0; typing 15, for example, stores 0.
    r.*filter.freq = hz < 20 ? 0 : hzToCode(hz);
    qCDebug(lcEditors) << filter.debugName << "frequency typed" << hz << "code" << r.*filter.freq;
    w.slider->setValue(r.*filter.freq);
    curve->setPoint(filter.pointId, r.*filter.freq, 0, 0);
    link(filter.freq);
    // The focus-out this causes finds the guard off: no second frame.
    w.freq->clearFocus();
    sendFrame();
    editsEnabled = true;
}

void CrossoverEditor::sliderMoved(int code)
{
    if (!editsEnabled)
        return;
    editsEnabled = false;
    qCDebug(lcEditors) << filter.debugName << "frequency slider" << code;
    channel().*filter.freq = code;
    w.freq->setText(hzText(code));
    curve->setPoint(filter.pointId, code, 0, 0);
    link(filter.freq);
    sendFrame();
    editsEnabled = true;
}

// A drag of the filter's point: the curve already shows it.
void CrossoverEditor::curveMoved(int id, int freqCode)
{
    if (id != filter.pointId)
        return;
    // There is no guard check here, because a drag is always a user edit. Turning the guard off
    // keeps the slider's setValue from sending a second frame.
    editsEnabled = false;
    channel().*filter.freq = freqCode;
    w.freq->setText(hzText(freqCode));
    w.slider->setValue(freqCode);
    link(filter.freq);
    sendFrame();
    editsEnabled = true;
}
