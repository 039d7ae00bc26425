// The pictures and the two translation catalogues compiled into the program,
// and the English interface: no Chinese text left in any window, dialog or
// menu.
#include "alldata.h"
#include "communicationthread.h"
#include "mainwindow.h"
#include "menutitle.h"
#include "modelreset.h"
#include "view_eqstaus.h"
#include "windowlink.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QResource>
#include <QSet>
#include <QToolButton>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// One message of a .ts catalogue as readTs flattens it, with the name of the context that encloses
// it carried along so that the same source can be told apart in different contexts.
struct TsEntry
{
    QString context;
    QString source;
    QString translation;
    // Stays true unless the translation element carries a non-empty type attribute.
    bool finished = true;
};

// Reads a catalogue from the source tree, not from the resources, so tests can compare the
// compiled .qm files against it. An entry is appended only when its translation element is
// reached, so a message without one is not listed. If the file cannot be opened, or the XML is
// malformed anywhere, the result is an empty list, and callers that check for a non-empty list
// catch both cases.
QList<TsEntry> readTs(const QString &name)
{
    QList<TsEntry> entries;
    QFile file(QStringLiteral(VELMOR_SOURCE_DIR "/resources/translations/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    QXmlStreamReader xml(&file);
    QString context;
    TsEntry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // The latest name element becomes the context of each message that follows it, until the
        // next name element.
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Starting a fresh entry keeps the source or flag of the previous message from leaking
            // into this one.
            entry = TsEntry();
            entry.context = context;
        } else if (xml.name() == QLatin1String("source")) {
            entry.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // The attribute is read before readElementText, because that call moves the reader to
            // the end element, where the start element's attributes are no longer available.
            entry.finished = xml.attributes().value(QLatin1String("type")).isEmpty();
            entry.translation = xml.readElementText();
            entries.append(entry);
        }
    }
    // A parse error throws away everything read so far rather than returning a partial catalogue.
    return xml.hasError() ? QList<TsEntry>() : entries;
}

// Works on UCS-4 code points, so a Han character outside the basic plane counts once instead of as
// two surrogates. Full-width punctuation such as the colon in "GateSW：" is not in the Han script,
// so it does not count as Chinese.
bool hasChinese(const QString &text)
{
    for (uint c : text.toUcs4())
        if (QChar::script(c) == QChar::Script_Han)
            return true;
    return false;
}

// Every text a user can see, gathered where the program shows it: the shown
// widgets of a window or dialog (their texts, tool tips, window titles, combo
// items, item views with their headers) and the menus their buttons open.
class TextSweep
{
public:
    // The root is prepended because findChildren returns only descendants. Hidden widgets are
    // skipped, including those under a hidden parent, so only what the user can see is collected.
    // The location recorded is the widget's class name followed by its object name.
    void widget(QWidget *root)
    {
        QList<QWidget *> widgets = root->findChildren<QWidget *>();
        widgets.prepend(root);
        for (QWidget *w : widgets) {
            if (!w->isVisible())
                continue;
            const QString where =
                QStringLiteral("%1 %2").arg(QLatin1String(w->metaObject()->className()), w->objectName());
            // Only top-level windows and dialogs show a title, so the title of any other widget is
            // ignored.
            if (w->isWindow())
                text(where, w->windowTitle());
            text(where, w->toolTip());
            text(where, w->statusTip());
            text(where, w->whatsThis());
            if (auto *label = qobject_cast<QLabel *>(w))
                text(where, label->text());
            if (auto *button = qobject_cast<QAbstractButton *>(w))
                text(where, button->text());
            // A tool button's menu is swept even while it is closed, since the user can open it at
            // any time.
            if (auto *tool = qobject_cast<QToolButton *>(w))
                menu(tool->menu(), where);
            if (auto *edit = qobject_cast<QLineEdit *>(w)) {
                text(where, edit->text());
                text(where, edit->placeholderText());
            }
            if (auto *combo = qobject_cast<QComboBox *>(w)) {
                for (int i = 0; i < combo->count(); ++i) {
                    text(where, combo->itemText(i));
                    text(where, combo->itemData(i, Qt::ToolTipRole).toString());
                }
            }
            if (auto *group = qobject_cast<QGroupBox *>(w))
                text(where, group->title());
            // The whole model behind a table, list or tree is read, including its headers.
            if (auto *view = qobject_cast<QAbstractItemView *>(w))
                model(view->model(), where);
            // Actions attached directly to the widget are swept in the same way as menu entries.
            for (QAction *action : w->actions())
                this->action(action, where);
        }
    }

