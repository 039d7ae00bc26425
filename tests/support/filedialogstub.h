#ifndef FILEDIALOGSTUB_H
#define FILEDIALOGSTUB_H

// Stand-in for the program's file dialogs. While a FileDialogStub lives it is
// installed (FileDialogs::setApi): every open or save dialog returns the next
// queued name at once (an empty text, as for a cancelled dialog, when none is
// queued) and is recorded; its destructor puts QFileDialog back.
//
//   FileDialogStub files;
//   files.queue("/tmp/x.kv");          // the next dialog returns this name
//   files.calls();                     // every dialog asked for, in order

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

class QWidget;

class FileDialogStub
{
public:
    struct Call
    {
        bool save = false;
        QWidget *parent = nullptr;
        QString caption;
        QString dir;
        QString filter;
        QString defaultSuffix; // save dialogs only
    };

    FileDialogStub();
    ~FileDialogStub();
    FileDialogStub(const FileDialogStub &) = delete;
    FileDialogStub &operator=(const FileDialogStub &) = delete;

    void queue(const QString &name);
    QList<Call> calls() const;
    void clearCalls();

private:
    friend struct FileDialogStubCalls;
    mutable QMutex mutex;
    QStringList names;
    QList<Call> seen;
};

#endif // FILEDIALOGSTUB_H
