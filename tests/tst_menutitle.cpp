// The title bar: window handling, transport choice, connect and disconnect,
// the menus and their rebuild on a language change, the language switch, the
// parameter files' saving and the values an imported file may hold.
#include "alldata.h"
#include "communicationthread.h"
#include "contrast.h"
#include "dialoganswerer.h"
#include "filedialogs.h"
#include "filedialogstub.h"
#include "menutitle.h"
#include "modelreset.h"
#include "routesetting.h"
#include "samplestate.h"
#include "upgrade.h"
#include "view_gate.h"
#include "windowlink.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

using communication::CommunicationThread;

namespace {

// Stands in for the main window: hosts the title bar at the origin and
// retranslates it on every language change.
class Host : public QWidget
{
public:
    // The title bar is created as the host's child, so deleting the host in cleanup deletes the
    // title bar, its menus and its dialogs with it.
    Host()
        : title(new MenuTitle(this))
    {
        title->move(0, 0);
    }
    MenuTitle *title;
    // Counts the LanguageChange events the host has received. Tests read it before and after a
    // language switch to see that a retranslate ran, and sameLanguageWritesNothing checks that it
    // does not move.
    int languageChanges = 0;

protected:
    // A LanguageChange rebuilds the title bar's texts and menus and then returns, so the base
    // class never sees that event. Every other event goes on to QWidget as usual.
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            ++languageChanges;
            title->retranslate();
            return;
        }
        QWidget::changeEvent(event);
    }
};

// The number of connections on a signal of an object the title bar made.
struct ReceiverCount : QObject
{
    static int of(const QObject *object, const char *signal)
    {
        // ReceiverCount::of: QObject::receivers is protected, but a class derived from QObject may
        // take its address, and the resulting member pointer can be applied to any QObject. The
        // signal must be given in SIGNAL() string form. rebuildsKeepOneCallPerClick uses it to
        // check that a group's triggered signal has exactly one connection after several rebuilds.
        int (QObject::*receivers)(const char *) const = &ReceiverCount::receivers;
        return (object->*receivers)(signal);
    }
};

// Returns the texts in the menu's order, so comparisons also check the order of entries. A
// separator would contribute an empty string.
QStringList texts(const QList<QAction *> &actions)
{
    QStringList out;
    for (QAction *a : actions)
        out << a->text();
    return out;
}

// Three rounds are run because handling one batch can post more events, for example a rebuild that
// hands the old menus to deleteLater. DeferredDelete is asked for by type so that objects given to
// deleteLater are actually gone; the QPointer checks in the tests depend on this.
void flushEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// A mode entry clicked while no processor is connected: the one error
// message, by default in the Chinese catalogue's wording.
void checkRefused(const DialogAnswerer &answerer, const QString &title = "错误", const QString &text = "请先连接到设备")
{
    // Exactly one message is expected. A second message would mean the entry's handler ran twice,
    // which is what rebuildsKeepOneCallPerClick and languageSwitchFromInsideMenuClick rely on to
    // detect duplicate connections.
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.at(0).title, title);
    QCOMPARE(answerer.seen.at(0).text, text);
}

// Waits until the engine has handled every request queued to it so far.
void drainEngine()
{
    // The flag is held in a shared_ptr so it outlives this function if the wait times out and the
    // lambda runs later. It is atomic because the engine's thread writes it while this thread
    // reads it. Queued calls to one receiver run in the order they were posted, so the flag flips
    // only after every earlier request has been handled.
    auto flag = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::invokeMethod(
        CommunicationThread::getInstance(), [flag] { *flag = true; }, Qt::QueuedConnection);
    // QTRY keeps processing this thread's events while it polls, for up to 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(flag->load(), 10000);
}

QByteArray readFile(const QString &name)
{
    QFile f(name);
    // A file that cannot be opened reads as an empty array, so comparing it with the expected
    // content fails instead of crashing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    // Returns true only if the file opened, every byte was accepted and the flush succeeded. On
    // the nearly full tmpfs the failure may appear only at flush, when the buffered bytes reach
    // the disk.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

// Puts the test's main thread, which makes every file access of these tests,
// into a mount namespace of its own whose mounts propagate nowhere; once per
// process. Empty when done, else why it cannot be.
QString privateMountNamespace()
{
    // The static local runs the lambda once, so unshare is attempted a single time per process and
    // every later call returns the same reason.
    static const QString why = []() -> QString {
        if (geteuid() != 0)
            return QStringLiteral("mounting needs root");
        // unshare(CLONE_NEWNS) gives the calling thread its own copy of the mount table. Mounts
        // made afterwards are made in that copy.
        if (unshare(CLONE_NEWNS) != 0)
            return QStringLiteral("no mount namespace of its own: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        // Marking every mount under / as private, recursively, stops the tmpfs mounts made by
        // ScratchDisk from propagating back into the namespace it was copied from.
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("mounts stay shared: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        // An empty string means success; failedSaveKeepsOlderFile skips with the returned text
        // otherwise.
        return QString();
    }();
    return why;
}

// A small tmpfs mounted on a folder inside the test's temporary folder, and
// unmounted again when it goes.
class ScratchDisk
{
public:
    // The folder is kept in the local 8-bit encoding because mount, umount2 and statvfs all take C
    // strings.
    ScratchDisk(const QString &folder, int bytes)
        : path(QFile::encodeName(folder))
    {
        // The size option caps the tmpfs at the given number of bytes; 64 KiB in
        // failedSaveKeepsOlderFile.
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        // mounted stays false if the folder could not be made or the mount failed. The caller then
        // skips the test, and the destructor unmounts only what was actually mounted.
        mounted = QDir().mkpath(folder) && mount("tmpfs", path.constData(), "tmpfs", Flags, options.constData()) == 0;
    }
    ~ScratchDisk()
    {
        // MNT_DETACH removes the mount even if a file on it is still open.
        if (mounted)
            umount2(path.constData(), MNT_DETACH);
    }
    // Copying is deleted because two owners would both unmount the same folder.
    ScratchDisk(const ScratchDisk &) = delete;
    ScratchDisk &operator=(const ScratchDisk &) = delete;

    bool isMounted() const { return mounted; }
    // A remount replaces the mount's flags, so the nosuid, nodev and noexec flags from Flags are
    // passed again alongside MS_RDONLY.
    bool makeReadOnly()
    {
        return mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_RDONLY | Flags, nullptr) == 0;
    }
    // Free bytes are available blocks times the fragment size, or -1 if statvfs fails. The filler
    // arithmetic in failedSaveKeepsOlderFile compares against this exact value.
    qint64 freeBytes() const
    {
        struct statvfs st;
        return statvfs(path.constData(), &st) == 0 ? qint64(st.f_bavail) * qint64(st.f_frsize) : -1;
    }
    qint64 blockSize() const
    {
        struct statvfs st;
        return statvfs(path.constData(), &st) == 0 ? qint64(st.f_frsize) : -1;
    }

private:
    // Shared by the first mount and by the read-only remount, so both use the same flags.
    static constexpr unsigned long Flags = MS_NOSUID | MS_NODEV | MS_NOEXEC;
    QByteArray path;
    bool mounted = false;
};

// The contrast between the colour that fills most of an area (its
// background) and the colour furthest from it (its text), as drawn.
double contrastIn(const QImage &image)
{
    // The alpha byte is forced to opaque so that the same colour with a different alpha is counted
    // as one colour.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb background = 0;
    // Starting at -1 lets the first colour win. On a tie, the colour met first in hash order is
    // kept as the background.
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    // Starts at 1.0, the ratio of a colour with itself, so an area of a single colour returns 1.0
    // and is reported as unreadable.
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrastRatio(background, it.key()));
    return best;
}

// What Qt's file dialog showed when the file-dialog layer opened it: its
// folder, the file name it offered, and the contrast of each text on it.
struct FileDialogSeen
{
    // Stays false if no visible QFileDialog was ever found by the poll.
    bool opened = false;
    QString folder;
    QString fileName;
    // The text of every item that was checked; fileDialogLook requires it to be non-empty so that
    // an empty unreadable list is not met by checking nothing.
    QStringList measured;
    QStringList unreadable; // below 4.5:1
};

// Opens a dialog through the layer with Qt's own dialog, looks at it once it
// is shown, and cancels it.
FileDialogSeen showFileDialog(bool save, QWidget *parent, const QString &dir)
{
    FileDialogSeen seen;
    // The FileDialogs call below blocks inside the dialog's own event loop. This timer fires
    // inside that loop every 10 ms, which is how the dialog can be inspected while it is open.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // qobject_cast yields null for any other modal widget, so the poll waits until the modal
        // widget is the file dialog and is visible.
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped first so the dialog is inspected only once, even if later ticks find it again
        // before it closes.
        poll.stop();
        seen.opened = true;
        seen.folder = dialog->directory().absolutePath();
        if (auto *name = dialog->findChild<QLineEdit *>("fileNameEdit"))
            seen.fileName = name->text();
        // The whole dialog is rendered once. Each child's area is then moved into the dialog's
        // coordinates, for example a label at (20, 30) inside the dialog maps to the rectangle
        // starting at (20, 30) in the image.
        const QImage shot = dialog->grab().toImage();
        auto measure = [&](QWidget *w, const QString &what, const QRect &area) {
            const double contrast = contrastIn(shot.copy(area.translated(w->mapTo(dialog, QPoint(0, 0)))));
            seen.measured << what;
            if (contrast < 4.5)
                seen.unreadable << QStringLiteral("%1 (%2:1)").arg(what).arg(contrast, 0, 'f', 1);
        };
        for (QLabel *label : dialog->findChildren<QLabel *>())
            if (label->isVisible() && !label->text().isEmpty())
                measure(label, label->text(), label->rect());
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->isVisible() && button->isEnabled() && !button->text().isEmpty())
                measure(button, button->text(), button->rect().adjusted(4, 4, -4, -4));
        for (QComboBox *box : dialog->findChildren<QComboBox *>()) {
            if (!box->isVisible())
                continue;
            // The style is asked where the edit field lies, so the drop-down arrow and the frame
            // are left out of the measured area.
            QStyleOptionComboBox option;
            option.initFrom(box);
            const QRect field =
                box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
            measure(box, box->currentText(), field.adjusted(1, 1, -1, -1));
        }
        // Rejecting ends the dialog's event loop, which lets the FileDialogs call return. Its
        // result is not used.
        dialog->reject();
    });
    poll.start(10);
    if (save)
        FileDialogs::saveFileName(parent, QStringLiteral("保存数据"), dir, QStringLiteral("Kelvo Files(*.kv)"),
                                  QStringLiteral("kv"));
    else
        FileDialogs::openFileName(parent, QStringLiteral("打开数据"), dir, QStringLiteral("Kelvo Files(*.kv)"));
    return seen;
}

