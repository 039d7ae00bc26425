#ifndef PROMPTDIALOG_H
#define PROMPTDIALOG_H

// The program's modal message dialog: kind 0 error, 1 information, 2 question.
// (Interface only for now; the dialogs issue gives it its form.)

#include <QDialog>

class PromptDialog : public QDialog
{
    Q_OBJECT
public:
    PromptDialog(QString title, QString text, int kind, QWidget *parent = nullptr);
    void setMessage(QString title, QString text, int kind);
};

#endif // PROMPTDIALOG_H
