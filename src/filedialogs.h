#ifndef FILEDIALOGS_H
#define FILEDIALOGS_H

// The program's file dialogs. Every open and save dialog goes through these
// two calls. They hand the table's dialog a start folder that exists (a save
// dialog creates its folder; an open dialog whose folder is missing starts in
// the working folder), so no file name is ever offered. The table defaults to
// Qt's file dialog with a readable look of its own, whatever its parent's
// style sheet; tests install a stand-in with setApi(), as for the hidapi calls.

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
