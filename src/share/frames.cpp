/*
 * Builds every outgoing message as a byte array. buildFrame picks a payload layout for the frame
 * type, fills it from AllData's model, and wraps it with makeFrame into header, length byte,
 * payload and checksum byte. A few frames, such as hello and firmware end, go out raw. makeAck and
 * makeUpgradeAck build the short tags that pair a request with its expected reply. The firmware
 * and import helpers consume the bytes they send from AllData's buffers, so repeated calls walk
 * through an image or a mode in order.
 */
#include "alldata.h"

const QByteArray FrameHeader = QByteArray::fromHex("F0758F");
const QByteArray HelloRequest = QByteArray::fromHex("F041");
const QByteArray HelloReply = QByteArray::fromHex("F00629");
const QByteArray FirmwareEndFrame = QByteArray::fromHex("F0758F0000");
const QByteArray UpgradeAckHeader = QByteArray::fromHex("F0395F");

namespace {

// Keeps only the low eight bits, so any int passed here is cut to one byte: 300 goes out as 44
// (300 − 256).
char lowByte(int v)
{
    return static_cast<char>(v & 0xFF);
}

// High byte first: 1000 (0x03E8) is appended as 03 then E8.
void appendWord(QByteArray &out, int v)
{
    out.append(lowByte(v >> 8));
    out.append(lowByte(v));
}

bool isChannel(int ch)
{
    return ch >= 0 && ch < AllData::ChannelCount;
}

// Payload of a channel parameter: target, ParamId, one value byte.
QByteArray channelByte(int ch, int id, int value)
{
    QByteArray p;
    p.append(lowByte(ch));
    p.append(lowByte(id));
    p.append(lowByte(value));
    return p;
}

// LEN and SUM both cover the whole payload here; only ExportMode passes a different count to
// makeFrame.
QByteArray standard(const QByteArray &payload)
{
    return makeFrame(payload.size(), payload);
}

// Firmware goes out in 1024-byte blocks split into chunks of at most 57 bytes, so a full block
// takes 18 calls: 17 chunks of 57 bytes (969) and one of 55. When the current block is used up,
// the next one is cut from FirmwareData and the block number advances, so after the dialog resets
// it to 0 the first block goes out as 1.
QByteArray firmwareChunk()
{
    if (AllData::FirmwareBlock.isEmpty()) {
        AllData::FirmwareBlock = AllData::FirmwareData.left(1024);
        AllData::FirmwareData.remove(0, AllData::FirmwareBlock.size());
        AllData::FirmwareBlockNo += 1;
        AllData::FirmwareChunkIndex = 0;
    }
    const QByteArray piece = AllData::FirmwareBlock.left(57);
    AllData::FirmwareBlock.remove(0, piece.size());
    QByteArray p;
    // Payload: block number, chunk index, then the data, at most 59 bytes in all.
    p.append(lowByte(AllData::FirmwareBlockNo));
    p.append(lowByte(AllData::FirmwareChunkIndex));
    p.append(piece);
    AllData::FirmwareBytesSent += piece.size();
    return standard(p);
}

// b selects the source: 1 sends the next 57 bytes of ImportData with c as its second byte, and 2
// sends the next 56 bytes of ModeData[ch]. Any other b, or a mode index outside ModeCount, builds
// nothing. Both payloads stay at 59 bytes at most, and the bytes sent are removed so the next call
// continues where this one stopped.
QByteArray importChunk(int ch, int b, int c)
{
    QByteArray p;
    if (b == 1) {
        p.append(char(0xFD));
        p.append(lowByte(c));
        const QByteArray piece = AllData::ImportData.left(57);
        AllData::ImportData.remove(0, piece.size());
        p.append(piece);
    } else if (b == 2) {
        if (ch < 0 || ch >= AllData::ModeCount)
            return QByteArray();
        p.append(char(0xF1));
        p.append(lowByte(ch));
        p.append(lowByte(c));
        QByteArray &mode = AllData::ModeData[ch];
        const QByteArray piece = mode.left(56);
        mode.remove(0, piece.size());
        p.append(piece);
    } else {
        return QByteArray();
    }
    return standard(p);
}

} // namespace

// Example: channelByte(2, 0x04, 40) gives payload 02 04 28 with n = 3, so the frame is the header,
// 04, 02 04 28 and SUM 2E (2 + 4 + 40 = 46). Positions past the payload's end count as 0, which
// lets ExportMode pass n = 3 over two bytes.
QByteArray makeFrame(int n, const QByteArray &payload)
{
    QByteArray out = FrameHeader;
    out.append(lowByte(n + 1));
    out.append(payload);
    int sum = 0;
    for (int i = 0; i < n; ++i)
        sum += i < payload.size() ? static_cast<uint8_t>(payload.at(i)) : 0;
    out.append(lowByte(sum));
    return out;
}

QByteArray makeAck(int code)
{
    QByteArray out = FrameHeader;
    out.append(lowByte(code));
    return out;
}

QByteArray makeUpgradeAck(int block)
{
    QByteArray out = UpgradeAckHeader;
    out.append(lowByte(block));
    return out;
}