// Sets one value of the model: a field of channel ch (band fields in `band`)
// or, for "CrossoverMode", the crossover mode.
void setField(const QString &field, int ch, int band, int value)
{
    using Setter = void (*)(ChannelRecord &, int, int);
    // Maps a field name to a lambda that writes that field. The table is built once thanks to the
    // static. Band lambdas use b as an index without any range check, and the uint8_t casts keep
    // only the low byte of the value.
    static const QHash<QString, Setter> setters = {
        {"Mute", [](ChannelRecord &r, int, int v) { r.Mute = v; }},
        {"Volume", [](ChannelRecord &r, int, int v) { r.Volume = v; }},
        {"LCutFreq", [](ChannelRecord &r, int, int v) { r.LCutFreq = v; }},
        {"LCutType", [](ChannelRecord &r, int, int v) { r.LCutType = uint8_t(v); }},
        {"LCutSlope", [](ChannelRecord &r, int, int v) { r.LCutSlope = uint8_t(v); }},
        {"HCutSlope", [](ChannelRecord &r, int, int v) { r.HCutSlope = uint8_t(v); }},
        {"HCutFreq", [](ChannelRecord &r, int, int v) { r.HCutFreq = v; }},
        {"HCutType", [](ChannelRecord &r, int, int v) { r.HCutType = uint8_t(v); }},
        {"EqByPassFlag", [](ChannelRecord &r, int, int v) { r.EqByPassFlag = uint8_t(v); }},
        {"BandGain", [](ChannelRecord &r, int b, int v) { r.BandGain[b] = uint8_t(v); }},
        {"BandQ", [](ChannelRecord &r, int b, int v) { r.BandQ[b] = uint8_t(v); }},
        {"BandPass", [](ChannelRecord &r, int b, int v) { r.BandPass[b] = uint8_t(v); }},
        {"BandFreq", [](ChannelRecord &r, int b, int v) { r.BandFreq[b] = v; }},
        {"Phase", [](ChannelRecord &r, int, int v) { r.Phase = v; }},
        {"Delay", [](ChannelRecord &r, int, int v) { r.Delay = v; }},
        {"CrossoverMode", [](ChannelRecord &, int, int v) { AllData::CrossoverMode = v; }},
    };
    // An unknown name yields a null pointer. QVERIFY2 then marks the test failed and returns from
    // setField only; the caller carries on.
    const Setter set = setters.value(field);
    QVERIFY2(set, qPrintable("no field " + field));
    set(AllData::ChOUT[ch], band, value);
}

// A mode as the export writes it: `base` with one value changed.
QByteArray modeWith(const QByteArray &base, const QString &field, int ch, int band, int value)
{
    // The changed value is serialized, and then the model is put back to its defaults so that data
    // rows built after this one start from the same state.
    loadMode(base);
    setField(field, ch, band, value);
    const QByteArray mode = serializeMode();
    resetModel();
    setModelDefaults();
    return mode;
}

// The export of a model whose every value stands at the bottom, or the top,
// of its range.
QByteArray modeAtEdge(bool top)
{
    // Reset first so that any field not set below keeps its default value in the export.
    resetModel();
    setModelDefaults();
    for (int ch = 0; ch < AllData::ChannelCount; ++ch) {
        // Every field is set to either its low or its high value for the whole model. These are
        // the same limits that importChecksEveryValue_data steps just past, for example Volume 0
        // and 80 here against 81 there.
        const auto edge = [&](const char *field, int low, int high, int band = 0) {
            setField(field, ch, band, top ? high : low);
        };
        // These three fields accept only 0 and 127; the out-of-range rows try 1, 126 and 128.
        for (const char *onOff : {"Mute", "EqByPassFlag", "Phase"})
            edge(onOff, 0, 127);
        edge("Volume", 0, 80);
        edge("Delay", 0, 960);
        for (const char *freq : {"LCutFreq", "HCutFreq"})
            edge(freq, 0, 2855);
        for (const char *type : {"LCutType", "HCutType"})
            edge(type, 1, 3);
        for (const char *slope : {"LCutSlope", "HCutSlope"})
            edge(slope, 0, 4);
        // Each channel is covered up to its own BandCount, so every band of every channel reaches
        // its limit.
        for (int b = 0; b < AllData::ChOUT[ch].BandCount; ++b) {
            edge("BandGain", 0, 240, b);
            edge("BandQ", 3, 150, b);
            edge("BandPass", 0, 127, b);
            edge("BandFreq", 0, 2855, b);
        }
    }
    // The crossover mode takes 0 or 1; 2 is out of range in the import rows.
    AllData::CrossoverMode = top ? 1 : 0;
    const QByteArray mode = serializeMode();
    resetModel();
    setModelDefaults();
    return mode;
}

QByteArray randomBytes(QRandomGenerator &random, int size)
{
    // Each byte is drawn from 0..255. Because the caller seeds the generator with a fixed value,
    // the rows are the same on every run.
    QByteArray bytes(size, 0);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

} // namespace

class TestMenuTitle : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void construction();
    void windowButtons_data();
    void windowButtons();
    void drag_data();
    void drag();
    void doubleClick_data();
    void doubleClick();
    void connectByTransport_data();
    void connectByTransport();
    void disconnectWhileConnected();
    void connectAndDisconnectWithProcessor_data();
    void connectAndDisconnectWithProcessor();
    void transportRefusedWhileConnected();
    void connectButtonLooks_data();
    void connectButtonLooks();
    void resetConnectButtonClosesFirmwareDialog();
    void menusBuiltByRetranslate();
    void currentModeMarked();
    void rebuildsKeepOneCallPerClick();
    void modeEntryNumbers_data();
    void modeEntryNumbers();
    void dialogsOpen_data();
    void dialogsOpen();
    void writeSettingCases_data();
    void writeSettingCases();
    void languageSwitchRoundTrip();
    void sameLanguageWritesNothing();
    void languageSwitchFromInsideMenuClick();
    void failedSaveKeepsOlderFile_data();
    void failedSaveKeepsOlderFile();
    void wholeDeviceFileNeedsWholeModes_data();
    void wholeDeviceFileNeedsWholeModes();
    void importChecksEveryValue_data();
    void importChecksEveryValue();
    void fileDialogFolders_data();
    void fileDialogFolders();
    void fileDialogLook_data();
    void fileDialogLook();

