/*
 * Mirrors the eight output channels, the main volume and mute, and the pair and all-channel links
 * of AllData in one strip of widgets. The constructor gathers the generated form widgets into
 * index-ordered arrays and connects each one to a slot that carries its channel or pair index. It
 * then routes CommunicationWrite to the communication thread's WriteData. Each slot changes
 * AllData, repaints what changed and only then emits its frame. editsEnabled is cleared around
 * every programmatic widget update, so the valueChanged and currentIndexChanged signals that those
 * updates raise never come back as user edits.
 */
#include "view_channel.h"
#include "ui_view_channel.h"

#include "alldata.h"
#include "buttonwidth.h"
#include "communicationthread.h"
#include "ctouchviewpeq.h"
#include "itemdelegate.h"
#include "logging.h"
#include "numberentry.h"

namespace {

// Only the current channel's button gets this sheet; refresh first gives every button an empty
// sheet, so exactly one is marked when the current channel is in range.
const QString CurrentChannelStyle = QStringLiteral(
    "QToolButton{    border-radius:1px;    padding: 1px 2px 1px 2px;    color: rgb(220,220, 220);    border: 1px solid "
    "rgb(220,220,220);    background-color: rgb(49, 49, 117);}");
const QString PhaseInvertedStyle = QStringLiteral("QPushButton{background-color: rgb(60, 60,60,0);border-image: "
                                                  "url(:/File/img/phase1.png);border:1px solid rgb(176,226,255);}");
const QString PhaseNormalStyle = QStringLiteral("QPushButton{background-color: rgb(60, 60,60,0);border-image: "
                                                "url(:/File/img/phase2.png);border:1px solid rgb(176,226,255);}");
const QString MutedStyle =
    QStringLiteral("QPushButton {    border-image: url(:/File/img/mute2.png);    background-color: rgb(60, 60,60,0);}");
const QString SoundingStyle =
    QStringLiteral("QPushButton {    border-image: url(:/File/img/mute1.png);    background-color: rgb(60, 60,60,0);}");
const QString LinkedLabelStyle = QStringLiteral("QLabel{color:rgb(255,127,39)}");

QString volumeText(int volume)
{
    return QString::number(volume);
}

// Any non-zero flag reads as on and turns into 0, and 0 turns into 127: toggled(5) is 0 and
// toggled(0) is 127.
int toggled(int onOff)
{
    return onOff == 0 ? 127 : 0;
}

// A link copy: the whole record but the target's own phase and delay.
void copyLinked(int from, int to)
{
    // The source record is copied first and the target's phase and delay are then put back into it
    // before the whole record is assigned. For example, copyLinked(0, 1) gives CH2 everything of
    // CH1 but keeps CH2's own Phase and Delay.
    ChannelRecord copy = AllData::ChOUT[from];
    copy.Phase = AllData::ChOUT[to].Phase;
    copy.Delay = AllData::ChOUT[to].Delay;
    AllData::ChOUT[to] = copy;
}

} // namespace

