/*
 * Converts the channel records in AllData to and from two flat byte layouts. The mode part holds
 * each channel's part followed by the crossover mode; the state payload is the mode part followed
 * by global settings. serializeMode and readChannels walk the fields in the same order and must be
 * kept in step. The layout stores no band counts, so both use the counts already in the records.
 * Each loader checks the length against modeSize first, because Reader does no bounds checks of
 * its own.
 */
#include "alldata.h"

#include <algorithm>
#include <iterator>

namespace {

// One channel part has 14 fixed bytes plus 5 per band. The fixed bytes are volume, mute, bypass, 4
// for each cut filter, phase and 2 for the delay; each band has gain, Q, 2 for frequency and pass.
// 27 bands give 14 + 135 = 149 bytes.
int partSize(int bandCount)
{
    return 14 + 5 * bandCount;
}

int bandCountOf(const ChannelRecord &r)
{
    // The loaders never index past the 31 band entries, whatever the record says.
    return qBound(0, r.BandCount, 31);
}

void appendWord(QByteArray &out, int v)
{
    out.append(static_cast<char>((v / 256) & 0xFF));
    out.append(static_cast<char>(v & 0xFF));
}

// Reads bytes in order, high byte first for words. It holds only a reference, so the array must
// outlive it, and it reads without bounds checks, so callers must check the size first.
class Reader
{
public:
    explicit Reader(const QByteArray &data)
        : d(data)
    {}
    int byte() { return static_cast<uint8_t>(d.at(pos++)); }
    int word()
    {
        // The high byte is read in its own statement so it comes before the low one; inside a
        // single expression the order of the two calls would be unspecified.
        const int high = byte();
        return high * 256 + byte();
    }

private:
    const QByteArray &d;
    int pos = 0;
};

// Reads the eight channel parts and the crossover mode into `records` and
// `crossoverMode`, with the band counts the records hold.
void readChannels(Reader &in, ChannelRecord (&records)[AllData::ChannelCount], int &crossoverMode)
{
    for (ChannelRecord &r : records) {
        const int n = bandCountOf(r);
        r.Volume = in.byte();
        r.Mute = in.byte();
        r.EqByPassFlag = static_cast<uint8_t>(in.byte());
        for (int b = 0; b < n; ++b)
            r.BandGain[b] = static_cast<uint8_t>(in.byte());
        for (int b = 0; b < n; ++b)
            r.BandQ[b] = static_cast<uint8_t>(in.byte());
        for (int b = 0; b < n; ++b)
            r.BandFreq[b] = in.word();
        for (int b = 0; b < n; ++b)
            r.BandPass[b] = static_cast<uint8_t>(in.byte());
        r.LCutFreq = in.word();
        r.LCutType = static_cast<uint8_t>(in.byte());
        r.LCutSlope = static_cast<uint8_t>(in.byte());
        r.HCutFreq = in.word();
        r.HCutType = static_cast<uint8_t>(in.byte());
        r.HCutSlope = static_cast<uint8_t>(in.byte());
        r.Phase = in.byte();
        r.Delay = in.word();
    }
    crossoverMode = in.byte();
}

// The ranges the editors keep.
constexpr int TopVolume = 80;
constexpr int TopFreqCode = 2855; // 20000 Hz
constexpr int TopGainByte = 240;  // +12 dB
constexpr int BottomQByte = 3;    // Q 0.3
constexpr int TopQByte = 150;     // Q 15
constexpr int TopDelayStep = 960;

bool within(int value, int bottom, int top)
{
    return value >= bottom && value <= top;
}

bool isOnOff(int value)
{
    return value == 0 || value == 127;
}

bool isFilterType(int value)
{
    return within(value, 1, 3);
}

bool isFilterSlope(int value)
{
    return within(value, 0, 4);
}

// Applies the editors' ranges to one record read from a blob; only the first bandCountOf(r) bands
// are checked.
bool channelInRange(const ChannelRecord &r)
{
    if (!isOnOff(r.Mute) || !within(r.Volume, 0, TopVolume) || !isOnOff(r.EqByPassFlag) || !isOnOff(r.Phase) ||
        !within(r.Delay, 0, TopDelayStep))
        return false;
    if (!within(r.LCutFreq, 0, TopFreqCode) || !isFilterType(r.LCutType) || !isFilterSlope(r.LCutSlope))
        return false;
    if (!within(r.HCutFreq, 0, TopFreqCode) || !isFilterType(r.HCutType) || !isFilterSlope(r.HCutSlope))
        return false;
    for (int b = 0; b < bandCountOf(r); ++b) {
        if (!within(r.BandGain[b], 0, TopGainByte) || !within(r.BandQ[b], BottomQByte, TopQByte) ||
            !isOnOff(r.BandPass[b]) || !within(r.BandFreq[b], 0, TopFreqCode))
            return false;
    }
    return true;
}

// Length of the mode part for the model's current band counts, plus 1 for the crossover byte.
int modeSize()
{
    int size = 0;
    for (const ChannelRecord &r : AllData::ChOUT)
        size += partSize(bandCountOf(r));
    return size + 1;
}

} // namespace

