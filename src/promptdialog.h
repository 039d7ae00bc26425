#ifndef PROMPTDIALOG_H
#define PROMPTDIALOG_H

// The program's modal message dialog: a picture, a message and "确定"
// (with "取消" for a question). Kind 0 error, 1 information, 2 question.
// Each owner keeps one and calls setMessage before every exec(); exec()
// returns 1 for "确定" and 0 for "取消" or the close button.

#include <QDialog>

#include <functional>

namespace Ui {
class PromptDialog;
}

class PromptDialog : public QDialog
{
    Q_OBJECT
public:
    PromptDialog(QString title, QString text, int kind, QWidget *parent = nullptr);
    ~PromptDialog() override;

    void setMessage(QString title, QString text, int kind);

    // Shows the dialog modally, as QDialog::exec() does, unless an answerer
    // is installed: then the answerer's result is returned at once without
    // showing anything (a seam for tests and fuzzing that must not wait for
    // an event loop per message).
    int exec() override;
    using Answerer = std::function<int(PromptDialog &dialog)>;
    static void setAnswerer(Answerer answerer);

private:
    Ui::PromptDialog *ui;
};

#endif // PROMPTDIALOG_H