    // A null menu is allowed, because most tool buttons and actions have none. Entries are
    // recorded under the owner's location with " menu" appended.
    void menu(QMenu *menu, const QString &where)
    {
        if (!menu)
            return;
        text(where, menu->title());
        for (QAction *a : menu->actions())
            action(a, where + QStringLiteral(" menu"));
    }

    // Empty texts are ignored. Every other text goes into seen, and a text that holds any Han
    // character is also stored with its location, so a failure shows where it was found.
    void text(const QString &where, const QString &text)
    {
        if (text.isEmpty())
            return;
        seen.insert(text);
        if (hasChinese(text))
            chinese.insert(where + QStringLiteral(": ") + text);
    }

    // Checked at the end of the sweep to prove that each part of the interface was actually
    // reached.
    QSet<QString> seen;
    QSet<QString> chinese; // "where: text"

private:
    // Separators and hidden actions are skipped. A submenu is swept through menu(), which calls
    // back here for each of its entries, so nested menus are covered to any depth.
    void action(QAction *a, const QString &where)
    {
        if (a->isSeparator() || !a->isVisible())
            return;
        text(where, a->text());
        text(where, a->toolTip());
        menu(a->menu(), where);
    }

    // Only top-level rows under the root index are visited. Each row contributes its vertical
    // header, and each cell contributes its display text and tool tip. The horizontal headers are
    // collected once, after all the rows.
    void model(QAbstractItemModel *m, const QString &where)
    {
        if (!m)
            return;
        for (int row = 0; row < m->rowCount(); ++row) {
            text(where, m->headerData(row, Qt::Vertical).toString());
            for (int col = 0; col < m->columnCount(); ++col) {
                const QModelIndex i = m->index(row, col);
                text(where, m->data(i).toString());
                text(where, m->data(i, Qt::ToolTipRole).toString());
            }
        }
        for (int col = 0; col < m->columnCount(); ++col)
            text(where, m->headerData(col, Qt::Horizontal).toString());
    }
};

// Depth-first search in the order the entries appear, returning the first entry whose text matches
// exactly, including entries in submenus. Returns nullptr when nothing matches.
QAction *actionNamed(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu())
            if (QAction *inner = actionNamed(a->menu(), text))
                return inner;
    }
    return nullptr;
}

// The entries of a menu and of its submenus that call something.
QList<QAction *> commands(QMenu *menu)
{
    // A submenu entry is replaced by the entries inside it, and separators are dropped. Hidden
    // entries are kept, unlike in TextSweep.
    QList<QAction *> out;
    for (QAction *a : menu->actions()) {
        if (a->menu())
            out += commands(a->menu());
        else if (!a->isSeparator())
            out << a;
    }
    return out;
}

} // namespace

class TestResources : public QObject
{
    Q_OBJECT
private slots:
    // Keeps the application from quitting while windows and dialogs are closed during the tests.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    // Stops the shared communication thread once, after every test function has run.
    void cleanupTestCase() { communication::CommunicationThread::shutdown(); }

    void pictures_data();
    void pictures();
    void onlyShownPicturesAreCarried();
    void storedUncompressed();

    void catalogueSources();
    void compiledCataloguesMatchSources_data();
    void compiledCataloguesMatchSources();
    void translatesInContext_data();
    void translatesInContext();
    void textsWithoutEntry_data();
    void textsWithoutEntry();
    void englishShowsNoChinese();
};

// Each image is listed with its exact pixel size, so a resized or replaced picture fails the test.
void TestResources::pictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    const QSize s20(20, 20), s30(30, 30), s41(41, 41);
    QTest::newRow("car") << "CAR.png" << QSize(572, 1280);
    QTest::newRow("speaker") << "sound.png" << s30;
    QTest::newRow("speaker selected") << "sound_fous.png" << s30;
    QTest::newRow("mute sounding") << "mute1.png" << s30;
    QTest::newRow("mute muted") << "mute2.png" << s30;
    QTest::newRow("phase inverted") << "phase1.png" << s30;
    QTest::newRow("phase normal") << "phase2.png" << s30;
    QTest::newRow("pass ticked") << "select.png" << s20;
    QTest::newRow("pass unticked") << "unselect.png" << s20;
    QTest::newRow("route ticked") << "Route_Select.png" << s41;
    QTest::newRow("route unticked") << "Route_Unselect.png" << s41;
    QTest::newRow("route hover") << "Route_Hover.png" << s41;
    QTest::newRow("min") << "Min.png" << s20;
    QTest::newRow("min hover") << "Min_hover.png" << s20;
    QTest::newRow("max") << "Max.png" << s20;
    QTest::newRow("max hover") << "Max_hover.png" << s20;
    QTest::newRow("close") << "close.png" << s20;
    QTest::newRow("close hover") << "close_hover.png" << s20;
    QTest::newRow("logo") << "logo.ico" << s20;
    QTest::newRow("error") << "error1.png" << s41;
    QTest::newRow("devices") << "devices1.png" << s41;
    QTest::newRow("file") << "file.png" << QSize(25, 25);
}