View_Channel::View_Channel(CTouchViewPEQ *curve, QWidget *parent)
    : QWidget(parent)
    , curve(curve)
    , ui(new Ui::View_Channel)
{
    ui->setupUi(this);

    // The arrays are indexed by the same channel number as AllData::ChOUT and the slots, so each
    // array entry must stay in channel order.
    channelButtons[0] = ui->toolButton_CH1;
    channelButtons[1] = ui->toolButton_CH2;
    channelButtons[2] = ui->toolButton_CH3;
    channelButtons[3] = ui->toolButton_CH4;
    channelButtons[4] = ui->toolButton_CH5;
    channelButtons[5] = ui->toolButton_CH6;
    channelButtons[6] = ui->toolButton_CH7;
    channelButtons[7] = ui->toolButton_CH8;
    phaseButtons[0] = ui->pushButton_CH1_Phase;
    phaseButtons[1] = ui->pushButton_CH2_Phase;
    phaseButtons[2] = ui->pushButton_CH3_Phase;
    phaseButtons[3] = ui->pushButton_CH4_Phase;
    phaseButtons[4] = ui->pushButton_CH5_Phase;
    phaseButtons[5] = ui->pushButton_CH6_Phase;
    phaseButtons[6] = ui->pushButton_CH7_Phase;
    phaseButtons[7] = ui->pushButton_CH8_Phase;
    muteButtons[0] = ui->pushButton_CH1_Mute;
    muteButtons[1] = ui->pushButton_CH2_Mute;
    muteButtons[2] = ui->pushButton_CH3_Mute;
    muteButtons[3] = ui->pushButton_CH4_Mute;
    muteButtons[4] = ui->pushButton_CH5_Mute;
    muteButtons[5] = ui->pushButton_CH6_Mute;
    muteButtons[6] = ui->pushButton_CH7_Mute;
    muteButtons[7] = ui->pushButton_CH8_Mute;
    sliders[0] = ui->verticalSlider_CH1_Vol;
    sliders[1] = ui->verticalSlider_CH2_Vol;
    sliders[2] = ui->verticalSlider_CH3_Vol;
    sliders[3] = ui->verticalSlider_CH4_Vol;
    sliders[4] = ui->verticalSlider_CH5_Vol;
    sliders[5] = ui->verticalSlider_CH6_Vol;
    sliders[6] = ui->verticalSlider_CH7_Vol;
    sliders[7] = ui->verticalSlider_CH8_Vol;
    entries[0] = ui->LineEdit_CH1_Vol;
    entries[1] = ui->LineEdit_CH2_Vol;
    entries[2] = ui->LineEdit_CH3_Vol;
    entries[3] = ui->LineEdit_CH4_Vol;
    entries[4] = ui->LineEdit_CH5_Vol;
    entries[5] = ui->LineEdit_CH6_Vol;
    entries[6] = ui->LineEdit_CH7_Vol;
    entries[7] = ui->LineEdit_CH8_Vol;
    // Pair p joins channels 2p and 2p+1 (0-based), the same mapping slot_combox uses.
    pairCombos[0] = ui->comboBox_CH1_CH2_Link;
    pairCombos[1] = ui->comboBox_CH3_CH4_Link;
    pairCombos[2] = ui->comboBox_CH5_CH6_Link;
    pairCombos[3] = ui->comboBox_CH7_CH8_Link;
    pairLabels[0] = ui->label_Link_CH1_CH2;
    pairLabels[1] = ui->label_Link_CH3_CH4;
    pairLabels[2] = ui->label_Link_CH5_CH6;
    pairLabels[3] = ui->label_Link_CH7_CH8;

    // One validator for all nine entries, in the C locale, so that exactly the
    // text that finishes an edit reads back as its number ("4,5" finishes none).
    QIntValidator *volumeValidator = makeIntValidator(0, 80, this);
    // The main entry shares the channel entries' 0..80 validator, and its keepInEffect lambda
    // reads the model value, not the widget's text.
    ui->LineEdit_Main_Vol->setValidator(volumeValidator);
    keepInEffect(ui->LineEdit_Main_Vol, this, [] { return volumeText(AllData::MainVol); });

    for (QComboBox *combo : pairCombos)
        applyStyledPopup(combo, this);
    applyStyledPopup(ui->comboBox_All_Link, this);

    for (int i = 0; i < AllData::ChannelCount; ++i) {
        // i is captured by value, so each connection carries its own channel. The widget is the
        // context object, so the connection ends with that widget.
        connect(channelButtons[i], &QToolButton::clicked, channelButtons[i], [this, i] { selectChannel(i); });
        connect(phaseButtons[i], &QPushButton::clicked, phaseButtons[i], [this, i] { slot_Phase(i); });
        connect(muteButtons[i], &QPushButton::clicked, muteButtons[i], [this, i] { slot_Mute(i); });
        connect(sliders[i], &QSlider::valueChanged, sliders[i], [this, i](int v) { slot_SliderVol(i, v); });
        connect(entries[i], &QLineEdit::editingFinished, entries[i], [this, i] { slot_EditVol(i); });
        entries[i]->setValidator(volumeValidator);
        keepInEffect(entries[i], this, [i] { return volumeText(AllData::ChOUT[i].Volume); });
        // Only indices 0..3 have a pair combo, which keeps the index within pairCombos' four
        // entries.
        if (i < 4)
            connect(pairCombos[i], QOverload<int>::of(&QComboBox::currentIndexChanged), pairCombos[i],
                    [this, i](int index) { slot_combox(i, index); });
    }

    // A string-based connect to the singleton thread; every frame this strip emits goes to
    // WriteData.
    connect(this, SIGNAL(CommunicationWrite(QByteArray, QByteArray)), communication::CommunicationThread::getInstance(),
            SLOT(WriteData(QByteArray, QByteArray)));
    // Runs after all connections exist and leaves editsEnabled true, which is what lets user edits
    // through.
    refresh();
}