private:
    // Looks the button up by object name; if no button has that name the result is null and the
    // test dereferences it.
    QToolButton *button(const char *name) const { return host->title->findChild<QToolButton *>(name); }
    // Null before the first retranslate, as construction checks; init calls retranslate, so the
    // tests that use this helper find a menu.
    QMenu *sceneMenu() const { return button("toolButton_scene")->menu(); }
    QMenu *settingMenu() const { return button("toolButton_setting")->menu(); }
    QAction *entry(QMenu *menu, const QString &text) const;
    QActionGroup *groupOf(const QString &submenuTitle) const;
    void sendMouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint global);

    // Installed once in initTestCase and reloaded with the Chinese catalogue by init before every
    // test.
    QTranslator translator;
    // Made fresh in init and deleted in cleanup, so no menu, group or connection carries over from
    // one test to the next.
    Host *host = nullptr;
};

// Returns the first action whose text matches exactly, or null if none does.
QAction *TestMenuTitle::entry(QMenu *menu, const QString &text) const
{
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// The group whose entries sit in the submenu of that title.
QActionGroup *TestMenuTitle::groupOf(const QString &submenuTitle) const
{
    // A group is recognised by the QMenu that parents one of its actions, so this works only while
    // each entry is parented to its submenu. If no group matches, the result is null.
    for (QActionGroup *g : host->title->findChildren<QActionGroup *>()) {
        for (QAction *a : g->actions()) {
            auto *menu = qobject_cast<QMenu *>(a->parent());
            if (menu && menu->title() == submenuTitle)
                return g;
        }
    }
    return nullptr;
}

void TestMenuTitle::sendMouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint global)
{
    // Both the local and the window position are given the local point, and the event is sent
    // straight to the title bar, so no window needs to be shown or focused.
    const QPoint local = host->title->mapFromGlobal(global);
    QMouseEvent event(type, local, local, global, button, held, Qt::NoModifier);
    QApplication::sendEvent(host->title, &event);
}

void TestMenuTitle::initTestCase()
{
    // Qt's file dialog keeps its history in the user's settings: here they
    // stay in the test's own folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QDir::current().absoluteFilePath("user-settings"));
    // The translator is installed once here and reloaded in init; that way the title bar sees the
    // same translator object throughout the run.
    QCoreApplication::installTranslator(&translator);
}

void TestMenuTitle::init()
{
    // AllData is global state that the tests modify, so every test starts from a reset model with
    // its defaults.
    resetModel();
    setModelDefaults();
    // deviceConnected is a static flag that the title bar reads. False means no processor is
    // connected, so mode entries are refused.
    CommunicationThread::deviceConnected = false;
    // The Chinese catalogue, whose texts the tests compare against, comes from the test's
    // resources.
    QVERIFY(translator.load(":/translations/ch.qm"));
    // Flushed before the host exists so that no event queued by earlier steps reaches the new host
    // and bumps its languageChanges counter.
    flushEvents();
    // Removes a stored language choice so that sameLanguageWritesNothing can check that no file
    // appears, and so an earlier switch does not carry over into this test.
    QFile::remove("./translations/user.ini");

    host = new Host;
    host->resize(908, 40);
    host->title->setTranslator(&translator, 0);
    // The menus exist only after this call; construction shows that there are none before it.
    host->title->retranslate();
    // Only the signal is looked at; the engine opens nothing here.
    QObject::disconnect(host->title, SIGNAL(CommunicationStart(int)), CommunicationThread::getInstance(),
                        SLOT(UsbNetInit(int)));
}

void TestMenuTitle::cleanup()
{
    // Deleting the host deletes the title bar and everything it owns. The flush afterwards runs
    // deferred deletes, so nothing from this test lingers into the next one.
    delete host;
    host = nullptr;
    CommunicationThread::deviceConnected = false;
    flushEvents();
}

void TestMenuTitle::construction()
{
    // Built without a parent, so the scoped pointer is its only owner and deletes it at the end of
    // the test.
    auto *fresh = new MenuTitle;
    QScopedPointer<MenuTitle> guard(fresh);
    QCOMPARE(fresh->findChild<QLabel *>("label")->text(), QString("VEL_MOR_V2.6"));
    QVERIFY(fresh->findChild<RouteSetting *>());
    QVERIFY(fresh->findChild<Upgrade *>());
    QVERIFY(fresh->findChild<View_Gate *>());
    // The three action groups already exist before any menu does. After a retranslate they hold
    // the recall, store and language entries.
    QCOMPARE(fresh->findChildren<QActionGroup *>().size(), 3);

    // No menus before the first retranslate; marking the mode then does nothing.
    QVERIFY(!fresh->findChild<QToolButton *>("toolButton_scene")->menu());
    AllData::CurrentMode = 2;
    // With no menus built yet, the call must simply return; the test checks nothing beyond
    // reaching the next line.
    fresh->showCurrentMode();

    QToolButton *transport = fresh->findChild<QToolButton *>("toolButton_connectType");
    QCOMPARE(transport->text(), QString("USB"));
    QCOMPARE(transport->popupMode(), QToolButton::InstantPopup);
    QVERIFY(transport->menu());
    QCOMPARE(texts(transport->menu()->actions()), QStringList({"USB", "WIFI"}));
    // The transport entries are not checkable; the chosen transport is shown as the button's own
    // text instead.
    for (QAction *a : transport->menu()->actions())
        QVERIFY(!a->isCheckable());

    // The firmware dialog's busy request is relayed, the progress reaches the
    // dialog, and the title bar and each of its dialogs talk to the engine.
    auto *upgrade = fresh->findChild<Upgrade *>();
    QSignalSpy busy(fresh, &MenuTitle::setdisable);
    emit upgrade->setdisable("busy text");
    QCOMPARE(busy.size(), 1);
    QCOMPARE(busy.at(0).at(0).toString(), QString("busy text"));
    // disconnect returns true only if that exact connection existed, so each QVERIFY here checks
    // the wiring and removes it at the same time.
    QVERIFY(QObject::disconnect(fresh, SIGNAL(updataStaus(int)), upgrade, SLOT(updataStaus(int))));
    CommunicationThread *engine = CommunicationThread::getInstance();
    const QList<QObject *> writers = {fresh, fresh->findChild<RouteSetting *>(), upgrade,
                                      fresh->findChild<View_Gate *>()};
    for (QObject *writer : writers)
        QVERIFY2(QObject::disconnect(writer, SIGNAL(CommunicationWrite(QByteArray, QByteArray)), engine,
                                     SLOT(WriteData(QByteArray, QByteArray))),
                 writer->metaObject()->className());
    QVERIFY(QObject::disconnect(fresh, SIGNAL(CommunicationStart(int)), engine, SLOT(UsbNetInit(int))));
}

void TestMenuTitle::windowButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("way");
    // The way column pairs each button with the code it emits: 0 for minimise, 1 for maximise, 2
    // for close.
    QTest::newRow("minimise") << "pushButton_Min" << 0;
    QTest::newRow("maximise") << "pushButton_Max" << 1;
    QTest::newRow("close") << "pushButton_Close" << 2;
}

void TestMenuTitle::windowButtons()
{
    QFETCH(QString, name);
    QFETCH(int, way);
    QSignalSpy spy(host->title, &MenuTitle::windowChange);
    host->title->findChild<QPushButton *>(name)->click();
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), way);
}

void TestMenuTitle::drag_data()
{
    QTest::addColumn<int>("pressed");
    QTest::addColumn<int>("held");
    QTest::addColumn<QList<QPoint>>("pulls");
    // Each pull is the move from the previous position, not from the press. Going from (100, 10)
    // to (105, 13) gives (5, 3), then moving on to (103, 17) gives (-2, 4).
    const QList<QPoint> steps = {QPoint(5, 3), QPoint(-2, 4)};
    QTest::newRow("left") << int(Qt::LeftButton) << int(Qt::LeftButton) << steps;
    // Right and middle drags emit no pulls at all.
    QTest::newRow("right") << int(Qt::RightButton) << int(Qt::RightButton) << QList<QPoint>();
    QTest::newRow("middle") << int(Qt::MiddleButton) << int(Qt::MiddleButton) << QList<QPoint>();
    // The left button is pressed, but the moves report no held buttons, so nothing is dragged.
    QTest::newRow("left, nothing held on the move") << int(Qt::LeftButton) << 0 << QList<QPoint>();
}

