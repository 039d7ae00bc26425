#include "filedialogs.h"

#include <QFileDialog>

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
    return api().openFileName(parent, caption, dir, filter);
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                     const QString &defaultSuffix)
{
    return api().saveFileName(parent, caption, dir, filter, defaultSuffix);
}

} // namespace FileDialogs
