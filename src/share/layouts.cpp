#include "alldata.h"

namespace {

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

class Reader
{
public:
    explicit Reader(const QByteArray &data)
        : d(data)
    {}
    int byte() { return static_cast<uint8_t>(d.at(pos++)); }
    int word()
    {
        const int high = byte();
        return high * 256 + byte();
    }

private:
    const QByteArray &d;
    int pos = 0;
};

void readChannels(Reader &in)
{
    for (ChannelRecord &r : AllData::ChOUT) {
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
    AllData::CrossoverMode = in.byte();
}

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
    if (blob.size() < modeSize())
        return false;
    Reader in(blob);
    readChannels(in);
    return true;
}

bool loadState(QByteArray payload)
{
    if (payload.size() < modeSize() + 18)
        return false;
    Reader in(payload);
    readChannels(in);
    AllData::MainVol = in.byte();
    AllData::MainMute = in.byte();
    for (int &link : AllData::PairLink)
        link = in.byte();
    AllData::AllLink = in.byte();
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