View_Channel::~View_Channel()
{
    delete ui;
}

void View_Channel::refresh()
{
    // setStyleSheet, setValue and setCurrentIndex below emit signals that would re-enter the slots
    // and send frames; the guard makes those slots return at once.
    editsEnabled = false;
    for (QToolButton *button : channelButtons)
        button->setStyleSheet(QString());
    const int current = AllData::CurrentChannel;
    // If the current channel is out of range, no button is marked and the curve keeps its last
    // channel.
    if (current >= 0 && current < AllData::ChannelCount) {
        channelButtons[current]->setStyleSheet(CurrentChannelStyle);
        const ChannelRecord &record = AllData::ChOUT[current];
        // The curve draws the current channel's record with that record's own band count.
        curve->setParam(record, record.BandCount);
    }
    for (int ch = 0; ch < AllData::ChannelCount; ++ch) {
        showPhase(ch);
        showMute(ch);
        showVolume(ch);
    }
    for (int pair = 0; pair < 4; ++pair) {
        pairLabels[pair]->setStyleSheet(QString());
        if (AllData::PairLink[pair] != 0)
            pairLabels[pair]->setStyleSheet(LinkedLabelStyle);
        // The combo index equals the PairLink value: 0 is off, 1 uses the pair's first channel as
        // base and 2 uses its second, in the item order that translateUI builds.
        pairCombos[pair]->setCurrentIndex(AllData::PairLink[pair]);
    }
    ui->label_Link_All_Link->setStyleSheet(AllData::AllLink != 0 ? LinkedLabelStyle : QString());
    ui->comboBox_All_Link->setCurrentIndex(AllData::AllLink);
    ui->pushButton_Main_Mute->setStyleSheet(AllData::MainMute != 0 ? MutedStyle : SoundingStyle);
    ui->LineEdit_Main_Vol->setText(volumeText(AllData::MainVol));
    ui->verticalSlider_Main_Vol->setValue(AllData::MainVol);
    // Re-enabled only after every widget holds the model's values.
    editsEnabled = true;
}

void View_Channel::showPhase(int ch)
{
    phaseButtons[ch]->setStyleSheet(AllData::ChOUT[ch].Phase != 0 ? PhaseInvertedStyle : PhaseNormalStyle);
}

void View_Channel::showMute(int ch)
{
    muteButtons[ch]->setStyleSheet(AllData::ChOUT[ch].Mute != 0 ? MutedStyle : SoundingStyle);
}

void View_Channel::showVolume(int ch)
{
    // setValue emits valueChanged into slot_SliderVol. Every caller here runs with editsEnabled
    // cleared, so that slot returns at once.
    sliders[ch]->setValue(AllData::ChOUT[ch].Volume);
    entries[ch]->setText(volumeText(AllData::ChOUT[ch].Volume));
}

void View_Channel::selectChannel(int ch)
{
    // The model is set first, so refresh can mark the button and hand the curve the new channel,
    // and selectCH then tells the other editors to reload.
    AllData::CurrentChannel = ch;
    refresh();
    emit selectCH();
}

void View_Channel::slot_Phase(int ch)
{
    qCDebug(lcEditors) << "[channel] phase" << ch;
    if (!editsEnabled)
        return;
    // Never copied to linked channels.
    AllData::ChOUT[ch].Phase = toggled(AllData::ChOUT[ch].Phase);
    showPhase(ch);
    // Only channel ch is sent, and the phase change stays on this one channel.
    emit CommunicationWrite(makeAck(0x06), buildFrame(FrameType::SetPhase, ch));
}

void View_Channel::slot_Mute(int ch)
{
    if (!editsEnabled)
        return;
    AllData::ChOUT[ch].Mute = toggled(AllData::ChOUT[ch].Mute);
    // Targets take ch's already toggled value instead of toggling their own flag, so linked
    // channels end up equal even if they differed before.
    propagateToLinked(ch, [this, ch](int target) {
        AllData::ChOUT[target].Mute = AllData::ChOUT[ch].Mute;
        showMute(target);
    });
    // No edit guard is needed here because showMute only sets style sheets, which emit nothing
    // into the slots.
    showMute(ch);
    emit CommunicationWrite(makeAck(0x05), buildFrame(FrameType::SetMute, ch));
}

