/*
 * Sends the program's open and save dialogs to the most recently constructed FileDialogStub. The
 * constructor stores the stub in a file-level pointer and installs a table of two static
 * functions. Each function records its call in the stub and returns the stub's queued names in
 * order, all under the stub's mutex.
 */
#include "filedialogstub.h"

#include "filedialogs.h"

namespace {
FileDialogStub *activeStub = nullptr;
}

struct FileDialogStubCalls
{
    static QString answer(FileDialogStub::Call call)
    {
        FileDialogStub *s = activeStub;
        QMutexLocker lock(&s->mutex);
        s->seen.append(call);
        return s->names.isEmpty() ? QString() : s->names.takeFirst();
    }
    static QString open(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
    {
        return answer({false, parent, caption, dir, filter, QString()});
    }
    static QString save(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                        const QString &defaultSuffix)
    {
        return answer({true, parent, caption, dir, filter, defaultSuffix});
    }
};

namespace {
const FileDialogs::Api stubApi = {FileDialogStubCalls::open, FileDialogStubCalls::save};
}

FileDialogStub::FileDialogStub()
{
    // Only one stub is active at a time. A second stub replaces the first one's pointer, and
    // either destructor clears both the pointer and the table.
    activeStub = this;
    FileDialogs::setApi(&stubApi);
}

FileDialogStub::~FileDialogStub()
{
    FileDialogs::setApi(nullptr);
    activeStub = nullptr;
}

void FileDialogStub::queue(const QString &name)
{
    QMutexLocker lock(&mutex);
    names.append(name);
}

QList<FileDialogStub::Call> FileDialogStub::calls() const
{
    QMutexLocker lock(&mutex);
    return seen;
}

void FileDialogStub::clearCalls()
{
    QMutexLocker lock(&mutex);
    seen.clear();
}
