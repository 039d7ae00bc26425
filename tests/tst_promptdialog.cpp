// The message dialog: its kinds, pictures, buttons and return values.
#include "dialoganswerer.h"
#include "promptdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTranslator>
#include <QtTest>

namespace {

// The kind's picture is held in the style sheet of the child button named pushButton.
QString picture(PromptDialog &d)
{
    return d.findChild<QPushButton *>(QStringLiteral("pushButton"))->styleSheet();
}

const QString ErrorPicture = QStringLiteral("border-image: url(:/File/img/error1.png);");
const QString DevicesPicture = QStringLiteral("border-image: url(:/File/img/devices1.png);");

// The application's style with icons on the dialog buttons, as desktop
// platforms give them (the offscreen platform gives none); the style before
// it comes back when this goes.
struct ButtonIcons
{
    // Says every dialog button has an icon and leaves all other hints to the wrapped style.
    struct Style : QProxyStyle
    {
        using QProxyStyle::QProxyStyle;
        int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                      QStyleHintReturn *data) const override
        {
            if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
                return 1;
            return QProxyStyle::styleHint(hint, option, widget, data);
        }
    };
    // Declared before on, so it is set first and records the style in use before any swap.
    const QString before = QApplication::style()->objectName();
    const bool on;
    explicit ButtonIcons(bool on)
        : on(on)
    {
        if (on)
            QApplication::setStyle(new Style(QStyleFactory::create(before)));
    }
    ~ButtonIcons()
    {
        if (on)
            QApplication::setStyle(before);
    }
};

} // namespace

class TestPromptDialog : public QObject
{
    Q_OBJECT
private slots:
    void construction_data();
    void construction();
    void kinds_data();
    void kinds();
    void unknownKindChangesOnlyTexts();
    void buttonTextsFollowTheLanguage();
    void buttonsHoldTextAndIcon_data();
    void buttonsHoldTextAndIcon();
};

void TestPromptDialog::construction_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("picture");
    // Only the error kind sets a picture at construction; information and question leave the style
    // sheet empty.
    QTest::newRow("error") << 0 << ErrorPicture;
    QTest::newRow("information") << 1 << QString();
    QTest::newRow("question") << 2 << QString();
}

