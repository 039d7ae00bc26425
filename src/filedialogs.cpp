#include "filedialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <atomic>

namespace FileDialogs {

namespace {

// Qt's own dialog inherits the style sheets of its parents, whose dark-look
// rules (light text, dark fields) leave its labels and fields unreadable on
// its light background. A widget's own sheet wins over every inherited rule
// for each property it sets, so this one sets the text, background and
// border colours of every kind of widget the dialog holds.
const char OwnLook[] = R"(
QFileDialog { background-color: rgb(240, 240, 240); }
QFileDialog QWidget { color: rgb(25, 25, 25); }
QFileDialog QLabel { background-color: transparent; border: none; }
QFileDialog QLineEdit, QFileDialog QComboBox, QFileDialog QAbstractItemView {
    background-color: rgb(255, 255, 255); color: rgb(25, 25, 25);
    border: 1px solid rgb(150, 150, 150); border-radius: 2px;
    selection-background-color: rgb(48, 118, 200); selection-color: rgb(255, 255, 255);
}
QFileDialog QLineEdit, QFileDialog QComboBox { padding: 1px 3px; }
QFileDialog QPushButton, QFileDialog QToolButton {
    background-color: rgb(252, 252, 252); color: rgb(25, 25, 25);
    border: 1px solid rgb(150, 150, 150); border-radius: 2px; padding: 2px 8px;
}
QFileDialog QToolButton { padding: 2px; }
QFileDialog QPushButton:hover, QFileDialog QToolButton:hover { background-color: rgb(226, 236, 249); }
QFileDialog QPushButton:pressed, QFileDialog QToolButton:pressed, QFileDialog QToolButton:checked {
    background-color: rgb(200, 216, 238);
}
QFileDialog QPushButton:disabled, QFileDialog QToolButton:disabled, QFileDialog QLineEdit:disabled,
QFileDialog QComboBox:disabled { color: rgb(140, 140, 140); background-color: rgb(235, 235, 235); }
QFileDialog QHeaderView::section {
    background-color: rgb(235, 235, 235); color: rgb(25, 25, 25);
    border: none; border-right: 1px solid rgb(200, 200, 200); border-bottom: 1px solid rgb(200, 200, 200);
    padding: 2px 4px;
}
QFileDialog QMenu { background-color: rgb(255, 255, 255); color: rgb(25, 25, 25); border: 1px solid rgb(150, 150, 150); }
QFileDialog QMenu::item { background-color: transparent; padding: 2px 20px; }
QFileDialog QMenu::item:selected { background-color: rgb(48, 118, 200); color: rgb(255, 255, 255); }
QFileDialog QMenu::item:disabled { color: rgb(140, 140, 140); }
)";

QString chosen(QFileDialog &dialog)
{
    dialog.setStyleSheet(QString::fromLatin1(OwnLook));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString realOpen(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosen(dialog);
}

QString realSave(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                 const QString &defaultSuffix)
{
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    return chosen(dialog);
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