void TestResources::pictures()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    // Loaded through the resource path, so the test checks the copy compiled into the program, not
    // the file on disk.
    const QImage image(QStringLiteral(":/File/img/") + path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), size);
    // Every picture except CAR.png must carry an alpha channel.
    QVERIFY(image.hasAlphaChannel() || path == QLatin1String("CAR.png"));
}

void TestResources::onlyShownPicturesAreCarried()
{
    // Every picture something shows, and none of the unused ones.
    QStringList expected;
    expected << "CAR.png"
             << "sound.png"
             << "sound_fous.png"
             << "mute1.png"
             << "mute2.png"
             << "phase1.png"
             << "phase2.png"
             << "select.png"
             << "unselect.png"
             << "Route_Select.png"
             << "Route_Unselect.png"
             << "Route_Hover.png"
             << "Min.png"
             << "Min_hover.png"
             << "Max.png"
             << "Max_hover.png"
             << "close.png"
             << "close_hover.png"
             << "logo.ico"
             << "error1.png"
             << "devices1.png"
             << "file.png";
    // Both lists are sorted before comparing, so order does not matter. Any missing or extra file
    // in the resource folder fails the comparison.
    QStringList carried = QDir(QStringLiteral(":/File/img")).entryList(QDir::Files);
    carried.sort();
    expected.sort();
    QCOMPARE(carried, expected);
}

void TestResources::storedUncompressed()
{
    int files = 0;
    // Both resource trees are walked recursively. Each file must be a valid resource, stored with
    // no compression.
    for (const char *root : {":/File/img", ":/translations"}) {
        QDirIterator it(QLatin1String(root), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QResource resource(it.next());
            QVERIFY2(resource.isValid(), qPrintable(resource.fileName()));
            QVERIFY2(resource.compressionAlgorithm() == QResource::NoCompression, qPrintable(resource.fileName()));
            ++files;
        }
    }
    // Requiring at least three files keeps the test from passing without checking anything when a
    // root is empty or missing.
    QVERIFY(files > 2);
}

void TestResources::catalogueSources()
{
    // The two catalogues must list the same messages in the same order, with the same context and
    // source at each position. Every message must be finished in both, and every English
    // translation must be non-empty.
    const QList<TsEntry> en = readTs(QStringLiteral("en.ts"));
    const QList<TsEntry> ch = readTs(QStringLiteral("ch.ts"));
    QVERIFY(!en.isEmpty());
    QCOMPARE(ch.size(), en.size());

    QSet<QString> keys;
    for (int i = 0; i < en.size(); ++i) {
        QCOMPARE(ch[i].context, en[i].context);
        QCOMPARE(ch[i].source, en[i].source);
        QVERIFY2(en[i].finished && ch[i].finished, qPrintable(en[i].source));
        QVERIFY2(!en[i].translation.isEmpty(), qPrintable(en[i].source));
        // The key joins context and source with '|', so the same source may appear once per
        // context but never twice in one context.
        const QString key = en[i].context + QLatin1Char('|') + en[i].source;
        QVERIFY2(!keys.contains(key), qPrintable(key));
        keys.insert(key);
    }

    // The Chinese catalogue keeps every source except its four own wordings.
    const QMap<QString, QString> adjusted{{"数据保存完成!", "数据保存完成！"},
                                          {"请先断开连接", "请先断开连接！"},
                                          {"请连接到USB之后重试！", "请连接到USB之后重试!"},
                                          {"请连接到设备", "请先连接到设备"}};
    // A Chinese entry whose translation differs from its source must be in the QLabel context and
    // match the map. Requiring the count to equal the map's size means no other entry may differ.
    int changed = 0;
    for (const TsEntry &e : ch) {
        if (e.translation == e.source)
            continue;
        ++changed;
        QCOMPARE(e.context, QStringLiteral("QLabel"));
        QCOMPARE(e.translation, adjusted.value(e.source));
    }
    QCOMPARE(changed, adjusted.size());
}

