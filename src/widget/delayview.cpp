#include "delayview.h"

#include "alldata.h"
#include "communicationthread.h"
#include "logging.h"
#include "mylineedit.h"
#include "numberentry.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace {

// Shown at 0.02085 ms per step, typed back at 0.02083 ms per step.
constexpr double ShownMsPerStep = 0.02085;
constexpr double TypedMsPerStep = 0.02083;
constexpr int CmPerMs = 34;
constexpr double InchPerMs = 13.4;

const QColor ListenerColour(0, 183, 238);

// The largest value a unit shows or takes, and its text.
bool unitCap(int unit, double *cap, QString *capText)
{
    switch (unit) {
    case 0:
        *cap = 20.0;
        *capText = QStringLiteral("20.000");
        return true;
    case 1:
        *cap = 680.0;
        *capText = QStringLiteral("680.000");
        return true;
    case 2:
        *cap = 268.0;
        *capText = QStringLiteral("268.000");
        return true;
    default:
        return false;
    }
}

} // namespace

DelayView::DelayView(QWidget *parent)
    : QWidget(parent)
{
    // As many decimals as the texts show.
    QDoubleValidator *validator = makeDoubleValidator(-99999, 99999, 3, this);
    const QFont font(QStringLiteral("Norasi"), 9, 63, false);
    for (int i = 0; i < 8; ++i) {
        MyLineEdit *edit = new MyLineEdit(this);
        delayEdits[i] = edit;
        edit->setFixedSize(75, 20);
        edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        edit->setFont(font);
        edit->setValidator(validator);
        keepInEffect(edit, this, [this, i] { return delayText(AllData::ChOUT[i].Delay); });
        edit->setStyleSheet(QStringLiteral("QLineEdit{border:0px solid rgb(50, 56, 63); background-color: rgba(50, "
                                           "55, 63,0);color:rgb(220,220,220)}"));
        connect(edit, &QLineEdit::editingFinished, this, [this, i] { EditFinish(i); });
        connect(edit, &MyLineEdit::Iswheel, this, [this, i](int d) { EditWheel(d, i); });
    }
    // Stored directly: the entries stay enabled until setEditMode.
    editMode = 1;
    delayUnit = 0;
    updateTexts();

    speakerPixmap = QPixmap(QStringLiteral(":/File/img/sound.png"));
    speakerPixmapSelected = QPixmap(QStringLiteral(":/File/img/sound_fous.png"));
    speakerPoints.clear();
    dragging = false;
    selectedSpeaker = 0;
    setAttribute(Qt::WA_Hover);

    connect(this, SIGNAL(CommunicationWrite(QByteArray, QByteArray)), communication::CommunicationThread::getInstance(),
            SLOT(WriteData(QByteArray, QByteArray)));
}

void DelayView::setEditMode(int mode)
{
    editMode = mode;
    if (mode == 0 || mode == 1) {
        for (MyLineEdit *edit : delayEdits)
            edit->setEnabled(mode == 0);
    }
    update();
}

void DelayView::setUnit(int unit)
{
    delayUnit = unit;
    updateTexts();
}

void DelayView::updateTexts()
{
    editsEnabled = false;
    for (int ch = 0; ch < 8; ++ch)
        delayEdits[ch]->setText(delayText(AllData::ChOUT[ch].Delay));
    editsEnabled = true;
}

void DelayView::centerListener()
{
    listenerX = width() / 2;
    listenerY = pictureHeight / 2;
    update();
}

void DelayView::listenerFromDelays()
{
    const float total = float(TotalLength);
    double r[3];
    for (int ch = 0; ch < 3; ++ch)
        r[ch] = (MaxSteps - AllData::ChOUT[ch].Delay) / double(MaxSteps) * total;
    const QPoint p1 = speakerPoints.value(0);
    const QPoint p2 = speakerPoints.value(1);
    const QPoint p3 = speakerPoints.value(2);
    const double x1 = p1.x(), y1 = p1.y(), x2 = p2.x(), y3 = p3.y();

    // Each coordinate is where the circles around two speakers on one row
    // (CH1, CH2) or one column (CH1, CH3) meet; without two distinct places
    // it is the centre, as centerListener has it.
    double x = width() / 2;
    if (x2 != x1)
        x = std::fabs((r[0] * r[0] - r[1] * r[1] + x2 * x2 - x1 * x1) / (2 * (x2 - x1)));
    double y = pictureHeight / 2;
    if (y3 != y1)
        y = std::fabs((r[0] * r[0] - r[2] * r[2] + y3 * y3 - y1 * y1) / (2 * (y3 - y1)));
    listenerX = int(qBound(double(pictureX), x, double(pictureX + pictureWidth)));
    listenerY = int(qBound(double(pictureY), y, double(pictureY + pictureHeight)));
    update();
}

