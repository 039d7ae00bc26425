#include "promptdialog.h"
#include "ui_promptdialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {
const char *const ErrorPicture = "border-image: url(:/File/img/error1.png);";
const char *const DevicesPicture = "border-image: url(:/File/img/devices1.png);";
PromptDialog::Answerer installedAnswerer;
} // namespace

PromptDialog::PromptDialog(QString title, QString text, int kind, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::PromptDialog)
{
    ui->setupUi(this);
    setFixedSize(404, 123);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    ui->label->setWordWrap(true);
    setWindowTitle(title);
    ui->label->setText(text);
    if (kind == 0)
        ui->pushButton->setStyleSheet(QString::fromLatin1(ErrorPicture));
    ui->label->setStyleSheet(QStringLiteral("color: rgb(2, 124, 255)"));

    // The message is 11 points tall at the screen's logical resolution,
    // whatever the point size the font was created with.
    int pointSize = 11;
    qreal dpi = 96;
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        pointSize = screen->availableGeometry().width() / 174;
        dpi = screen->logicalDotsPerInch();
    }
    QFont font(QStringLiteral("Microsoft YaHei"), qMax(1, pointSize), 50, false);
    font.setPixelSize(int(dpi * 11 / 72));
    ui->label->setFont(font);

    setModal(true);
}

PromptDialog::~PromptDialog()
{
    delete ui;
}

int PromptDialog::exec()
{
    if (installedAnswerer)
        return installedAnswerer(*this);
    return QDialog::exec();
}

void PromptDialog::setAnswerer(Answerer answerer)
{
    installedAnswerer = std::move(answerer);
}

void PromptDialog::setMessage(QString title, QString text, int kind)
{
    setWindowTitle(title);
    ui->label->setText(text);
    QPushButton *ok = ui->buttonBox->button(QDialogButtonBox::Ok);
    QPushButton *cancel = ui->buttonBox->button(QDialogButtonBox::Cancel);
    switch (kind) {
    case 0:
        cancel->hide();
        ok->setText(QLabel::tr("确定"));
        ui->pushButton->setStyleSheet(QString::fromLatin1(ErrorPicture));
        break;
    case 1:
        cancel->hide();
        ok->setText(QLabel::tr("确定"));
        ui->pushButton->setStyleSheet(QString::fromLatin1(DevicesPicture));
        break;
    case 2:
        cancel->show();
        cancel->setText(QLabel::tr("取消"));
        ok->setText(QLabel::tr("确定"));
        ui->pushButton->setStyleSheet(QString::fromLatin1(ErrorPicture));
        break;
    default:
        break;
    }

    // The form's button box is narrower than its buttons need in some
    // languages (the English "CANCEL" with its icon): it grows to the left,
    // keeping its right edge; the buttons stay at its right end.
    QRect box = ui->buttonBox->geometry();
    box.setLeft(box.right() + 1 - qMax(box.width(), ui->buttonBox->sizeHint().width()));
    ui->buttonBox->setGeometry(box);
}
