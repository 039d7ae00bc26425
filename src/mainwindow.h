#ifndef MAINWINDOW_H
#define MAINWINDOW_H

// The one top-level window: hosts the title bar, the editors, the response
// curve and the delay view, wires them to each other and to the protocol
// engine, drives the connection and the state read and dispatches every reply
// of the processor.

#include <QByteArray>
#include <QMainWindow>
#include <QPoint>
#include <QString>

class QLabel;
class QTimer;
class QTranslator;
class PromptDialog;
class View_Channel;
class View_EQStaus;
class View_GQF;
class View_HCut;
class View_LCut;

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    void setTranslator(QTranslator *translator, int language);
    void refreshAll();
    void retranslateAll();
    void showBusy(QString text);

    // The connection watchdog's interval; 6000 ms unless a test shortens it.
    void setWatchdogInterval(int ms) { watchdogMs = ms; }

signals:
    void CommunicationWrite(QByteArray ackTag, QByteArray frame);
    void updataStaus(int percent);
    void ThreadClose();
    void export_Batch();
    void import_Batch();
    void export_Full();

public slots:
    void titlePull(QPoint delta);
    void windowChange(int way);
    void CommunicationData(QByteArray payload);
    void CommunicationCheckout(int status);
    void activateWindow();
    void closeConnect();
    void UpgradeFile();
    void on_comboBox_delay_Type_currentIndexChanged(int index);
    void on_comboBox_uint_currentIndexChanged(int index);
    void timeDetectionConnStatus();
    void hidedisable_slot();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

    // Transport of the open link (3 USB, anything else network); asked of the engine.
    virtual int currentTransport() const;

private:
    void refillDelayTypeCombo();
    void refillUnitCombo();
    void message(const QString &title, const QString &text, int kind);
    void requestState();
    void finishStateRead(const QByteArray &state);
    void finishModeRecall(const QByteArray &blob);
    void firmwareReady();
    bool firmwareTransferRunning() const;
    void dropFirmwareTransfer();

    Ui::MainWindow *ui;
    QTimer *watchdog = nullptr;
    View_Channel *channelStrip = nullptr;
    View_GQF *bandEditor = nullptr;
    View_EQStaus *eqModeBar = nullptr;
    View_HCut *lowPassEditor = nullptr;
    View_LCut *highPassEditor = nullptr;
    QLabel *busyOverlay = nullptr;
    int firmwareSize = 0;
    // True while no transfer runs: from the start and again from the end
    // frame or an error on.
    bool endFrameSent = true;
    QByteArray stateAccum;
    PromptDialog *promptDialog = nullptr;

    int watchdogMs = 6000;
    // Set once the exit is confirmed: no message is shown any more.
    bool exiting = false;
    // The state page requested next during a USB state read.
    int nextStatePage = 0;
};

#endif // MAINWINDOW_H
