#ifndef VIEW_GQF_H
#define VIEW_GQF_H

// The band editor: one column per equaliser band of the current channel with
// its number, Q, gain (field and slider), centre frequency and pass box. Each
// edit stores the value for the current channel and its linked channels,
// moves the band's point on the response curve and sends one band frame; a
// drag on the curve comes back here through updataFQG.

#include <QByteArray>
#include <QWidget>

class CTouchViewPEQ;
class QDoubleValidator;
class Ui_View_GQF;

class View_GQF : public QWidget
{
    Q_OBJECT
public:
    View_GQF(CTouchViewPEQ *curve, QWidget *parent = nullptr);
    ~View_GQF() override;

    // Shows the current channel's bands (31, or 15 on CH7 and CH8) from the
    // model; sends nothing and leaves the curve alone.
    void refresh();
    // Header and group labels in the current language.
    void retranslate();

    // The widget families of a band column.
    enum class Family { Title, Freq, Q, Gain, Slider, Pass };
    // Band k's widget of a family; nullptr for k outside 0..30.
    QWidget *bandWidget(Family family, int k) const;
    void setBandsVisible(Family family, int first, int last, bool visible);
    void setBandsEnabled(Family family, int first, int last, bool enabled);
    // Style sheet of band k's title; nothing for k outside 0..30.
    void setTitleStyle(int k, const QString &sheet);
    // Q field of band k: k; gain field: 40 + k; slider: 100 + k; else -1.
    int bandWidgetCode(const QObject *watched) const;

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void CommunicationWrite(QByteArray ackTag, QByteArray frame);
    void GeqStaus();

public slots:
    void updataview();
    void EqMode();
    void LineEdit_Freq_slot(int num);
    void LineEdit_QValue_slot(int num);
    void LineEdit_Gain_slot(int num);
    void Slider_Gain_slot(int num, int value);
    void Check_Pass_slot(int num);
    void updataFQG(int i, int F, int Q, int G);

private:
    void stepQ(int k, bool up);
    void stepGain(int k, int direction);
    void focusSlider(int k);

    void highlight(int k);
    void showFreq(int k);
    void showQ(int k);
    void showGain(int k);
    void showSlider(int k);
    void showPass(int k);
    void movePoint(int k);
    void sendBand(int k);

    CTouchViewPEQ *curve;
    bool editsEnabled = false;
    Ui_View_GQF *ui;
    int highlightedBand = -1;
};

#endif // VIEW_GQF_H