void TestResources::compiledCataloguesMatchSources_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("ch") << "ch";
    QTest::newRow("en") << "en";
}

// For each catalogue, the compiled .qm in the resources must return, for every context and source
// in the .ts file, exactly the translation written there.
void TestResources::compiledCataloguesMatchSources()
{
    QFETCH(QString, name);
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/translations/%1.qm").arg(name)));
    const QList<TsEntry> entries = readTs(name + QStringLiteral(".ts"));
    QVERIFY(!entries.isEmpty());
    for (const TsEntry &e : entries)
        QCOMPARE(translator.translate(e.context.toUtf8(), e.source.toUtf8()), e.translation);
}

// Each row gives a catalogue, a context, a source and the expected result. The same source can
// translate differently in different contexts: in the English catalogue the right subwoofer source
// gives "R Subwoofer" in QLabel but "R SW" in View_Channel. The "no English form" row expects the
// source back unchanged.
void TestResources::translatesInContext_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    QTest::newRow("en code sub") << "en"
                                 << "QLabel"
                                 << "右超低 CH8"
                                 << "R Subwoofer";
    QTest::newRow("en form sub") << "en"
                                 << "View_Channel"
                                 << "右超低 CH8"
                                 << "R SW";
    QTest::newRow("en code L sub") << "en"
                                   << "QLabel"
                                   << "左超低 CH7"
                                   << "L Subwoofer";
    QTest::newRow("en form L sub") << "en"
                                   << "View_Channel"
                                   << "左超低 CH7"
                                   << "L SW";
    QTest::newRow("en exit question") << "en"
                                      << "QLabel"
                                      << "\n你确定要退出系统？\n"
                                      << "\nWhether to close this software?\n";
    QTest::newRow("en not connected") << "en"
                                      << "QLabel"
                                      << "请连接到设备"
                                      << "Please connect to the device first";
    QTest::newRow("en two blanks") << "en"
                                   << "QLabel"
                                   << "前左中低频 CH5"
                                   << "FL  Midbass";
    QTest::newRow("en mode placeholder") << "en"
                                         << "QLabel"
                                         << "模式%1"
                                         << "Mode%1";
    QTest::newRow("en ok") << "en"
                           << "QLabel"
                           << "确定"
                           << "OK";
    QTest::newRow("en cancel") << "en"
                               << "QLabel"
                               << "取消"
                               << "CANCEL";
    QTest::newRow("en full-width colon") << "en"
                                         << "View_Gate"
                                         << "噪声门开关："
                                         << "GateSW：";
    QTest::newRow("en pair label") << "en"
                                   << "QLabel"
                                   << "CH1,CH2联调："
                                   << "CH1,CH2 Link：";
    QTest::newRow("en front link") << "en"
                                   << "View_Channel"
                                   << "整车联调："
                                   << "Front Link:";
    QTest::newRow("en title bar form") << "en"
                                       << "MenuTitle"
                                       << "连接"
                                       << "connect";
    QTest::newRow("en high-pass form") << "en"
                                       << "View_LCut"
                                       << "高通滤波器"
                                       << "HPF";
    QTest::newRow("en firmware form") << "en"
                                      << "Upgrade"
                                      << "开始升级"
                                      << "Start";
    QTest::newRow("en firmware image empty") << "en"
                                             << "QLabel"
                                             << "升级文件为空或无法读取"
                                             << "The upgrade file is empty or cannot be read";
    QTest::newRow("en firmware image too large") << "en"
                                                 << "QLabel"
                                                 << "升级文件超过256KB"
                                                 << "The upgrade file is larger than 256 KB";
    QTest::newRow("en no English form") << "en"
                                        << "QLabel"
                                        << "请检查当前设备是否配套！"
                                        << "请检查当前设备是否配套！";
    QTest::newRow("ch saved") << "ch"
                              << "QLabel"
                              << "数据保存完成!"
                              << "数据保存完成！";
    QTest::newRow("ch disconnect first") << "ch"
                                         << "QLabel"
                                         << "请先断开连接"
                                         << "请先断开连接！";
    QTest::newRow("ch usb retry") << "ch"
                                  << "QLabel"
                                  << "请连接到USB之后重试！"
                                  << "请连接到USB之后重试!";
    QTest::newRow("ch connect first") << "ch"
                                      << "QLabel"
                                      << "请连接到设备"
                                      << "请先连接到设备";
    QTest::newRow("ch code unchanged") << "ch"
                                       << "QLabel"
                                       << "右超低 CH8"
                                       << "右超低 CH8";
    QTest::newRow("ch form unchanged") << "ch"
                                       << "View_Channel"
                                       << "右超低 CH8"
                                       << "右超低 CH8";
    QTest::newRow("ch form gain") << "ch"
                                  << "View_GQF"
                                  << "增益(dB)："
                                  << "增益(dB)：";
}