void TestMenuTitle::drag()
{
    QFETCH(int, pressed);
    QFETCH(int, held);
    QFETCH(QList<QPoint>, pulls);
    QSignalSpy spy(host->title, &MenuTitle::titlePull);
    const auto button = Qt::MouseButton(pressed);
    const auto buttons = Qt::MouseButtons(held);

    sendMouse(QEvent::MouseButtonPress, button, button, QPoint(100, 10));
    sendMouse(QEvent::MouseMove, Qt::NoButton, buttons, QPoint(105, 13));
    sendMouse(QEvent::MouseMove, Qt::NoButton, buttons, QPoint(103, 17));
    sendMouse(QEvent::MouseButtonRelease, button, Qt::NoButton, QPoint(103, 17));
    // After the release a move never drags, whatever is held.
    sendMouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(140, 40));

    QList<QPoint> got;
    for (const QList<QVariant> &args : spy)
        got << args.at(0).toPoint();
    QCOMPARE(got, pulls);
}

void TestMenuTitle::doubleClick_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void TestMenuTitle::doubleClick()
{
    QFETCH(int, button);
    QSignalSpy spy(host->title, &MenuTitle::windowChange);
    const auto b = Qt::MouseButton(button);
    sendMouse(QEvent::MouseButtonPress, b, b, QPoint(50, 10));
    sendMouse(QEvent::MouseButtonRelease, b, Qt::NoButton, QPoint(50, 10));
    // Only the double-click emits, and for every button: one windowChange with 1, the same code
    // the maximise button sends. The press and release before it emit nothing.
    sendMouse(QEvent::MouseButtonDblClick, b, b, QPoint(50, 10));
    sendMouse(QEvent::MouseButtonRelease, b, Qt::NoButton, QPoint(50, 10));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 1);
}

void TestMenuTitle::connectByTransport_data()
{
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("type");
    // With no choice made the transport is USB, type 3; WIFI is type 2. When several choices are
    // made, the last one wins.
    QTest::newRow("nothing chosen") << QStringList() << "USB" << 3;
    QTest::newRow("WIFI") << QStringList({"WIFI"}) << "WIFI" << 2;
    QTest::newRow("WIFI then USB") << QStringList({"WIFI", "USB"}) << "USB" << 3;
}

void TestMenuTitle::connectByTransport()
{
    QFETCH(QStringList, choices);
    QFETCH(QString, shown);
    QFETCH(int, type);
    QToolButton *transport = button("toolButton_connectType");
    for (const QString &choice : choices)
        entry(transport->menu(), choice)->trigger();
    QCOMPARE(transport->text(), shown);

    // One ordered list shows that the busy signal is emitted before the start signal.
    QStringList events;
    connect(host->title, &MenuTitle::setdisable, this, [&](QString text) { events << "busy " + text; });
    connect(host->title, &MenuTitle::CommunicationStart, this, [&](int t) { events << QString("start %1").arg(t); });
    QSignalSpy writes(host->title, &MenuTitle::CommunicationWrite);
    button("toolButton_connect")->click();
    QCOMPARE(events, QStringList({"busy 正在连接中", QString("start %1").arg(type)}));
    // A connect writes no frame; it only asks the engine to start the link.
    QCOMPARE(writes.size(), 0);
}

void TestMenuTitle::disconnectWhileConnected()
{
    CommunicationThread::deviceConnected = true;
    // With deviceConnected true, this text gives the coloured look that connectButtonLooks checks.
    // The button then acts as a disconnect button.
    host->title->setConnectButton("断开");
    QToolButton *connectButton = button("toolButton_connect");
    QVERIFY(!connectButton->styleSheet().isEmpty());

    QStringList events;
    QList<QByteArray> frames;
    connect(host->title, &MenuTitle::CommunicationWrite, this, [&](QByteArray tag, QByteArray frame) {
        events << "write";
        frames << tag << frame;
    });
    connect(host->title, &MenuTitle::closeConnect, this, [&] { events << "closeConnect"; });
    QSignalSpy starts(host->title, &MenuTitle::CommunicationStart);
    QSignalSpy busy(host->title, &MenuTitle::setdisable);
    connectButton->click();

    QCOMPARE(connectButton->text(), QString("连接"));
    QCOMPARE(connectButton->styleSheet(), QString());
    // The disconnect frame is written before closeConnect is emitted, so it goes out while the
    // link is still open.
    QCOMPARE(events, QStringList({"write", "closeConnect"}));
    QCOMPARE(frames, QList<QByteArray>({QByteArray::fromHex("F0758F00"), QByteArray::fromHex("F0758F03FF00FF")}));
    // A disconnect neither starts a link nor shows the busy message.
    QCOMPARE(starts.size(), 0);
    QCOMPARE(busy.size(), 0);

    // Let the delayed close reach the engine before the next test.
    QTest::qWait(800);
    drainEngine();
}

void TestMenuTitle::connectAndDisconnectWithProcessor_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<int>("type");
    QTest::newRow("USB") << "USB" << 3;
    QTest::newRow("WIFI") << "WIFI" << 2;
}

// The connect button against the processor emulator, over the hidapi
// stand-in or TCP on 127.0.0.1.
void TestMenuTitle::connectAndDisconnectWithProcessor()
{
    QFETCH(QString, transport);
    QFETCH(int, type);
    EmulatorLink link;
    QVERIFY(link.emu.isListening());

    CommunicationThread *engine = CommunicationThread::getInstance();
    // Puts back the connection that init removed, so this start actually reaches the engine.
    QVERIFY(QObject::connect(host->title, SIGNAL(CommunicationStart(int)), engine, SLOT(UsbNetInit(int))));
    QSignalSpy checkout(engine, SIGNAL(CommunicationCheckout(int)));
    QSignalSpy starts(host->title, &MenuTitle::CommunicationStart);
    entry(button("toolButton_connectType")->menu(), transport)->trigger();
    button("toolButton_connect")->click();
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts.at(0).at(0).toInt(), type);
    // The engine reports through CommunicationCheckout from its own thread, so the spy is polled
    // for up to 10 s.
    QTRY_COMPARE_WITH_TIMEOUT(checkout.size(), 1, 10000);
    QCOMPARE(checkout.at(0).at(0).toInt(), 3);
    QVERIFY(CommunicationThread::deviceConnected);
    // The engine uses the transport type it was given: 3 for USB, 2 for WIFI.
    QCOMPARE(engine->transportType(), type);

    // What the reply dispatcher does once the state is read.
    host->title->setConnectButton("断开");
    QVERIFY(!button("toolButton_connect")->styleSheet().isEmpty());

    // Cleared so that only frames sent after the disconnect click are counted.
    link.emu.clearReceived();
    QSignalSpy closes(host->title, &MenuTitle::closeConnect);
    QElapsedTimer clock;
    clock.start();
    button("toolButton_connect")->click();
    QCOMPARE(button("toolButton_connect")->text(), QString("连接"));
    QCOMPARE(closes.size(), 1);

    // The disconnect frame goes out while the link is open; the link closes
    // about 300 ms after the click.
    QVERIFY(link.emu.waitForReceived(1, 10000));
    QCOMPARE(link.emu.received().first(), QByteArray::fromHex("F0758F03FF00FF"));
    QTRY_VERIFY_WITH_TIMEOUT(!CommunicationThread::deviceConnected, 10000);
    // The 250 ms lower bound leaves a margin under the roughly 300 ms delay and shows the close
    // did not happen at once.
    QVERIFY2(clock.elapsed() >= 250, qPrintable(QString::number(clock.elapsed())));
    // Only the USB row, type 3, has a HID device whose closing can be checked.
    if (type == 3)
        QTRY_VERIFY_WITH_TIMEOUT(!link.hid.deviceOpen(), 10000);
    // Exactly one frame reached the emulator; the tag emitted alongside it is not sent as a frame
    // of its own.
    QCOMPARE(link.emu.receivedCount(), 1);
    drainEngine();
}

void TestMenuTitle::transportRefusedWhileConnected()
{
    // While a processor is connected, changing the transport is refused with a message.
    CommunicationThread::deviceConnected = true;
    DialogAnswerer answerer;
    QToolButton *transport = button("toolButton_connectType");
    entry(transport->menu(), "WIFI")->trigger();
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.at(0).title, QString("错误"));
    // The Chinese catalogue adds the exclamation mark.
    QCOMPARE(answerer.seen.at(0).text, QString("请先断开连接！"));
    // The message offers a single button.
    QCOMPARE(answerer.seen.at(0).buttons, QStringList({"确定"}));
    QCOMPARE(transport->text(), QString("USB"));

    // The refused choice left USB in place.
    CommunicationThread::deviceConnected = false;
    QSignalSpy starts(host->title, &MenuTitle::CommunicationStart);
    button("toolButton_connect")->click();
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts.at(0).at(0).toInt(), 3);
}

void TestMenuTitle::connectButtonLooks_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("coloured");
    QTest::newRow("connected") << true << true;
    QTest::newRow("not connected") << false << false;
}