void TestPromptDialog::construction()
{
    QFETCH(int, kind);
    QFETCH(QString, picture);
    QWidget owner;
    PromptDialog d(QStringLiteral("标题"), QStringLiteral("错误文本"), kind, &owner);
    QCOMPARE(d.parentWidget(), &owner);
    QCOMPARE(d.windowTitle(), QStringLiteral("标题"));
    // Minimum and maximum both equal the size, so the dialog cannot be resized.
    QCOMPARE(d.size(), QSize(404, 123));
    QCOMPARE(d.minimumSize(), QSize(404, 123));
    QCOMPARE(d.maximumSize(), QSize(404, 123));
    QVERIFY(d.isModal());
    // The mask keeps the window type and the close and min/max hints. It must be a plain dialog
    // with a close button and no min/max buttons.
    QCOMPARE(d.windowFlags() & (Qt::WindowType_Mask | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint),
             Qt::Dialog | Qt::WindowCloseButtonHint);
    QCOMPARE(::picture(d), picture);

    auto *label = d.findChild<QLabel *>(QStringLiteral("label"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("错误文本"));
    QVERIFY(label->wordWrap());
    QCOMPARE(label->styleSheet(), QStringLiteral("color: rgb(2, 124, 255)"));
    // 11 points at the screen's logical resolution, given in pixels.
    const int pixels = int(QGuiApplication::primaryScreen()->logicalDotsPerInch() * 11 / 72);
    QCOMPARE(label->font().pixelSize(), pixels);
    QCOMPARE(label->font().family(), QStringLiteral("Microsoft YaHei"));
    // 50 is the Qt 5 value for normal weight.
    QCOMPARE(label->font().weight(), 50);
}

void TestPromptDialog::kinds_data()
{
    QTest::addColumn<int>("previousKind"); // -1: the first message on this dialog
    QTest::addColumn<int>("kind");
    // Either the text of the button to press or DialogAnswerer::Reject to close the dialog.
    QTest::addColumn<QString>("answer");
    // What exec() returns: 1 for OK, 0 for Cancel or close.
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("picture");
    const QStringList okOnly{"确定"};
    const QStringList okCancel{"取消", "确定"};
    // Error and information show only OK; question adds Cancel.
    QTest::newRow("error ok") << -1 << 0 << "确定" << 1 << okOnly << ErrorPicture;
    QTest::newRow("error closed") << -1 << 0 << DialogAnswerer::Reject << 0 << okOnly << ErrorPicture;
    QTest::newRow("information ok") << -1 << 1 << "确定" << 1 << okOnly << DevicesPicture;
    QTest::newRow("question ok") << -1 << 2 << "确定" << 1 << okCancel << ErrorPicture;
    QTest::newRow("question cancel") << -1 << 2 << "取消" << 0 << okCancel << ErrorPicture;
    QTest::newRow("question closed") << -1 << 2 << DialogAnswerer::Reject << 0 << okCancel << ErrorPicture;
    QTest::newRow("error after question") << 2 << 0 << "确定" << 1 << okOnly << ErrorPicture;
    QTest::newRow("information after question") << 2 << 1 << "确定" << 1 << okOnly << DevicesPicture;
    QTest::newRow("question after information") << 1 << 2 << "取消" << 0 << okCancel << ErrorPicture;
}

void TestPromptDialog::kinds()
{
    QFETCH(int, previousKind);
    QFETCH(int, kind);
    QFETCH(QString, answer);
    QFETCH(int, result);
    QFETCH(QStringList, buttons);
    QFETCH(QString, picture);

    QWidget owner;
    // Built as kind 1, so each row's kind comes in through setMessage.
    PromptDialog d(QStringLiteral("标题"), QStringLiteral("错误文本"), 1, &owner);
    DialogAnswerer answerer;
    // An earlier message runs first, so whatever its kind changed, such as the hidden Cancel or
    // the picture, has to be undone by the next one.
    if (previousKind >= 0) {
        d.setMessage(QStringLiteral("提示！"), QStringLiteral("连接断开"), previousKind);
        answerer.queue(DialogAnswerer::Accept);
        QCOMPARE(d.exec(), 1);
    }
    d.setMessage(QStringLiteral("错误！"), QStringLiteral("USB接口已断开！"), kind);
    QCOMPARE(::picture(d), picture);
    answerer.queue(answer);
    QCOMPARE(d.exec(), result);

    QVERIFY(!answerer.seen.isEmpty());
    // The last entry belongs to the second exec.
    const DialogAnswerer::Seen &seen = answerer.seen.last();
    QCOMPARE(seen.title, QStringLiteral("错误！"));
    QCOMPARE(seen.text, QStringLiteral("USB接口已断开！"));
    QStringList shown = seen.buttons;
    // The order of the buttons depends on the platform's layout, so both lists are sorted before
    // they are compared.
    shown.sort();
    QStringList want = buttons;
    want.sort();
    QCOMPARE(shown, want);
}

void TestPromptDialog::unknownKindChangesOnlyTexts()
{
    PromptDialog d(QStringLiteral("标题"), QStringLiteral("错误文本"), 1);
    d.setMessage(QStringLiteral("a"), QStringLiteral("b"), 2);
    // 7 is none of the kinds 0 to 2, so the title and text change but the picture and the shown
    // Cancel stay as kind 2 left them.
    d.setMessage(QStringLiteral("完成"), QStringLiteral("升级成功，请重新启动！"), 7);
    QCOMPARE(d.windowTitle(), QStringLiteral("完成"));
    QCOMPARE(d.findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("升级成功，请重新启动！"));
    QCOMPARE(::picture(d), ErrorPicture);
    auto *box = d.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QVERIFY(!box->button(QDialogButtonBox::Cancel)->isHidden());
}

void TestPromptDialog::buttonTextsFollowTheLanguage()
{
    PromptDialog d(QStringLiteral("标题"), QStringLiteral("错误文本"), 1);
    auto *box = d.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/translations/en.qm")));
    // The translator is in place only while setMessage runs, which shows that the texts are fixed
    // when the message is set.
    QCoreApplication::installTranslator(&english);
    d.setMessage(QStringLiteral("错误"), QStringLiteral("请连接到设备"), 2);
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(box->button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
    QCOMPARE(box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("CANCEL"));

    // The next message, after the switch back, carries the Chinese texts again.
    d.setMessage(QStringLiteral("错误"), QStringLiteral("请连接到设备"), 2);
    QCOMPARE(box->button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    QCOMPARE(box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
}

void TestPromptDialog::buttonsHoldTextAndIcon_data()
{
    QTest::addColumn<QString>("catalogue"); // empty: the Chinese source texts
    QTest::addColumn<bool>("icons");
    QTest::addColumn<QStringList>("texts");
    const QString english = QStringLiteral(":/translations/en.qm");
    const QStringList chinese{"确定", "取消"};
    QTest::newRow("Chinese") << QString() << false << chinese;
    QTest::newRow("Chinese, icons") << QString() << true << chinese;
    QTest::newRow("English") << english << false << QStringList{"OK", "CANCEL"};
    QTest::newRow("English, icons") << english << true << QStringList{"OK", "CANCEL"};
}

// The factory-reset question as shown: every button is at least as wide as
// its text (in the button's own font) and icon need, inside the grey box.
void TestPromptDialog::buttonsHoldTextAndIcon()
{
    QFETCH(QString, catalogue);
    QFETCH(bool, icons);
    QFETCH(QStringList, texts);

    // Declared before the dialog, so the dialog is destroyed first and the old style returns
    // afterwards.
    ButtonIcons style(icons);
    PromptDialog d(QStringLiteral("标题"), QStringLiteral("错误文本"), 1);
    // The language is switched before the message, as in the program (the
    // button box puts Qt's own texts back on every language change), and
    // stays until the end.
    QTranslator translator;
    if (!catalogue.isEmpty()) {
        QVERIFY(translator.load(catalogue));
        QCoreApplication::installTranslator(&translator);
        // Delivers the posted language-change events now, so the box resets its texts before
        // setMessage writes them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }
    // QLabel::tr looks the texts up in the installed catalogue, as the program does.
    d.setMessage(QLabel::tr("恢复出厂设置！"), QLabel::tr("是否恢复出厂设置？"), 2);
    d.show();
    // Waits until the dialog is shown, so the buttons have their final size and place.
    QVERIFY(QTest::qWaitForWindowExposed(&d));

    auto *box = d.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    const QRect grey = d.findChild<QWidget *>(QStringLiteral("verticalWidget"))->geometry();
    QStringList shown;
    for (QAbstractButton *button : box->buttons()) {
        auto *b = static_cast<QPushButton *>(button);
        // Hidden buttons in the box take no space, so they are skipped.
        if (!b->isVisible())
            continue;
        shown << b->text();
        QCOMPARE(b->icon().isNull(), !icons);
        // As the style lays out a button's label: the icon, 4 px, the text,
        // centred in the button's contents.
        int need = QFontMetrics(b->font()).horizontalAdvance(b->text());
        if (!b->icon().isNull())
            need += b->iconSize().width() + 4;
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        option.icon = b->icon();
        option.iconSize = b->iconSize();
        // An auto-default button can have a different contents rectangle in some styles, so the
        // option must carry this flag.
        if (b->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        const int room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b).width();
        QVERIFY2(room >= need, qPrintable(QStringLiteral("%1: %2 px for %3 px").arg(b->text()).arg(room).arg(need)));
        // The button's rectangle in the dialog's coordinates.
        const QRect at(b->mapTo(&d, QPoint(0, 0)), b->size());
        QVERIFY2(grey.contains(at), qPrintable(b->text()));
    }
    shown.sort();
    texts.sort();
    QCOMPARE(shown, texts);
}

QTEST_MAIN(TestPromptDialog)
#include "tst_promptdialog.moc"
