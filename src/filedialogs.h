#ifndef FILEDIALOGS_H
#define FILEDIALOGS_H

// The program's file dialogs. Every open and save dialog goes through these
// two calls; they default to QFileDialog's static dialogs, and tests install
// a stand-in with setFileDialogApi(), as for the hidapi calls.

#include <QString>

class QWidget;

namespace FileDialogs {

struct Api
{
    QString (*openFileName)(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
    QString (*saveFileName)(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                            const QString &defaultSuffix);
};

const Api &api();
// Replaces the table; a null argument puts QFileDialog back.
void setApi(const Api *table);

// The chosen file's name, or an empty text when the dialog was cancelled.
QString openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
// defaultSuffix (without the dot) is what the dialog appends to a bare name
// where the platform's dialog does so.
QString saveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                     const QString &defaultSuffix);

} // namespace FileDialogs

#endif // FILEDIALOGS_H
