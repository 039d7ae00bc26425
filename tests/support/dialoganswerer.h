#ifndef DIALOGANSWERER_H
#define DIALOGANSWERER_H

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

class QDialog;

// Answers the modal dialogs that open while it lives, so code that calls
// exec() can run inside a test. Each answer is taken from the queue in turn
// (a button text to click, or Accept / Reject); with the queue empty every
// dialog is accepted. What each dialog showed is recorded in `seen`.
class DialogAnswerer : public QObject
{
    Q_OBJECT
public:
    struct Seen
    {
        QString className;
        QString title;
        QString text;        // the message (QMessageBox) or the labels' texts joined by '\n'
        QStringList buttons; // texts of the visible buttons
    };

    static const QString Accept;
    static const QString Reject;

    explicit DialogAnswerer(QObject *parent = nullptr);

    // Button text to click, or Accept / Reject, for the next dialogs in order.
    void queue(const QString &answer);
    // Waits until `count` dialogs have been answered in total (false on time-out).
    bool waitForCount(int count, int timeoutMs = 5000);

    QList<Seen> seen;
    // Called with each dialog, shown, before it is answered.
    std::function<void(QDialog *)> inspect;

private slots:
    void poll();

private:
    QTimer timer;
    QStringList answers;
};

#endif // DIALOGANSWERER_H
