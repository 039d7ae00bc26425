#include "filedialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <atomic>

namespace FileDialogs {

namespace {

QString realOpen(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString realSave(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                 const QString &defaultSuffix)
{
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

const Api realApi = {realOpen, realSave};
std::atomic<const Api *> currentApi{&realApi};

// The folder a dialog starts in, always one that exists. Qt's dialog takes a
// missing folder's last part for a file name in the working folder, so that
// "data" would be offered as the name to save under: save dialogs create
// their folder first, and any dialog whose folder is still missing starts in
// the working folder.
QString startFolder(const QString &dir, bool create)
{
    if (create && !dir.isEmpty())
        QDir().mkpath(dir);
    const QFileInfo folder(dir);
    return !dir.isEmpty() && folder.isDir() ? folder.absoluteFilePath() : QDir::currentPath();
}

} // namespace

const Api &api()
{
    return *currentApi.load();
}

void setApi(const Api *table)
{
    currentApi.store(table ? table : &realApi);
}

QString openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return api().openFileName(parent, caption, startFolder(dir, false), filter);
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                     const QString &defaultSuffix)
{
    return api().saveFileName(parent, caption, startFolder(dir, true), filter, defaultSuffix);
}

} // namespace FileDialogs