void TestMenuTitle::connectButtonLooks()
{
    QFETCH(bool, connected);
    QFETCH(bool, coloured);
    // The look follows deviceConnected, not the text passed in: the same text is coloured in one
    // row and plain in the other.
    CommunicationThread::deviceConnected = connected;
    QToolButton *connectButton = button("toolButton_connect");
    host->title->setConnectButton("断开");
    QCOMPARE(connectButton->text(), QString("断开"));
    QCOMPARE(connectButton->styleSheet().contains("background-color: rgb(0, 128, 0)"), coloured);
    QCOMPARE(connectButton->styleSheet().isEmpty(), !coloured);
    // The exact style sheet is compared, so any change to the connected look fails this test.
    const QString connectedLook =
        "QToolButton{    border-radius:2px;    padding: 1px 2px 1px 2px;      color: rgb(220,220, 220);    border: 1px "
        "solid rgb(220,220,220);    background-color: rgb(0, 128, 0);}QToolButton:hover{    background-color: rgb(82, "
        "84, 144);}QToolButton:pressed{     background-color: rgb(49, 49, 117);}";
    QCOMPARE(connectButton->styleSheet(), coloured ? connectedLook : QString());

    // A rebuild keeps the look and shows the text of the link state.
    host->title->retranslate();
    QCOMPARE(connectButton->text(), QString(connected ? "断开" : "连接"));
    QCOMPARE(connectButton->styleSheet().isEmpty(), !coloured);

    // A reset always returns to the unconnected text and look, whatever deviceConnected says.
    host->title->resetConnectButton();
    QCOMPARE(connectButton->text(), QString("连接"));
    QCOMPARE(connectButton->styleSheet(), QString());
}

void TestMenuTitle::resetConnectButtonClosesFirmwareDialog()
{
    auto *upgrade = host->title->findChild<Upgrade *>();
    // The host is shown so that the firmware dialog can become visible. It is disabled the way a
    // busy upgrade would leave it, and the reset must both hide it and enable it again.
    host->show();
    upgrade->show();
    upgrade->setEnabled(false);
    QVERIFY(upgrade->isVisible());
    host->title->resetConnectButton();
    QVERIFY(!upgrade->isVisible());
    QVERIFY(upgrade->isEnabled());
}

void TestMenuTitle::menusBuiltByRetranslate()
{
    QMenu *scene = sceneMenu();
    QVERIFY(scene);
    QCOMPARE(button("toolButton_scene")->popupMode(), QToolButton::InstantPopup);
    // The scene menu has four entries; the ones at indices 0 and 2 carry submenus, recall and
    // store.
    QCOMPARE(texts(scene->actions()), QStringList({"调用", "导入", "保存", "导出"}));
    const QStringList modes = {"模式1", "模式2", "模式3", "模式4", "模式5", "模式6"};
    for (int i : {0, 2}) {
        QMenu *sub = scene->actions().at(i)->menu();
        QVERIFY(sub);
        QCOMPARE(texts(sub->actions()), modes);
        for (QAction *a : sub->actions())
            QVERIFY(a->isCheckable());
        // An exclusive group allows one checked mode per submenu; currentModeMarked relies on
        // this.
        QVERIFY(groupOf(sub->title())->isExclusive());
    }

    QMenu *setting = settingMenu();
    QVERIFY(setting);
    QCOMPARE(button("toolButton_setting")->popupMode(), QToolButton::InstantPopup);
    QCOMPARE(texts(setting->actions()), QStringList({"语言", "固件升级", "噪声门", "整机导入", "整机导出"}));
    QMenu *language = setting->actions().at(0)->menu();
    QCOMPARE(texts(language->actions()), QStringList({"中文", "英文"}));
    // Chinese is checked because AllData::Language is 0 after init, as sameLanguageWritesNothing
    // confirms.
    QVERIFY(language->actions().at(0)->isChecked());
    QVERIFY(!language->actions().at(1)->isChecked());

    QCOMPARE(button("toolButton_Route")->text(), QString("路由设置"));
    QCOMPARE(button("toolButton_scene")->text(), QString("场景"));
    QCOMPARE(button("toolButton_setting")->text(), QString("选项"));
    QCOMPARE(button("toolButton_Reset")->text(), QString("恢复出厂设置"));
    QCOMPARE(button("toolButton_connect")->text(), QString("连接"));
    QCOMPARE(host->title->findChild<Upgrade *>()->windowTitle(), QString("固件升级"));
}

void TestMenuTitle::currentModeMarked()
{
    // Returns the indices of the checked entries, in menu order.
    auto checked = [](QMenu *sub) {
        QList<int> out;
        for (int i = 0; i < sub->actions().size(); ++i)
            if (sub->actions().at(i)->isChecked())
                out << i;
        return out;
    };
    QMenu *recall = sceneMenu()->actions().at(0)->menu();
    QMenu *store = sceneMenu()->actions().at(2)->menu();
    // CurrentMode counts from 0, so 3 marks the fourth entry, 模式4; modeEntryNumbers maps 模式1 to 0
    // the same way.
    AllData::CurrentMode = 3;
    host->title->showCurrentMode();
    QCOMPARE(checked(recall), QList<int>({3}));
    QCOMPARE(checked(store), QList<int>({3}));

    // A click moves the mark within its group only (the recall itself is
    // refused: no processor is connected).
    {
        DialogAnswerer answerer;
        // Triggering checks the entry in its exclusive group even though the recall itself is
        // refused. The store submenu belongs to another group and keeps its mark.
        recall->actions().at(1)->trigger();
        checkRefused(answerer);
    }
    QCOMPARE(checked(recall), QList<int>({1}));
    QCOMPARE(checked(store), QList<int>({3}));

    // Out of range (after a whole-device transfer counted to 6): marks stay.
    AllData::CurrentMode = 6;
    host->title->showCurrentMode();
    QCOMPARE(checked(recall), QList<int>({1}));

    // A rebuild marks the current mode in both new submenus.
    AllData::CurrentMode = 5;
    host->title->retranslate();
    QCOMPARE(checked(sceneMenu()->actions().at(0)->menu()), QList<int>({5}));
    QCOMPARE(checked(sceneMenu()->actions().at(2)->menu()), QList<int>({5}));
}

void TestMenuTitle::rebuildsKeepOneCallPerClick()
{
    // QPointer becomes null when its object is deleted, which is how the test sees that the old
    // menus do not survive a rebuild.
    QPointer<QMenu> firstScene = sceneMenu();
    QPointer<QAction> firstRecall = firstScene->actions().at(0)->menu()->actions().at(2);
    for (int i = 0; i < 4; ++i)
        host->title->retranslate();
    // The old menus are deleted through deferred deletion, so the events are flushed before the
    // pointers are checked.
    flushEvents();
    QVERIFY(firstScene.isNull());
    QVERIFY(firstRecall.isNull());
    // The count of direct QMenu children stays at three after four rebuilds, so each rebuild
    // replaces its menus instead of adding new ones beside them.
    QCOMPARE(host->title->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly).size(), 3);

    QMenu *recall = sceneMenu()->actions().at(0)->menu();
    QMenu *store = sceneMenu()->actions().at(2)->menu();
    QMenu *language = settingMenu()->actions().at(0)->menu();
    const struct
    {
        QMenu *menu;
        int entries;
    } groups[] = {{recall, 6}, {store, 6}, {language, 2}};
    for (const auto &g : groups) {
        QActionGroup *group = groupOf(g.menu->title());
        QVERIFY(group);
        // Each group holds exactly the entries of its submenu, in the same order.
        QCOMPARE(group->actions(), g.menu->actions());
        QCOMPARE(group->actions().size(), g.entries);
        // A single receiver is expected; a rebuild that connected the group again would show two
        // or more here and would run the handler twice per click.
        QCOMPARE(ReceiverCount::of(group, SIGNAL(triggered(QAction *))), 1);
    }

    QActionGroup *recallGroup = groupOf(recall->title());
    QSignalSpy spy(recallGroup, &QActionGroup::triggered);
    DialogAnswerer answerer;
    recall->actions().at(2)->trigger();
    QCOMPARE(spy.size(), 1);
    // One call of the recall: one refusal while no processor is connected.
    checkRefused(answerer);
    // The action carried by the signal is the one that was clicked.
    QCOMPARE(spy.at(0).at(0).value<QAction *>(), recall->actions().at(2));
}

