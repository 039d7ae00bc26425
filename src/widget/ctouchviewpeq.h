#ifndef CTOUCHVIEWPEQ_H
#define CTOUCHVIEWPEQ_H

// The response-curve view of the current channel.
// (Interface only for now; the curve issue computes and draws it.)

#include <QWidget>

struct ChannelRecord;

class CTouchViewPEQ : public QWidget
{
    Q_OBJECT
public:
    explicit CTouchViewPEQ(QWidget *parent = nullptr);

    void setParam(const ChannelRecord &record, int bandCount);
    void setCrossover(int filter, int type, int slope);
    void setPoint(int id, int freqCode, int qByte, int gainByte);
    void setBandBypass(int band, int passByte);
    void selectBand(int band);
    void setBypass(int flag);
    void redraw();

signals:
    void sigDataChange(int id, int freqCode, int qByte, int gainByte);
};

#endif // CTOUCHVIEWPEQ_H
