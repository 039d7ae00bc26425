/*
 * Polls every 5 ms for the active modal dialog. It records the dialog's class, title, text and
 * visible button texts in seen, hands the dialog to inspect, and then answers it with the next
 * queued answer. The timer runs in whatever event loop is spinning, so dialogs opened by exec()
 * are answered from inside their own nested loop. waitForCount likewise processes events while it
 * waits for seen to grow.
 */
#include "dialoganswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

const QString DialogAnswerer::Accept = QStringLiteral("<accept>");
const QString DialogAnswerer::Reject = QStringLiteral("<reject>");

DialogAnswerer::DialogAnswerer(QObject *parent)
    : QObject(parent)
{
    connect(&timer, &QTimer::timeout, this, &DialogAnswerer::poll);
    timer.start(5);
}

void DialogAnswerer::queue(const QString &answer)
{
    answers.append(answer);
}

bool DialogAnswerer::waitForCount(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return seen.size() >= count; }, timeoutMs);
}

void DialogAnswerer::poll()
{
    QWidget *w = QApplication::activeModalWidget();
    auto *dialog = qobject_cast<QDialog *>(w);
    // A dialog already answered is hidden until its next exec(), so it is neither recorded nor
    // answered twice.
    if (!dialog || !dialog->isVisible())
        return;
    Seen s;
    s.className = QString::fromLatin1(dialog->metaObject()->className());
    s.title = dialog->windowTitle();
    if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
        s.text = box->text();
    } else {
        QStringList texts;
        for (QLabel *l : dialog->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                texts << l->text();
        s.text = texts.join('\n');
    }
    QList<QAbstractButton *> buttons = dialog->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : buttons)
        if (b->isVisible() && !b->text().isEmpty())
            s.buttons << b->text();
    seen.append(s);
    if (inspect)
        inspect(dialog);

    const QString answer = answers.isEmpty() ? Accept : answers.takeFirst();
    // Answering hides the dialog at once, so a reused dialog is answered
    // again only when its next exec() shows it.
    if (answer == Accept) {
        dialog->accept();
    } else if (answer == Reject) {
        dialog->reject();
    } else {
        // The first visible button whose text matches is clicked, and its own handler closes the
        // dialog.
        for (QAbstractButton *b : buttons) {
            if (b->isVisible() && b->text() == answer) {
                b->click();
                return;
            }
        }
        // An answer that matches no button is warned about and the dialog rejected, so exec()
        // still returns.
        qWarning("DialogAnswerer: no button '%s', rejecting", qPrintable(answer));
        dialog->reject();
    }
}