void TestResources::translatesInContext()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QTranslator translator;
    // Goes through the installed translator and QCoreApplication::translate, the same path the
    // program uses, rather than asking the translator directly.
    QVERIFY(translator.load(QStringLiteral(":/translations/%1.qm").arg(catalogue)));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    const QString got = QCoreApplication::translate(context.toUtf8(), source.toUtf8());
    // Removed before the comparison, because a failing QCOMPARE returns at once and would
    // otherwise leave the translator installed for later rows.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(got, expected);
}

// Texts that neither catalogue may hold. QTranslator::translate returns a null string when it has
// no entry for a context and source.
void TestResources::textsWithoutEntry_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::newRow("window title") << "QLabel"
                                  << "VEL_MOR_V2.6";
    QTest::newRow("usb") << "QLabel"
                         << "USB";
    QTest::newRow("wifi") << "QLabel"
                          << "WIFI";
    QTest::newRow("delay form item") << "MainWindow"
                                     << "参数延迟";
    QTest::newRow("graphic form item") << "MainWindow"
                                       << "图示延迟";
    QTest::newRow("firmware form label") << "Upgrade"
                                         << "升级文件：";
    QTest::newRow("firmware filter") << "Upgrade"
                                     << "updata(*.bin)";
    QTest::newRow("mode file filter") << "MenuTitle"
                                      << "Kelvo Files(*.kv)";
    QTest::newRow("device file filter") << "MenuTitle"
                                        << "Kelvo Files(*.allkv)";
    QTest::newRow("form title") << "PromptDialog"
                                << "Dialog";
    QTest::newRow("code text in a form context") << "MenuTitle"
                                                 << "断开";
}

void TestResources::textsWithoutEntry()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    // Both catalogues are loaded in turn, and each must lack the entry.
    for (const char *name : {"ch", "en"}) {
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/translations/%1.qm").arg(QLatin1String(name))));
        QVERIFY2(translator.translate(context.toUtf8(), source.toUtf8()).isNull(), name);
    }
}

