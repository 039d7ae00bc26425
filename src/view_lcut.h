#ifndef VIEW_LCUT_H
#define VIEW_LCUT_H

// The high-pass (low-cut) crossover editor of the current channel: type,
// slope and cut-off frequency, each change stored, drawn, copied to the
// linked channels and sent at once. A drag of the curve's high-pass point
// (id 100) comes back through updataLCut.

#include "crossovereditor.h"

#include <QByteArray>
#include <QWidget>

class CTouchViewPEQ;

namespace Ui {
class View_LCut;
}

class View_LCut : public QWidget
{
    Q_OBJECT
public:
    View_LCut(CTouchViewPEQ *curve, QWidget *parent = nullptr);
    ~View_LCut() override;

    // Sets the widgets from the current channel; sends nothing.
    void refresh();
    void retranslate();

signals:
    void CommunicationWrite(QByteArray ackTag, QByteArray frame);

public slots:
    void on_comboBox_Type_currentIndexChanged(int index);
    void on_comboBox_slope_currentIndexChanged(int index);
    void on_lineEdit_Freq_editingFinished();
    void on_horizontalSlider_Freq_valueChanged(int value);
    void updataLCut(int id, int freqCode, int qByte, int gainByte);

private:
    CTouchViewPEQ *curve;
    Ui::View_LCut *ui;
    CrossoverEditor editor;
};

#endif // VIEW_LCUT_H
