#ifndef CROSSOVEREDITOR_H
#define CROSSOVEREDITOR_H

// What the high-pass and the low-pass editor share: one crossover filter of
// the current channel shown in a type combo, a slope combo, a frequency
// entry in Hz and a slider over the frequency code. Each edit is written into
// the current channel's record, shown on the response curve, copied to the
// linked channels and sent as one frame. The two editors differ only in the
// Filter they hand to it.

#include <QByteArray>

#include <cstdint>
#include <functional>

struct ChannelRecord;
class CTouchViewPEQ;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QString;
class QWidget;

class CrossoverEditor
{
public:
    struct Filter
    {
        int curveFilter; // filter index of setCrossover: 0 high-pass, 1 low-pass
        int pointId;     // the filter's point on the curve: 100 or 200
        int frameType;   // FrameType::SetLCut or SetHCut
        int paramId;     // its ParamId, also the reply code
        int32_t ChannelRecord::*freq;
        uint8_t ChannelRecord::*type;
        uint8_t ChannelRecord::*slope;
        const char *title; // source text, translated in the context "QLabel"
        const char *debugName;
    };
    struct Widgets
    {
        QLabel *title;
        QLabel *typeLabel;
        QLabel *slopeLabel;
        QLabel *freqLabel;
        QComboBox *type;
        QComboBox *slope;
        QLineEdit *freq;
        QSlider *slider;
    };
    using Write = std::function<void(const QByteArray &ackTag, const QByteArray &frame)>;

    CrossoverEditor(const Filter &filter, CTouchViewPEQ *curve);

    // The validator and the styled popups, with `owner` as their parent.
    void attach(const Widgets &widgets, QWidget *owner, Write write);

    void refresh();
    void retranslate();

    void typeChanged(int index);
    void slopeChanged(int index);
    void entryFinished();
    void sliderMoved(int code);
    void curveMoved(int id, int freqCode);

private:
    ChannelRecord &channel() const;
    template<typename T>
    void link(T ChannelRecord::*field) const;
    void sendFrame() const;
    static QString hzText(int code);

    const Filter filter;
    CTouchViewPEQ *curve;
    Widgets w = {};
    Write write;
    // Off while the editor sets its own widgets, so their change signals send nothing.
    bool editsEnabled = false;
};

#endif // CROSSOVEREDITOR_H