QString DelayView::delayText(int steps, int unit)
{
    double cap;
    QString capText;
    if (!unitCap(unit, &cap, &capText))
        return QString();
    const qint64 n = qMax(steps, 0);
    double value;
    if (unit == 0)
        value = n * ShownMsPerStep;
    else if (unit == 1)
        value = double(n * CmPerMs) * ShownMsPerStep;
    else
        value = n * InchPerMs * ShownMsPerStep;
    // Five decimals of the single-precision value, the last two cut off.
    QString text = QString::number(double(float(value)), 'f', 5);
    text.chop(2);
    if (text.toDouble() > cap)
        return capText;
    return text;
}

int DelayView::typedSteps(double value, int unit, int current)
{
    double cap;
    QString capText;
    if (!unitCap(unit, &cap, &capText))
        return current;
    if (value < 0)
        return 0;
    if (!(value < cap))
        return MaxSteps;
    double steps = value / TypedMsPerStep;
    if (unit == 1)
        steps /= CmPerMs;
    else if (unit == 2)
        steps /= InchPerMs;
    return qMin(int(steps), MaxSteps);
}

void DelayView::setCurrentSelect()
{
    selectedSpeaker = AllData::CurrentChannel;
    update();
}

void DelayView::EditFinish(int ch)
{
    if (ch < 0 || ch >= 8 || !editsEnabled)
        return;
    editsEnabled = false;
    MyLineEdit *edit = delayEdits[ch];
    // Only a number the validator's locale reads finishes an edit.
    bool ok = false;
    const double value = entryDouble(edit->text(), &ok);
    if (!ok || !std::isfinite(value)) {
        editsEnabled = true;
        return;
    }
    int &delay = AllData::ChOUT[ch].Delay;
    // The text shown stands for the delay as it is; read back it could be a
    // step less ("0.020" is 1 step, and 0.020 ms reads as 0), so finishing
    // it untouched changes and sends nothing.
    if (edit->text() == delayText(delay)) {
        editsEnabled = true;
        return;
    }
    delay = typedSteps(value, delayUnit, delay);
    qCDebug(lcDelay) << "[delayview] typed" << value << "as" << delay << "steps";
    edit->setText(delayText(delay));
    edit->clearFocus();
    sendDelays();
    editsEnabled = true;
}

void DelayView::EditWheel(int dir, int ch)
{
    const int step = dir == 1 ? -1 : 1;
    if (ch < 0 || ch >= 8 || !editsEnabled)
        return;
    editsEnabled = false;
    int &delay = AllData::ChOUT[ch].Delay;
    delay = qBound(0, delay + step, int(MaxSteps));
    delayEdits[ch]->setText(delayText(delay));
    sendDelays();
    editsEnabled = true;
}

void DelayView::sendDelays()
{
    emit CommunicationWrite(makeAck(0x06), buildFrame(FrameType::SetDelays, GlobalTarget, 0x06));
}

DelayView::SpeakerPlace DelayView::speakerPlace(int ch) const
{
    const int rowStep = (pictureHeight - 60) / 2;
    const int half = (pictureWidth - 70) / 2;
    const int right = pictureX + pictureWidth;
    SpeakerPlace place;
    if (ch < 6) {
        const int top = pictureY + (ch / 2) * rowStep;
        if (ch % 2 == 0)
            place = {QPoint(pictureX - 15, top + 25), QPoint(pictureX - 30, top + 10),
                     QPoint(pictureX <= 69 ? 0 : pictureX - 70, top + 40)};
        else
            place = {QPoint(right + 15, top + 25), QPoint(right, top + 10), QPoint(right + 15, top + 40)};
    } else {
        const int left = pictureX + half + (ch == 6 ? 0 : 40);
        place = {QPoint(left + 15, pictureHeight + 20), QPoint(left, pictureHeight + 5),
                 QPoint(ch == 6 ? left - 30 : left + 30, pictureHeight + 30)};
    }
    // Near the view's edge an entry moves in as far as its longest text needs.
    place.entry.setX(qBound(0, place.entry.x(), width() - entryRoom));
    return place;
}