void View_Channel::slot_SliderVol(int ch, int value)
{
    if (!editsEnabled)
        return;
    // Cleared so that showVolume on linked targets, which moves their sliders, does not re-enter
    // this slot through valueChanged.
    editsEnabled = false;
    AllData::ChOUT[ch].Volume = value;
    // Only the entry is updated for ch, because its slider already holds the value.
    entries[ch]->setText(volumeText(value));
    propagateToLinked(ch, [this, value](int target) {
        AllData::ChOUT[target].Volume = value;
        showVolume(target);
    });
    // One frame for ch only, even though linked channels were changed in the model as well.
    emit CommunicationWrite(makeAck(0x04), buildFrame(FrameType::SetVolume, ch));
    editsEnabled = true;
}

void View_Channel::slot_EditVol(int ch)
{
    if (!editsEnabled)
        return;
    editsEnabled = false;
    // The validator lets only 0..80 finish, in the locale read here.
    const int value = entryInt(entries[ch]->text());
    AllData::ChOUT[ch].Volume = value;
    // Also moves ch's slider. Its valueChanged is ignored because the guard is still off.
    showVolume(ch);
    // The focus loss may finish the edit once more; the guard ignores it.
    entries[ch]->clearFocus();
    propagateToLinked(ch, [this, value](int target) {
        AllData::ChOUT[target].Volume = value;
        showVolume(target);
    });
    emit CommunicationWrite(makeAck(0x04), buildFrame(FrameType::SetVolume, ch));
    editsEnabled = true;
}

void View_Channel::on_pushButton_Main_Mute_clicked()
{
    if (!editsEnabled)
        return;
    // The main mute does not depend on any channel link.
    AllData::MainMute = toggled(AllData::MainMute);
    ui->pushButton_Main_Mute->setStyleSheet(AllData::MainMute != 0 ? MutedStyle : SoundingStyle);
    emit CommunicationWrite(makeAck(0x02), buildFrame(FrameType::SetMainMute));
}

void View_Channel::on_verticalSlider_Main_Vol_valueChanged(int value)
{
    if (!editsEnabled)
        return;
    // Keeps the entry update below from being treated as an edit.
    editsEnabled = false;
    AllData::MainVol = value;
    ui->LineEdit_Main_Vol->setText(volumeText(value));
    emit CommunicationWrite(makeAck(0x01), buildFrame(FrameType::SetMainVolume));
    editsEnabled = true;
}

void View_Channel::on_LineEdit_Main_Vol_editingFinished()
{
    if (!editsEnabled)
        return;
    editsEnabled = false;
    // The validator lets only 0..80 finish an edit, so this number is already in range.
    AllData::MainVol = entryInt(ui->LineEdit_Main_Vol->text());
    ui->verticalSlider_Main_Vol->setValue(AllData::MainVol);
    // The text is rewritten from the stored number, so an entry such as "07" is shown as "7".
    ui->LineEdit_Main_Vol->setText(volumeText(AllData::MainVol));
    ui->LineEdit_Main_Vol->clearFocus();
    emit CommunicationWrite(makeAck(0x01), buildFrame(FrameType::SetMainVolume));
    editsEnabled = true;
}

// After a link copy: the strip shows the copied channels, and the editors
// behind selectCH() show them too when the current channel was written, so
// that none of them later writes a stale value back. Nothing is sent.
void View_Channel::linkCopied()
{
    refresh();
    // Emitted after refresh, so that the other editors reload from the model as the strip already
    // shows it.
    emit selectCH();
}

void View_Channel::slot_combox(int pair, int index)
{
    qCDebug(lcEditors) << "[channel] pair link" << pair << index;
    // The range checks keep PairLink, pairLabels and pairCombos within four pairs and three link
    // states. refresh and translateUI set these combos with the guard off, so those calls stop
    // here.
    if (!editsEnabled || pair < 0 || pair > 3 || index < 0 || index > 2)
        return;
    AllData::PairLink[pair] = index;
    if (index != 0) {
        // For example, pair 1 with index 1 gives base 2 (CH3) and target 3 (CH4), and index 2
        // swaps them to base 3 and target 2.
        const int base = index == 1 ? 2 * pair : 2 * pair + 1;
        const int target = index == 1 ? 2 * pair + 1 : 2 * pair;
        copyLinked(base, target);
        // The refresh inside linkCopied also turns this pair's label orange, because PairLink is
        // already non-zero.
        linkCopied();
    } else {
        // Switching a pair off refreshes nothing: only the labels of pairs that are off lose their
        // colour, and the channel records stay as they are.
        for (int p = 0; p < 4; ++p) {
            if (AllData::PairLink[p] == 0)
                pairLabels[p]->setStyleSheet(QString());
        }
    }
    // The ack tag depends on the pair: pair 0 gets 1 and pair 3 gets 4.
    emit CommunicationWrite(makeAck(pair + 1), buildFrame(FrameType::SetPairLink, LinkTarget, pair));
}