// ch, b and c mean different things for each type. Index arguments are checked where they select
// an array entry, and an empty result means nothing should be sent.
QByteArray buildFrame(int type, int ch, int b, int c)
{
    QByteArray p;
    switch (type) {
    case FrameType::FirmwareChunk:
        return firmwareChunk();
    case FrameType::FirmwareEnd:
        return FirmwareEndFrame;
    case FrameType::Hello:
        return HelloRequest;
    case FrameType::SessionControl:
        p.append(char(0xFF));
        p.append(lowByte(ch));
        return standard(p);
    case FrameType::ReadStatePage:
        p.append(char(0xFC));
        p.append(lowByte(c));
        return standard(p);
    case FrameType::ReadState:
        return standard(QByteArray::fromHex("F8FF"));
    case FrameType::SetMute:
        return isChannel(ch) ? standard(channelByte(ch, 0x05, AllData::ChOUT[ch].Mute)) : QByteArray();
    case FrameType::SetVolume:
        return isChannel(ch) ? standard(channelByte(ch, 0x04, AllData::ChOUT[ch].Volume)) : QByteArray();
    case FrameType::SetPhase:
        return isChannel(ch) ? standard(channelByte(ch, 0x06, AllData::ChOUT[ch].Phase)) : QByteArray();
    case FrameType::SetDelays:
        p.append(lowByte(ch));
        p.append(lowByte(b));
        for (const ChannelRecord &r : AllData::ChOUT)
            appendWord(p, r.Delay);
        return standard(p);
    case FrameType::SetEqBypass:
        return isChannel(ch) ? standard(channelByte(ch, 0x09, AllData::ChOUT[ch].EqByPassFlag)) : QByteArray();
    case FrameType::SetLCut:
    case FrameType::SetHCut: {
        if (!isChannel(ch))
            return QByteArray();
        const ChannelRecord &r = AllData::ChOUT[ch];
        const bool low = type == FrameType::SetLCut;
        p.append(lowByte(ch));
        p.append(lowByte(b));
        appendWord(p, low ? r.LCutFreq : r.HCutFreq);
        p.append(char(low ? r.LCutType : r.HCutType));
        p.append(char(low ? r.LCutSlope : r.HCutSlope));
        return standard(p);
    }
    case FrameType::SetBand: {
        // c indexes the 31 band entries, 0..30.
        if (!isChannel(ch) || c < 0 || c > 30)
            return QByteArray();
        const ChannelRecord &r = AllData::ChOUT[ch];
        p.append(lowByte(ch));
        p.append(lowByte(b));
        p.append(lowByte(c));
        p.append(char(r.BandQ[c]));
        p.append(char(r.BandGain[c]));
        appendWord(p, r.BandFreq[c]);
        p.append(char(r.BandPass[c]));
        return standard(p);
    }
    case FrameType::StoreMode:
        p.append(char(0xFB));
        p.append(lowByte(c));
        return standard(p);
    case FrameType::RecallModePage:
        p.append(char(0xFA));
        p.append(lowByte(ch));
        p.append(lowByte(b));
        return standard(p);
    case FrameType::RecallMode:
        p.append(char(0xF7));
        p.append(lowByte(AllData::CurrentMode));
        return standard(p);
    case FrameType::ExportMode:
        // The processor expects this request with LEN 04 for its two bytes.
        p.append(char(0xF3));
        p.append(lowByte(AllData::CurrentMode));
        return makeFrame(3, p);
    case FrameType::SetEqMode:
        return standard(channelByte(ch, 0x03, AllData::EqModeValue));
    case FrameType::SetCrossoverMode:
        return standard(channelByte(ch, 0x04, AllData::CrossoverMode));
    case FrameType::SetMainVolume:
        return standard(channelByte(GlobalTarget, 0x01, AllData::MainVol));
    case FrameType::SetMainMute:
        return standard(channelByte(GlobalTarget, 0x02, AllData::MainMute));
    case FrameType::SetAllLink:
        return standard(channelByte(LinkTarget, 0x05, AllData::AllLink));
    case FrameType::SetPairLink:
        // b picks one of four pair links, sent as parameter ids 1..4.
        if (b < 0 || b > 3)
            return QByteArray();
        return standard(channelByte(ch, b + 1, AllData::PairLink[b]));
    case FrameType::ResetChannelEq:
        return isChannel(ch) ? standard(channelByte(ch, 0x08, 0x7F)) : QByteArray();
    case FrameType::SetRoute: {
        if (!isChannel(ch))
            return QByteArray();
        // When the entries hold their bit's value, as loadState stores them, their sum is the bit
        // mask: inputs 0 and 2 hold 1 and 4, so the mask sent is 5.
        int mask = 0;
        for (int j = 0; j < AllData::InputCount; ++j)
            mask += AllData::Route[ch][j];
        p.append(char(GlobalTarget));
        p.append(char(0x05));
        p.append(lowByte(ch));
        p.append(lowByte(mask));
        return standard(p);
    }
    case FrameType::ImportChunk:
        return importChunk(ch, b, c);
    case FrameType::ExportModePage:
        p.append(char(0xF2));
        p.append(lowByte(ch));
        p.append(lowByte(b));
        return standard(p);
    case FrameType::FirmwareStart:
        return standard(QByteArray::fromHex("FE7F"));
    case FrameType::SetGate:
        // Here ch carries the gate value, not a channel index.
        return standard(channelByte(GlobalTarget, 0x07, ch));
    case FrameType::FactoryReset:
        return standard(QByteArray::fromHex("F97F"));
    default:
        return QByteArray();
    }
}