int DelayView::longestTextRoom() const
{
    // Three digits, the point and three decimals ("680.000"), each digit as
    // wide as the widest one.
    const QFontMetrics metrics(delayEdits[0]->font());
    QChar widest = QLatin1Char('0');
    for (char c = '1'; c <= '9'; ++c) {
        if (metrics.horizontalAdvance(QLatin1Char(c)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(c);
    }
    return delayEdits[0]->widthFor(QString(3, widest) + QLatin1Char('.') + QString(3, widest));
}

void DelayView::resizeEvent(QResizeEvent *event)
{
    entryRoom = longestTextRoom();
    // A third of the view, and never too narrow for a delay text.
    const int entryWidth = qMax((width() - x()) / 3, entryRoom);
    for (MyLineEdit *edit : delayEdits)
        edit->setFixedWidth(entryWidth);
    QWidget::resizeEvent(event);
    scalePicture();
    // The speakers belong to the new picture at once, so nothing reads a
    // place of the old one (or none) before the next paint.
    for (int ch = 0; ch < 8; ++ch)
        speakerPoints.insert(ch, speakerPlace(ch).point);
    qCDebug(lcDelay) << "[delayview] total length" << TotalLength << "entry width" << entryWidth;
}

void DelayView::scalePicture()
{
    carPicture = QPixmap(QStringLiteral(":/File/img/CAR.png"))
                     .scaled(width(), height() - 55, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pictureWidth = carPicture.width();
    pictureHeight = carPicture.height();
    pictureY = 5;
    pictureX = (width() - pictureWidth) / 2;
    centerListener();
    // From CH1's place to the picture's far corner: the whole scale.
    const QPoint ch1(pictureX - 15, pictureY + 25);
    TotalLength = std::hypot(double(pictureX + pictureWidth - ch1.x()), double(pictureHeight + 5 - ch1.y()));
}

void DelayView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawCar(painter);
    layoutSpeakers(painter);
    if (editMode == 1) {
        drawListener(painter);
        drawListenerLines(painter);
    }
}

void DelayView::drawCar(QPainter &painter)
{
    painter.save();
    painter.drawPixmap(pictureX, pictureY, carPicture);
    painter.restore();
}

void DelayView::layoutSpeakers(QPainter &painter)
{
    painter.save();
    for (int ch = 0; ch < 8; ++ch) {
        const SpeakerPlace place = speakerPlace(ch);
        speakerPoints.insert(ch, place.point);
        delayEdits[ch]->move(place.entry);
        painter.drawPixmap(place.icon, ch == selectedSpeaker ? speakerPixmapSelected : speakerPixmap);
    }
    painter.restore();
}

void DelayView::drawListener(QPainter &painter)
{
    painter.save();
    painter.setPen(QPen(ListenerColour, 2, Qt::SolidLine));
    painter.setBrush(ListenerColour);
    painter.drawEllipse(listenerX - 9, listenerY - 9, 20, 20);
    painter.restore();
}

void DelayView::drawListenerLines(QPainter &painter)
{
    painter.save();
    painter.setPen(QPen(ListenerColour, 2, Qt::SolidLine));
    if (!speakerPoints.isEmpty()) {
        const QPoint listener(listenerX, listenerY);
        for (const QPoint &point : qAsConst(speakerPoints))
            painter.drawLine(point, listener);
    }
    painter.restore();
}

void DelayView::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->localPos().toPoint();
    const auto inBox = [&p](const QPoint &q) { return qAbs(q.x() - p.x()) <= 15 && qAbs(q.y() - p.y()) <= 15; };
    // Every speaker in the box is selected in turn; the last one stays.
    for (auto it = speakerPoints.cbegin(); it != speakerPoints.cend(); ++it) {
        if (inBox(it.value())) {
            selectedSpeaker = AllData::CurrentChannel = it.key();
            emit selectCH();
        }
    }
    // The listener is only there to grab where it is drawn.
    if (editMode == 1 && inBox(QPoint(listenerX, listenerY))) {
        dragging = true;
        dragAnchor = p;
    }
    update();
}

void DelayView::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging || editMode != 1 || TotalLength <= 0)
        return;
    const QPoint p = event->localPos().toPoint();
    listenerX += p.x() - dragAnchor.x();
    listenerY += p.y() - dragAnchor.y();
    dragAnchor = p;
    // Pinned by where the mouse is, not by where the listener is.
    if (p.x() < pictureX)
        listenerX = pictureX;
    else if (p.x() > pictureX + pictureWidth)
        listenerX = pictureX + pictureWidth;
    if (p.y() < pictureY)
        listenerY = pictureY;
    else if (p.y() > pictureY + pictureHeight)
        listenerY = pictureY + pictureHeight;

    // The nearer a speaker, the longer it waits.
    const QPoint listener(listenerX, listenerY);
    for (int ch = 0; ch < 8; ++ch) {
        const QPoint d = speakerPoints.value(ch) - listener;
        const double distance = qMin(std::hypot(double(d.x()), double(d.y())), TotalLength);
        AllData::ChOUT[ch].Delay = MaxSteps - int(distance / TotalLength * MaxSteps);
        delayEdits[ch]->setText(delayText(AllData::ChOUT[ch].Delay));
    }
    sendDelays();
    update();
}

void DelayView::mouseReleaseEvent(QMouseEvent *)
{
    dragging = false;
}
