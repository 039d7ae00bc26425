// The message dialog: its kinds, pictures, buttons and return values.
#include "dialoganswerer.h"
#include "promptdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTranslator>
#include <QtTest>

namespace {

QString picture(PromptDialog &d)
{
    return d.findChild<QPushButton *>(QStringLiteral("pushButton"))->styleSheet();
}

const QString ErrorPicture = QStringLiteral("border-image: url(:/File/img/error1.png);");
const QString DevicesPicture = QStringLiteral("border-image: url(:/File/img/devices1.png);");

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
};

void TestPromptDialog::construction_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("picture");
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
    QCOMPARE(d.size(), QSize(404, 123));
    QCOMPARE(d.minimumSize(), QSize(404, 123));
    QCOMPARE(d.maximumSize(), QSize(404, 123));
    QVERIFY(d.isModal());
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
    QCOMPARE(label->font().weight(), 50);
}

void TestPromptDialog::kinds_data()
{
    QTest::addColumn<int>("previousKind"); // -1: the first message on this dialog
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("picture");
    const QStringList okOnly{"确定"};
    const QStringList okCancel{"取消", "确定"};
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
    PromptDialog d(QStringLiteral("标题"), QStringLiteral("错误文本"), 1, &owner);
    DialogAnswerer answerer;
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
    const DialogAnswerer::Seen &seen = answerer.seen.last();
    QCOMPARE(seen.title, QStringLiteral("错误！"));
    QCOMPARE(seen.text, QStringLiteral("USB接口已断开！"));
    QStringList shown = seen.buttons;
    shown.sort();
    QStringList want = buttons;
    want.sort();
    QCOMPARE(shown, want);
}

void TestPromptDialog::unknownKindChangesOnlyTexts()
{
    PromptDialog d(QStringLiteral("标题"), QStringLiteral("错误文本"), 1);
    d.setMessage(QStringLiteral("a"), QStringLiteral("b"), 2);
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

QTEST_MAIN(TestPromptDialog)
#include "tst_promptdialog.moc"