// The whole program in English, as a user would use it: every window, dialog,
// menu and message, connected and not, in both crossover and both EQ modes.
// Nothing is exempt: the texts no catalogue translates hold no Chinese once
// shown (the window title, the transport names, numbers and units), and the
// form texts without an entry are replaced before anything is shown.
void TestResources::englishShowsNoChinese()
{
    // Starts from a reset model and loads the Chinese catalogue first, so the English texts can
    // only appear through the language change made in the menu.
    resetModel();
    TextSweep sweep;
    WindowLink link;
    MainWindow &w = link.window;
    // Each dialog passed to the answerer's inspect hook is swept while it is still up.
    link.answerer.inspect = [&](QDialog *dialog) { sweep.widget(dialog); };
    QTranslator translator;
    QCoreApplication::installTranslator(&translator);
    QVERIFY(translator.load(QStringLiteral(":/translations/ch.qm")));
    w.setTranslator(&translator, 0);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *title = w.findChild<MenuTitle *>();
    QToolButton *connectTool = connectButton(w);
    // The menus exist from the first language change on.
    auto *settingButton = title->findChild<QToolButton *>("toolButton_setting");
    QTRY_VERIFY(settingButton->menu());

    // English chosen in the menu, as the user does.
    QMenu *settings = settingButton->menu();
    // Looked up by its Chinese text, because at this point the interface is still in Chinese.
    QAction *english = actionNamed(settings, QStringLiteral("英文"));
    QVERIFY(english);
    english->trigger();
    // Waits until the connect button reads "connect", which shows that the language change has
    // reached the title bar.
    QTRY_COMPARE(connectTool->text(), QStringLiteral("connect"));
    // Runs pending deferred deletions, so widgets replaced by the language change and scheduled
    // with deleteLater are not still found and swept.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    sweep.widget(&w);

    // Every request of the title bar while no processor is connected, and the
    // dialogs it opens (all but the language entries). Each entry is looked up
    // afresh: a language change rebuilds the menus.
    auto *sceneButton = title->findChild<QToolButton *>("toolButton_scene");
    for (QToolButton *button : {sceneButton, settingButton}) {
        for (int i = 0; i < commands(button->menu()).size(); ++i) {
            QAction *a = commands(button->menu()).at(i);
            // The language entries are matched by their English texts and skipped, because
            // triggering one would change the language again.
            if (a->text() != QLatin1String("Chinese") && a->text() != QLatin1String("English"))
                a->trigger();
        }
    }
    for (const char *name : {"toolButton_Route", "toolButton_Reset"})
        title->findChild<QToolButton *>(name)->click();

    // The engine's reports and the processor's messages.
    communication::CommunicationThread *engine = communication::CommunicationThread::getInstance();
    // Emitted directly on the engine's signals, so the window's handlers run for these statuses
    // and replies without a real link.
    for (int status : {-2, -3, -4})
        emit engine->CommunicationCheckout(status);
    for (const char *reply : {"00", "FB", "FD"})
        emit engine->ReadyRead(QByteArray::fromHex(reply));

    // Connected: the busy texts, the title bar's requests and their answers.
    const int before = link.answerer.seen.size();
    pressConnect(w, WindowLink::Wifi);
    sweep.widget(&w);
    QVERIFY(link.answerer.waitForCount(before + 1, 30000));
    QVERIFY(communication::CommunicationThread::deviceConnected);
    sweep.widget(&w);
    // Each name must appear exactly twice among the scene menu's commands. k = 0 triggers the
    // first entry (recall) and k = 1 the second (store). The list is rebuilt each pass, in case
    // triggering an entry rebuilt the menu.
    for (const QString &entry : {QStringLiteral("Mode2"), QStringLiteral("Mode3")}) {
        // Recall, then store.
        for (int k = 0; k < 2; ++k) {
            QList<QAction *> modes;
            for (QAction *a : commands(sceneButton->menu()))
                if (a->text() == entry)
                    modes << a;
            QCOMPARE(modes.size(), 2);
            const int shown = link.answerer.seen.size();
            modes[k]->trigger();
            sweep.widget(&w);
            QVERIFY(link.answerer.waitForCount(shown + 1, 30000));
        }
    }
    {
        const int shown = link.answerer.seen.size();
        title->findChild<QToolButton *>("toolButton_Reset")->click();
        sweep.widget(&w);
        // A reset while connected is expected to bring up two dialogs, not one.
        QVERIFY(link.answerer.waitForCount(shown + 2, 30000));
    }
    title->findChild<QToolButton *>("toolButton_connectType")->menu()->actions().value(1)->trigger();

    // The other crossover and EQ modes show other texts.
    auto *modeBar = w.findChild<View_EQStaus *>();
    // Switching the crossover mode and then the EQ mode, with a sweep after each, covers texts
    // that only the other modes show.
    modeBar->findChild<QToolButton *>("toolButton_FreqMode")->click();
    sweep.widget(&w);
    modeBar->findChild<QToolButton *>("toolButton_EqMode")->click();
    sweep.widget(&w);

    // Disconnected again, and the exit question.
    {
        const int shown = link.answerer.seen.size();
        // The connect button is clicked while connected, and the test waits for one more dialog.
        connectTool->click();
        sweep.widget(&w);
        QVERIFY(link.answerer.waitForCount(shown + 1, 30000));
    }
    // "CANCEL" is queued as the answer to the exit question, so close() returns false and the
    // window stays open.
    link.answerer.queue(QStringLiteral("CANCEL"));
    QVERIFY(!w.close());
    QCoreApplication::removeTranslator(&translator);

    // Sorted so the failure message lists every offending place in a stable order.
    QStringList found = sweep.chinese.values();
    found.sort();
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));

    // Each part was swept: a form, code texts, a menu, the dialogs, a message.
    for (const char *english :
         {"HPF", "Front Link:", "Mode1", "Whole machine import", "InPut", "GateSW：", "Start",
          "Please connect to the device first", "Updata finish", "\nWhether to close this software?\n"})
        QVERIFY2(sweep.seen.contains(QString::fromUtf8(english)), english);
}

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
