#ifndef VIEW_CHANNEL_H
#define VIEW_CHANNEL_H

// The channel strip: the channel buttons that choose the current channel,
// each channel's volume, phase and mute, the channel links and the main
// volume and mute. Every change is written into the model first and then
// sent as one frame; volume and mute follow the channel links.

#include <QByteArray>
#include <QWidget>

class CTouchViewPEQ;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;

namespace Ui {
class View_Channel;
}

class View_Channel : public QWidget
{
    Q_OBJECT
public:
    // The curve is not owned and must outlive the strip.
    View_Channel(CTouchViewPEQ *curve, QWidget *parent = nullptr);
    ~View_Channel() override;

    // Sets every widget from the model and hands the curve the current
    // channel; sends nothing.
    void refresh();

signals:
    void selectCH();
    void CommunicationWrite(QByteArray ackTag, QByteArray frame);

public slots:
    void translateUI();
    void slot_Phase(int ch);
    void slot_Mute(int ch);
    void slot_SliderVol(int ch, int value);
    void slot_EditVol(int ch);
    void slot_combox(int pair, int index);
    void on_pushButton_Main_Mute_clicked();
    void on_verticalSlider_Main_Vol_valueChanged(int value);
    void on_LineEdit_Main_Vol_editingFinished();
    void on_comboBox_All_Link_currentIndexChanged(int index);

private:
    void selectChannel(int ch);
    void showPhase(int ch);
    void showMute(int ch);
    void showVolume(int ch);
    void linkCopied();

    CTouchViewPEQ *curve;
    Ui::View_Channel *ui;
    bool editsEnabled = false;

    // The widgets by channel index 0..7 and by pair index 0..3.
    QToolButton *channelButtons[8];
    QPushButton *phaseButtons[8];
    QPushButton *muteButtons[8];
    QSlider *sliders[8];
    QLineEdit *entries[8];
    QComboBox *pairCombos[4];
    QLabel *pairLabels[4];
};

#endif // VIEW_CHANNEL_H