QByteArray serializeMode()
{
    QByteArray out;
    out.reserve(ModeBlobSize);
    for (const ChannelRecord &r : AllData::ChOUT) {
        const int n = bandCountOf(r);
        out.append(static_cast<char>(r.Volume));
        out.append(static_cast<char>(r.Mute));
        out.append(static_cast<char>(r.EqByPassFlag));
        for (int b = 0; b < n; ++b)
            out.append(static_cast<char>(r.BandGain[b]));
        for (int b = 0; b < n; ++b)
            out.append(static_cast<char>(r.BandQ[b]));
        for (int b = 0; b < n; ++b)
            appendWord(out, r.BandFreq[b]);
        for (int b = 0; b < n; ++b)
            out.append(static_cast<char>(r.BandPass[b]));
        appendWord(out, r.LCutFreq);
        out.append(static_cast<char>(r.LCutType));
        out.append(static_cast<char>(r.LCutSlope));
        appendWord(out, r.HCutFreq);
        out.append(static_cast<char>(r.HCutType));
        out.append(static_cast<char>(r.HCutSlope));
        out.append(static_cast<char>(r.Phase));
        appendWord(out, r.Delay);
    }
    out.append(static_cast<char>(AllData::CrossoverMode));
    return out;
}

bool loadMode(QByteArray blob)
{
    // A blob that is too short leaves the model untouched; extra bytes are ignored.
    if (blob.size() < modeSize())
        return false;
    Reader in(blob);
    readChannels(in, AllData::ChOUT, AllData::CrossoverMode);
    return true;
}

bool modeValuesInRange(const QByteArray &blob)
{
    if (blob.size() < modeSize())
        return false;
    // Read into a copy of the records, which keeps the model's band counts.
    ChannelRecord records[AllData::ChannelCount];
    std::copy(std::begin(AllData::ChOUT), std::end(AllData::ChOUT), std::begin(records));
    int crossoverMode = 0;
    Reader in(blob);
    readChannels(in, records, crossoverMode);
    return within(crossoverMode, 0, 1) && std::all_of(std::begin(records), std::end(records), channelInRange);
}

bool loadState(QByteArray payload)
{
    // The state adds 18 bytes after the mode part, so a payload only as long as the mode part is
    // refused.
    if (payload.size() < modeSize() + 18)
        return false;
    Reader in(payload);
    readChannels(in, AllData::ChOUT, AllData::CrossoverMode);
    AllData::MainVol = in.byte();
    AllData::MainMute = in.byte();
    for (int &link : AllData::PairLink)
        link = in.byte();
    AllData::AllLink = in.byte();
    // Each route byte is a bit mask. Entry j keeps bit j's value (0 or 1 << j) rather than 0 or 1,
    // and SetRoute's frame adds the entries back into the mask.
    for (auto &route : AllData::Route) {
        const int mask = in.byte();
        for (int j = 0; j < AllData::InputCount; ++j)
            route[j] = mask & (1 << j);
    }
    AllData::EqModeValue = in.byte();
    AllData::CurrentMode = in.byte();
    AllData::GateValue = in.byte();
    return true;
}