void TestMenuTitle::modeEntryNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode"); // -1: the entry does nothing
    // The number is the last digit minus one: 模式1 gives 0, Mode4 gives 3, Mode6 gives 5. The
    // digits 7 and 0 fall outside 1..6, and a text without any digit is ignored too.
    QTest::newRow("模式1") << "模式1" << 0;
    QTest::newRow("Mode4") << "Mode4" << 3;
    QTest::newRow("Mode6") << "Mode6" << 5;
    QTest::newRow("模式7") << "模式7" << -1;
    QTest::newRow("Mode0") << "Mode0" << -1;
    QTest::newRow("no digit") << "模式" << -1;
    QTest::newRow("empty") << "" << -1;
}

// The mode number is the entry text's last digit, in either language; an
// entry outside 1..6 sends nothing and changes nothing.
void TestMenuTitle::modeEntryNumbers()
{
    QFETCH(QString, text);
    QFETCH(int, mode);
    // Only the frames are looked at: nothing reaches the engine.
    QVERIFY(QObject::disconnect(host->title, SIGNAL(CommunicationWrite(QByteArray, QByteArray)),
                                CommunicationThread::getInstance(), SLOT(WriteData(QByteArray, QByteArray))));
    // Connected, so no refusal message is shown; the test checks that none appears at all.
    CommunicationThread::deviceConnected = true;
    AllData::CurrentMode = 2;
    // A parentless action on the stack with the row's text, passed straight to both slots.
    QAction entry(text, nullptr);
    QSignalSpy writes(host->title, &MenuTitle::CommunicationWrite);
    QSignalSpy busy(host->title, &MenuTitle::setdisable);
    DialogAnswerer answerer;

    // Store runs first, then recall, so the two frames are in that order.
    host->title->SaveMode(&entry);
    host->title->LoadMode(&entry);
    QCOMPARE(answerer.seen.size(), 0);
    if (mode < 0) {
        QCOMPARE(writes.size(), 0);
        QCOMPARE(busy.size(), 0);
        QCOMPARE(AllData::CurrentMode, 2);
        return;
    }
    // One frame from each slot: the store frame comes from buildFrame with the mode as its last
    // argument, followed by the recall frame.
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes.at(0).at(0).toByteArray(), QByteArray::fromHex("F0758FFB"));
    QCOMPARE(writes.at(0).at(1).toByteArray(), buildFrame(FrameType::StoreMode, 0, 0, mode));
    // FA mode 00 or F7 mode, by the transport: the mode is payload byte 2.
    QCOMPARE(int(uint8_t(writes.at(1).at(1).toByteArray().at(5))), mode);
    // The recall makes the mode current.
    QCOMPARE(AllData::CurrentMode, mode);
    // Only one of the two slots shows the busy message.
    QCOMPARE(busy.size(), 1);
}

void TestMenuTitle::dialogsOpen_data()
{
    QTest::addColumn<QString>("entryText");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("title");
    QTest::newRow("firmware") << "固件升级"
                              << "Upgrade"
                              << "固件升级";
    QTest::newRow("gate") << "噪声门"
                          << "View_Gate"
                          << "噪声门";
    // The routing row has no menu entry; its dialog opens from the Route button instead.
    QTest::newRow("routing") << QString() << "RouteSetting"
                             << "路由设置";
}

void TestMenuTitle::dialogsOpen()
{
    QFETCH(QString, entryText);
    QFETCH(QString, className);
    QFETCH(QString, title);
    // The answerer records the class name and title of each dialog that is shown, which is what
    // the checks below read.
    DialogAnswerer answerer;
    QSignalSpy writes(host->title, &MenuTitle::CommunicationWrite);
    if (entryText.isEmpty())
        button("toolButton_Route")->click();
    else
        entry(settingMenu(), entryText)->trigger();
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.at(0).className, className);
    if (!title.isEmpty())
        QCOMPARE(answerer.seen.at(0).title, title);
    // Opening a dialog sends nothing to the processor.
    QCOMPARE(writes.size(), 0);
}

void TestMenuTitle::writeSettingCases_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("result");
    QTest::newRow("written") << "settings/a.ini"
                             << "language" << true;
    QTest::newRow("no file name") << QString() << "language" << false;
    QTest::newRow("no key") << "settings/b.ini" << QString() << false;
}

