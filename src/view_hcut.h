#ifndef VIEW_HCUT_H
#define VIEW_HCUT_H

// The low-pass (high-cut) crossover editor of the current channel: type,
// slope and cut-off frequency, each change stored, drawn, copied to the
// linked channels and sent at once. A drag of the curve's low-pass point
// (id 200) comes back through updataHCut.

#include "crossovereditor.h"

#include <QByteArray>
#include <QWidget>

class CTouchViewPEQ;

namespace Ui {
class View_HCut;
}

class View_HCut : public QWidget
{
    Q_OBJECT
public:
    View_HCut(CTouchViewPEQ *curve, QWidget *parent = nullptr);
    ~View_HCut() override;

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
    void updataHCut(int id, int freqCode, int qByte, int gainByte);

private:
    CTouchViewPEQ *curve;
    Ui::View_HCut *ui;
    CrossoverEditor editor;
};

#endif // VIEW_HCUT_H
