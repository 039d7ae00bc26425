#include "promptdialog.h"

PromptDialog::PromptDialog(QString title, QString text, int kind, QWidget *parent)
    : QDialog(parent)
{
    setMessage(title, text, kind);
    setModal(true);
}

void PromptDialog::setMessage(QString title, QString, int)
{
    setWindowTitle(title);
}