void TestMenuTitle::writeSettingCases()
{
    QFETCH(QString, file);
    QFETCH(QString, key);
    QFETCH(bool, result);
    // Any file left from an earlier run is removed so that its presence afterwards reflects this
    // call alone.
    if (!file.isEmpty())
        QFile::remove(file);
    // The call returns false when the file name or the key is empty.
    QCOMPARE(writeSetting(file, key, "1"), result);
    if (file.isEmpty())
        return;
    // The row without a key writes no file at all.
    QCOMPARE(QFile::exists(file), result);
    if (result) {
        // The key is stored under the config group.
        QSettings check(file, QSettings::IniFormat);
        QCOMPARE(check.value("config/language").toString(), QString("1"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
        // Reading the raw text checks the layout on disk, not only what QSettings reads back.
        QVERIFY(f.readAll().contains("[config]\nlanguage=1"));
    }
}

void TestMenuTitle::languageSwitchRoundTrip()
{
    QVERIFY(QFile::exists(":/translations/en.qm"));
    QSettings::Status status;
    auto storedLanguage = [&status] {
        QSettings check("./translations/user.ini", QSettings::IniFormat);
        status = check.status();
        return check.value("config/language").toString();
    };
    // Qt's own texts follow the language too, from the start in Chinese.
    QVERIFY(QFile::exists(QLibraryInfo::location(QLibraryInfo::TranslationsPath) + "/qtbase_zh_CN.qm"));
    // A sample of Qt's own texts, from QFileDialog's translation context.
    auto qtText = [] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
    QCOMPARE(qtText(), QString("查找范围："));
    const int before = host->languageChanges;
    QPointer<QMenu> oldScene = sceneMenu();

    entry(settingMenu()->actions().at(0)->menu(), "英文")->trigger();
    // Qt's texts change as soon as the trigger returns; the title bar's own rebuild waits for the
    // posted LanguageChange.
    QCOMPARE(qtText(), QString("Look in:"));
    // Language 1 is English and 0 is Chinese, as the round trip shows.
    QCOMPARE(AllData::Language, 1);
    QTRY_VERIFY(host->languageChanges > before);
    flushEvents();
    // The menus built under Chinese were deleted by the rebuild.
    QVERIFY(oldScene.isNull());
    // The choice is stored in translations/user.ini as config/language.
    QCOMPARE(storedLanguage(), QString("1"));
    QCOMPARE(button("toolButton_Route")->text(), QString("Route"));
    QCOMPARE(button("toolButton_scene")->text(), QString("Sce"));
    QCOMPARE(button("toolButton_setting")->text(), QString("Opt"));
    QCOMPARE(button("toolButton_Reset")->text(), QString("RESET"));
    QCOMPARE(button("toolButton_connect")->text(), QString("connect"));
    // The transport's text is not translated.
    QCOMPARE(button("toolButton_connectType")->text(), QString("USB"));
    QCOMPARE(texts(sceneMenu()->actions()), QStringList({"Load", "Import", "Save", "Export"}));
    // The third recall entry reads Mode3 in English, which modeEntryNumbers parses as mode index
    // 2.
    QCOMPARE(sceneMenu()->actions().at(0)->menu()->actions().at(2)->text(), QString("Mode3"));
    QCOMPARE(texts(settingMenu()->actions()), QStringList({"Language", "Firmware Upgrade", "Gate",
                                                           "Whole machine import", "Export of complete machine"}));
    QMenu *language = settingMenu()->actions().at(0)->menu();
    QCOMPARE(texts(language->actions()), QStringList({"Chinese", "English"}));
    QVERIFY(language->actions().at(1)->isChecked());
    QCOMPARE(host->title->findChild<Upgrade *>()->windowTitle(), QString("Firmware Upgrade"));

    const int middle = host->languageChanges;
    // Switching back to Chinese stores 0 and brings back the Chinese texts and menus.
    language->actions().at(0)->trigger();
    QCOMPARE(AllData::Language, 0);
    QCOMPARE(qtText(), QString("查找范围："));
    QTRY_VERIFY(host->languageChanges > middle);
    flushEvents();
    QCOMPARE(storedLanguage(), QString("0"));
    QCOMPARE(button("toolButton_Route")->text(), QString("路由设置"));
    QCOMPARE(texts(sceneMenu()->actions()), QStringList({"调用", "导入", "保存", "导出"}));
    QVERIFY(settingMenu()->actions().at(0)->menu()->actions().at(0)->isChecked());
}

void TestMenuTitle::sameLanguageWritesNothing()
{
    const int before = host->languageChanges;
    entry(settingMenu()->actions().at(0)->menu(), "中文")->trigger();
    // The short wait gives any posted LanguageChange time to arrive before the counter is checked.
    QTest::qWait(50);
    flushEvents();
    QCOMPARE(AllData::Language, 0);
    QCOMPARE(host->languageChanges, before);
    // Choosing the language that is already set stores nothing, so the file that init removed does
    // not come back.
    QVERIFY(!QFile::exists("./translations/user.ini"));
}

void TestMenuTitle::languageSwitchFromInsideMenuClick()
{
    QMenu *setting = settingMenu();
    QPointer<QMenu> language = setting->actions().at(0)->menu();
    QAction *english = language->actions().at(1);

    // A rebuild that runs at once, still inside the menu's click handler.
    connect(groupOf(language->title()), &QActionGroup::triggered, this, [this] {
        host->title->retranslate();
        QCoreApplication::sendPostedEvents();
    });

    host->show();
    // Real popups are opened so that the click goes through QMenu's own mouse handling, as a
    // user's click would.
    setting->popup(host->mapToGlobal(QPoint(0, 30)));
    language->popup(host->mapToGlobal(QPoint(100, 30)));
    // Waits until the submenu is on screen so the click lands on the English entry.
    QVERIFY(QTest::qWaitForWindowExposed(language));
    const QPoint at = language->actionGeometry(english).center();
    QTest::mouseClick(language, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(AllData::Language, 1);
    // The old language menu goes away through deferred deletion, so the test polls until its
    // pointer is null.
    QTRY_VERIFY(language.isNull());
    flushEvents();

    // The new menus work: one entry, one group emission.
    QMenu *recall = sceneMenu()->actions().at(0)->menu();
    QSignalSpy spy(groupOf(recall->title()), &QActionGroup::triggered);
    DialogAnswerer answerer;
    recall->actions().at(0)->trigger();
    QCOMPARE(spy.size(), 1);
    // The refusal now comes from the English catalogue.
    checkRefused(answerer, "error", "Please connect to the device first");
    QVERIFY(settingMenu()->actions().at(0)->menu()->actions().at(1)->isChecked());
}

void TestMenuTitle::failedSaveKeepsOlderFile_data()
{
    QTest::addColumn<bool>("whole");    // the whole-device file, else the one-mode file
    QTest::addColumn<bool>("readOnly"); // the folder mounted read-only, else a disk that fills up
    QTest::newRow("mode file, disk full") << false << false;
    QTest::newRow("mode file, read-only folder") << false << true;
    QTest::newRow("whole-device file, disk full mid-write") << true << false;
    QTest::newRow("whole-device file, read-only folder") << true << true;
}

// The save is refused and the file it was to replace stays as it was, with
// no temporary file left beside it.
void TestMenuTitle::failedSaveKeepsOlderFile()
{
    QFETCH(bool, whole);
    QFETCH(bool, readOnly);
    // Without a private mount namespace the tmpfs would be visible outside the test, so the test
    // is skipped instead.
    const QString why = privateMountNamespace();
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath("disk");
    // A 64 KiB tmpfs is small enough to fill with one filler file.
    ScratchDisk disk(folder, 64 * 1024);
    if (!disk.isMounted())
        QSKIP("no tmpfs can be mounted here");

    // 7182 is 6 × (4 + 1193): six 1193-byte modes, each behind a 4-byte marker, the layout that
    // wholeDeviceFileNeedsWholeModes builds.
    const int size = whole ? 7182 : ModeBlobSize;
    const QString target = folder + (whole ? "/saved.allkv" : "/saved.kv");
    // The older file is filled with 'o' so that any partial overwrite shows up in the comparison.
    const QByteArray older(size, 'o');
    QVERIFY(writeFile(target, older));
    QStringList kept = {QFileInfo(target).fileName()};
    if (readOnly) {
        // After the read-only remount, creating or writing any file in the folder fails.
        QVERIFY(disk.makeReadOnly());
    } else {
        // Room for all but the last block of the new file beside the old one:
        // the whole-device file gets its first block in, then the disk is full.
        const qint64 block = disk.blockSize();
        // With 4096-byte blocks, the whole-device file gets (7181 / 4096) × 4096 = 4096 bytes of
        // room: its first block fits and its second does not. A 1193-byte mode file gets 1192 /
        // 4096 = 0 blocks, so the disk is already full.
        const qint64 room = (size - 1) / block * block;
        QVERIFY(writeFile(folder + "/filler", QByteArray(int(disk.freeBytes() - room), 'f')));
        // Checked exactly, so the arithmetic above is known to hold on this disk.
        QCOMPARE(disk.freeBytes(), room);
        kept << "filler";
    }

    FileDialogStub files;
    // Queues target as the name the file-dialog layer returns for the next dialog.
    files.queue(target);
    DialogAnswerer answerer;
    if (whole) {
        // Each mode is filled with its own byte value, so the file would differ from the older one
        // in every byte.
        for (int k = 0; k < AllData::ModeCount; ++k)
            AllData::ModeData[k] = QByteArray(ModeBlobSize, char(k + 1));
        // Set the way wholeDeviceFileNeedsWholeModes sets it before calling the export.
        AllData::CurrentMode = AllData::ModeCount;
        host->title->export_Full_slot();
    } else {
        // Connected, so the one-mode export is not refused before it reaches the disk.
        CommunicationThread::deviceConnected = true;
        entry(sceneMenu(), "导出")->trigger();
    }
    // The message may come after the trigger returns, so the test waits for it.
    QVERIFY(answerer.waitForCount(1));
    QCOMPARE(answerer.seen.last().title, QString("错误！"));
    QCOMPARE(answerer.seen.last().text, QString("数据出错"));
    QCOMPARE(readFile(target), older);
    kept.sort();
    // Hidden and system entries are included so that a dot-named temporary file would also show up
    // in the listing.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), kept);
}

void TestMenuTitle::wholeDeviceFileNeedsWholeModes_data()
{
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("six whole modes") << QList<int>({1193, 1193, 1193, 1193, 1193, 1193}) << true;
    // The sizes add up to 7158, the same total as six whole modes, yet the file is refused: every
    // mode must be whole, not just the sum.
    QTest::newRow("one short and one long, total right") << QList<int>({1193, 1192, 1193, 1193, 1194, 1193}) << false;
    QTest::newRow("last mode missing") << QList<int>({1193, 1193, 1193, 1193, 1193, 0}) << false;
}

// The file is written as the modes came, and called saved only when import
// would take it back.
void TestMenuTitle::wholeDeviceFileNeedsWholeModes()
{
    QFETCH(QList<int>, sizes);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray expected;
    for (int k = 0; k < AllData::ModeCount; ++k) {
        AllData::ModeData[k] = QByteArray(sizes[k], char(0x10 + k));
        // Each mode is written behind the bytes F0 FA FF and its index, exactly as it came, even
        // when the result is refused.
        expected += QByteArray::fromHex("F0FAFF") + char(k) + AllData::ModeData[k];
    }
    FileDialogStub files;
    files.queue(dir.filePath("modes.allkv"));
    DialogAnswerer answerer;
    QSignalSpy hides(host->title, &MenuTitle::hidedisable);
    AllData::CurrentMode = AllData::ModeCount;
    host->title->export_Full_slot();
    QVERIFY(answerer.waitForCount(1));
    QCOMPARE(answerer.seen.last().title, QString(saved ? "完成！" : "错误！"));
    QCOMPARE(answerer.seen.last().text, QString(saved ? "数据保存完成！" : "数据出错"));
    QCOMPARE(readFile(dir.filePath("modes.allkv")), expected);
    // The export hides the busy message exactly once, whether it succeeds or fails.
    QCOMPARE(hides.size(), 1);
    // The export puts CurrentMode back to 0 in every row.
    QCOMPARE(AllData::CurrentMode, 0);
}

void TestMenuTitle::importChecksEveryValue_data()
{
    QTest::addColumn<bool>("whole"); // the whole-device file, else the one-mode file
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("accepted");

    // One value just outside its range; band fields in the channel's last
    // band unless `band` says otherwise.
    struct Case
    {
        const char *field;
        int ch;
        int value;
        int band;
    };
    // Each case lists a field, a channel index, a value just outside the field's range and a band,
    // where -1 means the channel's last band.
    const Case outOfRange[] = {
        {"Mute", 0, 1, -1},          {"Mute", 7, 128, -1},       {"Volume", 1, 81, -1},   {"LCutFreq", 2, 2856, -1},
        {"LCutType", 3, 0, -1},      {"LCutType", 4, 4, -1},     {"LCutSlope", 5, 5, -1}, {"HCutSlope", 6, 5, -1},
        {"HCutFreq", 7, 2856, -1},   {"HCutType", 0, 0, -1},     {"HCutType", 1, 4, -1},  {"EqByPassFlag", 1, 126, -1},
        {"BandGain", 7, 241, -1},    {"BandQ", 6, 2, -1},        {"BandQ", 0, 151, 0},    {"BandPass", 2, 1, -1},
        {"BandFreq", 5, 2856, -1},   {"BandFreq", 6, 0xFFFF, 3}, {"Phase", 3, 128, -1},   {"Delay", 4, 961, -1},
        {"CrossoverMode", 0, 2, -1},
    };
    const QList<QByteArray> modes = distinctModes();
    int i = 0;
    for (const Case &c : outOfRange) {
        // k cycles through the six modes, so the bad value lands in a different mode from one case
        // to the next.
        const int k = i++ % AllData::ModeCount;
        const int band = c.band >= 0 ? c.band : AllData::ChOUT[c.ch].BandCount - 1;
        const QByteArray bad = modeWith(modes[k], c.field, c.ch, band, c.value);
        const QString field = c.field;
        // Row names count channels and bands from 1; for example {"BandQ", 0, 151, 0} becomes
        // "BandQ CH1 band 1 151".
        const QString where = field == "CrossoverMode"   ? QString()
                              : field.startsWith("Band") ? QString(" CH%1 band %2").arg(c.ch + 1).arg(band + 1)
                                                         : QString(" CH%1").arg(c.ch + 1);
        const QString what = QString("%1%2 %3").arg(field, where).arg(c.value);
        QTest::newRow(qPrintable(".kv " + what)) << false << bad << false;
        QList<QByteArray> inFile = modes;
        inFile[k] = bad;
        // Each case is also tested inside a whole-device file, with only mode k replaced by the
        // bad mode.
        QTest::newRow(qPrintable(QString(".allkv mode %1 ").arg(k + 1) + what)) << true << deviceFile(inFile) << false;
    }

    // The fixed seed keeps the random rows identical from run to run.
    QRandomGenerator random(1193);
    QTest::newRow(".kv random") << false << randomBytes(random, ModeBlobSize) << false;
    QList<QByteArray> randomModes;
    for (int k = 0; k < AllData::ModeCount; ++k)
        randomModes << randomBytes(random, ModeBlobSize);
    QTest::newRow(".allkv random modes, markers in place") << true << deviceFile(randomModes) << false;

    // Exports of the model at the edges of every range import.
    const QByteArray bottom = modeAtEdge(false);
    const QByteArray top = modeAtEdge(true);
    QTest::newRow(".kv every value at its bottom") << false << bottom << true;
    QTest::newRow(".kv every value at its top") << false << top << true;
    // Top and bottom alternate across the six modes, so the whole-device import reads both limits.
    QTest::newRow(".allkv edges") << true << deviceFile({top, bottom, top, bottom, top, bottom}) << true;
}

// A file is outside input: one value out of range refuses it as a wrong size
// is refused, before the model, the modes or the processor see any of it.
void TestMenuTitle::importChecksEveryValue()
{
    QFETCH(bool, whole);
    QFETCH(QByteArray, file);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString name = dir.filePath(whole ? "in.allkv" : "in.kv");
    QVERIFY(writeFile(name, file));

    CommunicationThread::deviceConnected = true;
    // Only the frames are looked at; none reaches the engine.
    QObject::disconnect(host->title, SIGNAL(CommunicationWrite(QByteArray, QByteArray)), nullptr, nullptr);
    QSignalSpy writes(host->title, &MenuTitle::CommunicationWrite);
    QSignalSpy busy(host->title, &MenuTitle::setdisable);
    QSignalSpy refreshes(host->title, &MenuTitle::refreshData);
    // A snapshot of the model, compared after a refused import to show that nothing changed.
    const QByteArray model = serializeMode();
    AllData::CurrentMode = 2;
    // Each stored mode is set to a marker value that a refused import must leave in place.
    for (QByteArray &m : AllData::ModeData)
        m = "kept";
    FileDialogStub files;
    files.queue(name);
    DialogAnswerer answerer;

    if (whole)
        host->title->LoadAllPC();
    else
        host->title->LoadPC();

    if (accepted) {
        QCOMPARE(answerer.seen.size(), 0);
        // An accepted import emits one write and one busy message.
        QCOMPARE(writes.size(), 1);
        QCOMPARE(busy.size(), 1);
        // A whole-device import makes the first mode the model: mid(4, ModeBlobSize) skips mode
        // 0's 4-byte marker.
        QCOMPARE(serializeMode(), whole ? file.mid(4, ModeBlobSize) : file);
        return;
    }
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.last().title, QString("错误！"));
    QCOMPARE(answerer.seen.last().text, QString("数据出错"));
    QCOMPARE(writes.size(), 0);
    QCOMPARE(busy.size(), 0);
    QCOMPARE(refreshes.size(), 0);
    // On refusal, the model, the current mode, the stored modes and the import buffer are all
    // exactly as they were before the import.
    QCOMPARE(serializeMode(), model);
    QCOMPARE(AllData::CurrentMode, 2);
    for (const QByteArray &m : AllData::ModeData)
        QCOMPARE(m, QByteArray("kept"));
    QVERIFY(AllData::ImportData.isEmpty());
}

void TestMenuTitle::fileDialogFolders_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("there");    // the folder exists beforehand
    QTest::addColumn<bool>("inFolder"); // the dialog starts in it, else in the working folder
    QTest::newRow("save, folder missing: made") << true << false << true;
    QTest::newRow("save, folder there") << true << true << true;
    QTest::newRow("open, folder missing") << false << false << false;
    QTest::newRow("open, folder there") << false << true << true;
}

// Qt's dialog, opened with a folder relative to the working folder as the
// program does, starts in a folder that exists and offers no file name.
void TestMenuTitle::fileDialogFolders()
{
    QFETCH(bool, save);
    QFETCH(bool, there);
    QFETCH(bool, inFolder);
    // Created under the working folder so that the relative path handed to the dialog resolves to
    // it.
    QTemporaryDir scratch(QDir::current().absoluteFilePath("folders-XXXXXX"));
    QVERIFY(scratch.isValid());
    const QString folder = scratch.filePath("data");
    if (there)
        QVERIFY(QDir().mkpath(folder));

    // The folder is passed relative to the working folder, which is how the program opens its
    // dialogs.
    const FileDialogSeen seen = showFileDialog(save, host->title, QDir::current().relativeFilePath(folder));
    QVERIFY(seen.opened);
    // An open dialog with a missing folder starts in the working folder; a save dialog makes the
    // folder first and starts inside it.
    QCOMPARE(seen.folder, inFolder ? folder : QDir::currentPath());
    QCOMPARE(seen.fileName, QString());
    // Only a save dialog creates the folder; an open dialog leaves a missing folder missing.
    QCOMPARE(QFileInfo(folder).isDir(), there || save);
}

void TestMenuTitle::fileDialogLook_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<bool>("save");
    QTest::newRow("open from the firmware dialog") << "firmware" << false;
    QTest::newRow("save from the title bar") << "title bar" << true;
    QTest::newRow("open under light texts on light fields") << "light" << false;
}