void View_Channel::on_comboBox_All_Link_currentIndexChanged(int index)
{
    qCDebug(lcEditors) << "[channel] front link" << index;
    // Index 0 is off; 1..4 choose CH1..CH4 as the base.
    if (!editsEnabled || index < 0 || index > 4)
        return;
    AllData::AllLink = index;
    if (index != 0) {
        // Only channels 0..3 take part. For example, index 3 uses CH3 (index 2) as the base and
        // copies it onto indices 0, 1 and 3.
        for (int ch = 0; ch <= 3; ++ch) {
            if (ch != index - 1)
                copyLinked(index - 1, ch);
        }
        linkCopied();
    } else {
        // Only the label is cleared; the copied records stay as they are.
        ui->label_Link_All_Link->setStyleSheet(QString());
    }
    emit CommunicationWrite(makeAck(0x05), buildFrame(FrameType::SetAllLink));
}

void View_Channel::translateUI()
{
    // clear() and addItem() change the combos' current index, and those changes must not reach
    // slot_combox or the all-link slot as edits.
    editsEnabled = false;
    QComboBox *combos[5] = {pairCombos[0], pairCombos[1], pairCombos[2], pairCombos[3], ui->comboBox_All_Link};
    for (QComboBox *combo : combos)
        combo->clear();
    static const char *const bases[8] = {"以CH1为基准", "以CH2为基准", "以CH3为基准", "以CH4为基准",
                                         "以CH5为基准", "以CH6为基准", "以CH7为基准", "以CH8为基准"};
    for (int pair = 0; pair < 4; ++pair) {
        pairCombos[pair]->addItem(trLabel("关"));
        // Items are added as off, then the pair's first channel, then its second, matching the
        // index values that slot_combox decodes.
        pairCombos[pair]->addItem(trLabel(bases[2 * pair]));
        pairCombos[pair]->addItem(trLabel(bases[2 * pair + 1]));
    }
    ui->comboBox_All_Link->addItem(trLabel("关"));
    // Items 1..4 name CH1..CH4, matching the index - 1 base used by
    // on_comboBox_All_Link_currentIndexChanged.
    for (int ch = 0; ch < 4; ++ch)
        ui->comboBox_All_Link->addItem(trLabel(bases[ch]));
    // The clear above lost the selection, so it is restored from the model.
    for (int pair = 0; pair < 4; ++pair)
        pairCombos[pair]->setCurrentIndex(AllData::PairLink[pair]);
    ui->comboBox_All_Link->setCurrentIndex(AllData::AllLink);

    ui->toolButton_Main->setText(trLabel("主音量"));

    static const char *const threeWay[8] = {"前左高频 CH1",   "前右高频 CH2",   "前左中频 CH3", "前右中频 CH4",
                                            "前左中低频 CH5", "前右中低频 CH6", "左超低 CH7",   "右超低 CH8"};
    static const char *const fullRange[8] = {"CH1", "CH2", "CH3", "CH4", "CH5", "CH6", "CH7", "CH8"};
    for (int ch = 0; ch < AllData::ChannelCount; ++ch) {
        // A crossover-mode switch renames the channels and moves nothing.
        reserveWidestText(channelButtons[ch], {trLabel(threeWay[ch]), trLabel(fullRange[ch])});
        // A non-zero CrossoverMode picks the three-way names, and 0 picks the plain channel
        // numbers.
        channelButtons[ch]->setText(trLabel(AllData::CrossoverMode != 0 ? threeWay[ch] : fullRange[ch]));
    }

    ui->label_Link_All_Link->setText(trLabel("整车联调："));
    static const char *const pairTexts[4] = {"CH1,CH2联调：", "CH3,CH4联调：", "CH5,CH6联调：", "CH7,CH8联调："};
    for (int pair = 0; pair < 4; ++pair)
        pairLabels[pair]->setText(trLabel(pairTexts[pair]));
    editsEnabled = true;
}