// Every text of the dialog stands out from its background, whatever style
// sheet the dialog's parents have.
void TestMenuTitle::fileDialogLook()
{
    QFETCH(QString, parent);
    QFETCH(bool, save);
    QWidget *owner = host->title;
    // The dialog is parented in three ways: under the firmware dialog, under the title bar, or
    // under a widget whose style sheet makes light text on light fields.
    if (parent == "firmware") {
        owner = host->title->findChild<Upgrade *>();
    } else if (parent == "light") {
        owner = new QWidget(host);
        // If these styles reached the dialog, light grey text on near-white fields would fall
        // below 4.5:1 and be listed as unreadable.
        owner->setStyleSheet("QWidget { color: rgb(235, 235, 235); } QLineEdit, QComboBox, QAbstractItemView, "
                             "QPushButton { background-color: rgb(245, 245, 245); }");
    }
    const FileDialogSeen seen = showFileDialog(save, owner, QDir::currentPath());
    QVERIFY(seen.opened);
    QVERIFY(!seen.measured.isEmpty());
    // On failure the message names each unreadable text together with its contrast ratio.
    QVERIFY2(seen.unreadable.isEmpty(), qPrintable(seen.unreadable.join(", ")));
}

// QTEST_MAIN creates the application object for the test class, and the moc include supplies the
// meta-object code for the class's slots, which is how QtTest finds the test functions.
QTEST_MAIN(TestMenuTitle)
#include "tst_menutitle.moc"
