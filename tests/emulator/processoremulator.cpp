#include "processoremulator.h"

#include "alldata.h"

#include <QElapsedTimer>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QtTest>

namespace {

// The state goes out in 22 pages of 56 bytes and a mode in 21 pages of 57 bytes. Import chunk k
// lands at k times its chunk size, for example chunk 3 of a 0xFD import at 171.
constexpr int StatePageData = 56;
constexpr int StatePages = 22;
constexpr int ModePageData = 57;
constexpr int ModePages = 21;
constexpr int ImportChunkData = 57;
constexpr int ModeChunkData = 56;

// Reads byte i as 0..255, or as 0 past the end, so a short frame reads as zeros.
int u8(const QByteArray &b, int i)
{
    return i < b.size() ? static_cast<uint8_t>(b.at(i)) : 0;
}

// Low 8 bits of the byte sum: 0xFF + 0x02 = 0x101 gives 0x01.
int sum8(const QByteArray &bytes)
{
    int s = 0;
    for (char c : bytes)
        s += static_cast<uint8_t>(c);
    return s & 0xFF;
}

// Pads with zeros up to 64 bytes and leaves a longer reply as it is.
QByteArray pad64(QByteArray r)
{
    if (r.size() < 64)
        r.append(QByteArray(64 - r.size(), '\0'));
    return r;
}

QByteArray shortReply(int code)
{
    QByteArray r = FrameHeader;
    r.append(static_cast<char>(code));
    return pad64(r);
}

// Channels 0-5 have 31 EQ bands, channels 6 and 7 have 15.
int bandCount(int ch)
{
    return ch < 6 ? 31 : 15;
}

// Milliseconds on the clock of QElapsedTimer::msecsSinceReference().
qint64 monotonicNow()
{
    // start() followed by msecsSinceReference() reads the current monotonic time without keeping a
    // timer around.
    QElapsedTimer t;
    t.start();
    return t.msecsSinceReference();
}

// Each part is 14 + 5n bytes (see defaultState): 169 for the 31-band channels, so channel 6 starts
// at 6 * 169 = 1014, and 89 for the 15-band ones. The global bytes follow at 1192.
int partOffset(int ch)
{
    return ch < 6 ? ch * 169 : 1014 + (ch - 6) * 89;
}

// Writes a big-endian word: hi at `at`, lo at at + 1.
void putWord(QByteArray &b, int at, int hi, int lo)
{
    b[at] = static_cast<char>(hi);
    b[at + 1] = static_cast<char>(lo);
}

} // namespace

// The processor data is guarded by `mutex`. The TCP data (outgoing, buffers, clock, sendTimer) is
// used only on `thread`.
struct ProcessorEmulator::Private
{
    mutable QMutex mutex;
    QByteArray state = ProcessorEmulator::defaultState();
    QByteArray modes[ModeCount];
    QByteArray oneModeImport;
    QByteArray modeImport[ModeCount];
    QMap<int, QByteArray> firmware; // chunk data by its place in the image
    bool firmwareMode = false;
    bool firmwareDone = false;
    QList<QByteArray> log;
    QList<qint64> logTimes; // when each logged frame came, monotonicNow()
    // Frames that are logged but get no reply; dropNext adds to this count.
    int dropping = 0;
    // One-shot: consumed by the next reply built.
    bool corruptSum = false;
    bool split = false;
    int delayMs = 0;
    int pieceBytes = 0;
    int piecePauseMs = 0;
    // Extra wait for the first reply of the next read that yields replies, then reset to 0.
    int holdMs = 0;
    int answersLeft = -1;   // frames still answered before going silent; -1 no limit
    int holdCountdown = -1; // frames before the one whose reply is held; -1 none
    int holdPendingMs = 0;
    int dropCountdown = -1;       // frames before the one that ends its connection; -1 none
    bool abortConnection = false; // set by that frame, acted on by onReadable
    int connections = 0;

    QThread thread;
    QObject *context = nullptr; // lives in `thread`
    QTcpServer *server = nullptr;
    quint16 port = 0;
    bool listening = false;

    // --- the processor (call with `mutex` held) ---

    QByteArray takeSum(QByteArray reply, int sumAt)
    {
        if (corruptSum) {
            corruptSum = false;
            reply[sumAt] = static_cast<char>(reply.at(sumAt) + 1);
        }
        return reply;
    }

    // Single-byte LEN counts the page byte, the data and the checksum. A full state page has a
    // body of 1 + 56 = 57 bytes and LEN 58. The sum covers the body only and is followed by one
    // zero byte.
    QByteArray pageReply(int code, int page, const QByteArray &data)
    {
        QByteArray body(1, static_cast<char>(page));
        body += data;
        QByteArray r = FrameHeader;
        r.append(static_cast<char>(code));
        r.append(static_cast<char>(body.size() + 1));
        r += body;
        r.append(static_cast<char>(sum8(body)));
        r.append('\0');
        return takeSum(r, r.size() - 2);
    }

    // Two-byte big-endian LEN equals data + 1. For the 1211-byte default state that is 1212, sent
    // as 0x04 0xBC.
    QByteArray wholeReply(int code, const QByteArray &data)
    {
        const int len = data.size() + 1;
        QByteArray r = FrameHeader;
        r.append(static_cast<char>(code));
        r.append(static_cast<char>(len >> 8));
        r.append(static_cast<char>(len & 0xFF));
        r += data;
        r.append(static_cast<char>(sum8(data)));
        r.append('\0');
        return takeSum(r, r.size() - 2);
    }

    // m must be below ModeCount; the callers reduce it with % ModeCount. Byte 1209 records the
    // recalled mode as current.
    void recall(int m)
    {
        state.replace(0, ModeBlobSize, modes[m]);
        state[1209] = static_cast<char>(m);
    }

    // A crossover-mode switch rewrites the filters of all eight channels:
    // full range (Linkwitz, high-pass off, CH5..CH8 low-passed at -24 dB/Oct)
    // or three-way (ButterWorth -24 dB/Oct everywhere).
    void writeCrossoverPreset(bool threeWay)
    {
        struct Filters
        {
            int lowCutHz, lowCutType, lowCutSlope, highCutHz, highCutType, highCutSlope;
        };
        static const Filters fullRange[4] = {
            {20, 3, 0, 20000, 3, 0}, {20, 3, 0, 20000, 3, 0}, {20, 3, 0, 500, 3, 3}, {20, 3, 0, 100, 3, 3}};
        static const Filters threeWayPreset[4] = {
            {2200, 1, 3, 20000, 1, 3}, {600, 1, 3, 1500, 1, 3}, {20, 1, 3, 500, 1, 3}, {20, 1, 3, 100, 1, 3}};
        // Pairs share a preset row (ch / 2). The filters start after the 3 leading bytes and the
        // 5n band bytes, so channel 2 is written from 2 * 169 + 3 + 155 = 496.
        for (int ch = 0; ch < 8; ++ch) {
            const Filters &f = (threeWay ? threeWayPreset : fullRange)[ch / 2];
            const int at = partOffset(ch) + 3 + 5 * bandCount(ch);
            const int low = hzToCode(f.lowCutHz), high = hzToCode(f.highCutHz);
            putWord(state, at, low >> 8, low & 0xFF);
            state[at + 2] = static_cast<char>(f.lowCutType);
            state[at + 3] = static_cast<char>(f.lowCutSlope);
            putWord(state, at + 4, high >> 8, high & 0xFF);
            state[at + 6] = static_cast<char>(f.highCutType);
            state[at + 7] = static_cast<char>(f.highCutSlope);
        }
    }

    // The processor follows its own link state: a channel frame (all but
    // the phase) is applied to every channel linked with its own as if it
    // had been addressed to each, and switching a link on copies the base.
    void applyParameter(const QByteArray &p)
    {
        // The addressed channel is written first. Each linked partner then gets a copy of the
        // frame with byte 0 rewritten; phase (0x06) stays per channel.
        applyToOne(p);
        const int target = u8(p, 0), id = u8(p, 1);
        if (target < 8 && id != 0x06) {
            for (int other : linkedWith(target)) {
                QByteArray q = p;
                q[0] = static_cast<char>(other);
                applyToOne(q);
            }
        } else if (target == LinkTarget) {
            const int value = u8(p, 2);
            // With pair id on, value 1 copies the even channel over the odd one and value 2 copies
            // the other way. For example, id 2 with value 2 copies channel 3 onto channel 2. Front
            // link id 5 with value 1..4 names the source among channels 0-3 and copies it over the
            // other three.
            if (id >= 1 && id <= 4 && (value == 1 || value == 2)) {
                const int first = 2 * (id - 1);
                copyChannel(value == 1 ? first : first + 1, value == 1 ? first + 1 : first);
            } else if (id == 5 && value >= 1 && value <= 4) {
                for (int ch = 0; ch < 4; ++ch) {
                    if (ch != value - 1)
                        copyChannel(value - 1, ch);
                }
            }
        }
    }

    // The channels the link bytes join with ch: the pair partner when its
    // pair is linked, the other front channels when the front link is on.
    QList<int> linkedWith(int ch) const
    {
        // Pair link bytes are at 1195 + ch / 2 and the front link is at 1199. Duplicates are
        // skipped: channel 0 with both links on gets 1, 2, 3 once each, and the front link is
        // ignored for channels 4-7.
        QList<int> others;
        if (u8(state, 1195 + ch / 2) != 0)
            others.append(ch % 2 == 0 ? ch + 1 : ch - 1);
        if (u8(state, 1199) != 0 && ch <= 3) {
            for (int other = 0; other <= 3; ++other) {
                if (other != ch && !others.contains(other))
                    others.append(other);
            }
        }
        return others;
    }

    // Everything of a channel's part but its phase and delay, which close it.
    void copyChannel(int from, int to)
    {
        // Parts with different band counts have different layouts and are left untouched. The
        // copied length is 11 + 5n, for example 166 bytes for a 31-band channel.
        const int n = bandCount(from);
        if (bandCount(to) != n)
            return;
        state.replace(partOffset(to), 11 + 5 * n, state.mid(partOffset(from), 11 + 5 * n));
    }

    void applyToOne(const QByteArray &p)
    {
        // Byte 0 is the target (a channel below 8, LinkTarget or GlobalTarget), byte 1 the
        // parameter id, and the values follow. Unknown ids and targets change nothing.
        const int target = u8(p, 0), id = u8(p, 1);
        if (target < 8) {
            const int n = bandCount(target), o = partOffset(target);
            switch (id) {
            // Band frame: band index, Q, gain, frequency word, bypass. A band at or past the
            // channel's count is ignored.
            case 0x01: {
                const int band = u8(p, 2);
                if (band >= n)
                    return;
                state[o + 3 + n + band] = p.at(3); // Q
                state[o + 3 + band] = p.at(4);     // gain
                putWord(state, o + 3 + 2 * n + 2 * band, u8(p, 5), u8(p, 6));
                state[o + 3 + 4 * n + band] = p.at(7); // bypass
                return;
            }
            case 0x02:
            case 0x03: {
                // 0x02 writes the filter block at o + 3 + 5n and 0x03 the block four bytes on;
                // each is frequency word, type, slope.
                const int at = o + (id == 0x02 ? 3 : 7) + 5 * n;
                putWord(state, at, u8(p, 2), u8(p, 3));
                state[at + 2] = p.at(4);
                state[at + 3] = p.at(5);
                return;
            }
            case 0x04:
                state[o] = p.at(2);
                return;
            case 0x05:
                state[o + 1] = p.at(2);
                return;
            case 0x06:
                state[o + 11 + 5 * n] = p.at(2);
                return;
            // Resets all n bands: bypass off, gain byte 120, Q byte 43, frequency from
            // InitialBandFreqs.
            case 0x08:
                for (int b = 0; b < n; ++b) {
                    const int code = hzToCode(InitialBandFreqs[b]);
                    state[o + 3 + 4 * n + b] = 0;
                    state[o + 3 + b] = static_cast<char>(120);
                    state[o + 3 + n + b] = static_cast<char>(43);
                    putWord(state, o + 3 + 2 * n + 2 * b, code >> 8, code & 0xFF);
                }
                return;
            case 0x09:
                // The processor sets every band's bypass to the channel's flag.
                state[o + 2] = p.at(2);
                state.replace(o + 3 + 4 * n, n, QByteArray(n, p.at(2)));
                return;
            default:
                return;
            }
        }
        // Ids 1-4 set the pair link bytes 1195..1198 and id 5 the front link at 1199. The copying
        // happens afterwards in applyParameter.
        if (target == LinkTarget) {
            if (id >= 1 && id <= 4)
                state[1195 + id - 1] = p.at(2);
            else if (id == 5)
                state[1199] = p.at(2);
            return;
        }
        if (target == GlobalTarget) {
            switch (id) {
            case 0x01:
                state[1193] = p.at(2);
                return;
            case 0x02:
                state[1194] = p.at(2);
                return;
            case 0x03:
                state[1208] = p.at(2);
                return;
            case 0x04:
                state[1192] = p.at(2);
                // Any nonzero value selects the three-way preset; 0 selects full range.
                writeCrossoverPreset(u8(p, 2) != 0);
                return;
            case 0x05:
                // Byte 2 indexes the eight bytes at 1200..1207; an index of 8 or more is ignored.
                if (u8(p, 2) < 8)
                    state[1200 + u8(p, 2)] = p.at(3);
                return;
            case 0x06:
                // Bytes 2..17 hold the eight delays as big-endian words, channel 0 first, so
                // channel 7's word comes from bytes 16 and 17.
                for (int ch = 0; ch < 8; ++ch)
                    putWord(state, partOffset(ch) + 12 + 5 * bandCount(ch), u8(p, 2 + 2 * ch), u8(p, 3 + 2 * ch));
                return;
            case 0x07:
                state[1210] = p.at(2);
                return;
            default:
                return;
            }
        }
    }

    // Offset 0 starts a new import and drops any partial one. The buffer then grows with zeros to
    // fit each chunk, so later chunks may come in any order once chunk 0 is in. Chunk 2 of 57-byte
    // chunks lands at 114.
    static void assemble(QByteArray &into, int at, const QByteArray &data)
    {
        if (at == 0)
            into.clear();
        if (into.size() < at + data.size())
            into.append(QByteArray(at + data.size() - into.size(), '\0'));
        into.replace(at, data.size(), data);
    }

    // p is the payload: byte 0 the command code, the rest its arguments. Each command gives
    // exactly one reply.
    QList<QByteArray> handleStandard(const QByteArray &p)
    {
        const int code = u8(p, 0);
        // In firmware mode every payload except a two-byte 0xFF one is a chunk: byte 0 is the
        // block, byte 1 the chunk number, and the data follows.
        if (firmwareMode && !(code == 0xFF && p.size() == 2)) {
            // Placed by block and chunk number, so a resent chunk lands where it belongs.
            firmware[code * 1024 + u8(p, 1) * 57] = p.mid(2);
            // The ack echoes the block number.
            QByteArray r = UpgradeAckHeader;
            r.append(static_cast<char>(code));
            return {pad64(r)};
        }
        switch (code) {
        case 0xFF:
            firmwareMode = false;
            // Answers 0x7F only when byte 1 is 0x7F, otherwise 0x00, and leaves firmware mode
            // either way.
            return {shortReply(u8(p, 1) == 0x7F ? 0x7F : 0x00)};
        case 0xFC: {
            const int page = u8(p, 1);
            return {pageReply(0xFC, page,
                              page < StatePages ? state.mid(page * StatePageData, StatePageData) : QByteArray())};
        }
        case 0xF8:
            return {wholeReply(0xF8, state)};
        case 0xFA:
        case 0xF2: {
            const int m = u8(p, 1) % ModeCount, page = u8(p, 2);
            // 0xFA recalls the mode when page 0 is read, so a paged read switches the live state
            // once. 0xF2 reads the same pages without recalling.
            if (code == 0xFA && page == 0)
                recall(m);
            return {pageReply(code, page,
                              page < ModePages ? modes[m].mid(page * ModePageData, ModePageData) : QByteArray())};
        }
        case 0xF7:
        case 0xF3: {
            const int m = u8(p, 1) % ModeCount;
            // 0xF7 recalls before sending the whole mode; 0xF3 only sends it.
            if (code == 0xF7)
                recall(m);
            return {wholeReply(code, modes[m])};
        }
        case 0xFD: {
            assemble(oneModeImport, u8(p, 1) * ImportChunkData, p.mid(2));
            // Once ModeBlobSize bytes are assembled, the mode part of the live state is replaced,
            // and again after each later chunk.
            if (oneModeImport.size() >= ModeBlobSize)
                state.replace(0, ModeBlobSize, oneModeImport.left(ModeBlobSize));
            return {shortReply(0xFD)};
        }
        case 0xF1: {
            const int m = u8(p, 1) % ModeCount;
            // Byte 1 is the mode, byte 2 the chunk and the data starts at byte 3, 56 bytes per
            // chunk index.
            assemble(modeImport[m], u8(p, 2) * ModeChunkData, p.mid(3));
            if (modeImport[m].size() >= ModeBlobSize)
                modes[m] = modeImport[m].left(ModeBlobSize);
            return {shortReply(0xF1)};
        }
        case 0xFB:
            // Saves the mode part of the live state into the mode slot.
            modes[u8(p, 1) % ModeCount] = state.left(ModeBlobSize);
            return {shortReply(0xFB)};
        case 0xF9:
            // Resets the live state and every mode slot, but not the firmware or fault settings.
            state = ProcessorEmulator::defaultState();
            for (QByteArray &m : modes)
                m = ProcessorEmulator::defaultMode();
            return {shortReply(0xF9)};
        case 0xFE:
            firmwareMode = true;
            firmwareDone = false;
            // Entering firmware mode discards any earlier image.
            firmware.clear();
            return {shortReply(0xFE)};
        default:
            // Codes up to GlobalTarget are parameter writes. Every other code only gets a short
            // reply, which echoes byte 1.
            if (code <= GlobalTarget)
                applyParameter(p);
            return {shortReply(u8(p, 1))};
        }
    }

    // Cuts the next frame off the front of `in`; empty when none is complete.
    QByteArray nextFrame(QByteArray &in)
    {
        for (;;) {
            // Resynchronises on the next 0xF0 byte and drops everything before it; with none, the
            // whole buffer is discarded.
            const int start = in.indexOf('\xF0');
            if (start < 0) {
                in.clear();
                return QByteArray();
            }
            in.remove(0, start);
            if (in.size() < 2)
                return QByteArray();
            // A two-byte frame whose second byte is 0x41 is taken whole; handleFrame answers it
            // with HelloReply.
            if (u8(in, 1) == 0x41) {
                const QByteArray f = in.left(2);
                in.remove(0, 2);
                return f;
            }
            // Otherwise the second and third bytes must be 0x75 0x8F; on a mismatch only the first
            // byte is dropped and the search goes on. A buffer holding just 0xF0 0x75 waits for
            // more.
            if (u8(in, 1) != 0x75 || (in.size() > 2 && u8(in, 2) != 0x8F)) {
                in.remove(0, 1);
                continue;
            }
            if (in.size() < 5)
                return QByteArray();
            // LEN counts the payload and the checksum, so LEN 3 makes 7 bytes: 4 header bytes, 2
            // payload bytes, 1 sum. LEN 0 is a five-byte frame.
            const int len = u8(in, 3);
            int total = len == 0 ? 5 : 4 + len;
            // The export request carries LEN 04 for its two payload bytes.
            if (!firmwareMode && len == 4 && u8(in, 4) == 0xF3)
                total = 7;
            // An incomplete frame stays in `in` for the next read.
            if (in.size() < total)
                return QByteArray();
            const QByteArray f = in.left(total);
            in.remove(0, total);
            return f;
        }
    }

    QList<QByteArray> handleFrame(const QByteArray &f)
    {
        // Every cut frame is logged, even one that gets no reply. The faults then act in a fixed
        // order: connection drop, hold arming, silence, dropping, checksum.
        log.append(f);
        logTimes.append(monotonicNow());
        // Post-decrement countdown: dropConnectionAfter(2) lets two frames through and ends the
        // connection on the third. The same rule applies to holdCountdown.
        if (dropCountdown >= 0 && dropCountdown-- == 0) {
            abortConnection = true;
            return {};
        }
        if (holdCountdown >= 0 && holdCountdown-- == 0)
            holdMs = holdPendingMs;
        // answersLeft 0 keeps the emulator silent until setSilentAfter changes it. A positive
        // count falls by one for each frame that reaches here, dropped frames included.
        if (answersLeft == 0)
            return {};
        if (answersLeft > 0)
            --answersLeft;
        if (dropping > 0) {
            --dropping;
            return {};
        }
        if (u8(f, 1) == 0x41)
            return {pad64(HelloReply)};
        // A LEN 0 frame ends the firmware upload. It is answered without a checksum check.
        if (u8(f, 3) == 0) {
            firmwareMode = false;
            firmwareDone = true;
            return {pad64(UpgradeAckHeader + QByteArray(1, '\xFF'))};
        }
        const bool exportRequest = f.size() == 7 && u8(f, 3) == 4 && u8(f, 4) == 0xF3;
        const QByteArray payload = exportRequest ? f.mid(4, 2) : f.mid(4, f.size() - 5);
        // A bad checksum gets no reply at all.
        if (sum8(payload) != u8(f, f.size() - 1))
            return {};
        return handleStandard(payload);
    }

    QList<QByteArray> consume(QByteArray &in)
    {
        QList<QByteArray> replies;
        // Handles every complete frame in `in` and leaves a partial one for the next read.
        for (QByteArray f = nextFrame(in); !f.isEmpty(); f = nextFrame(in))
            replies += handleFrame(f);
        return replies;
    }

    // --- TCP (runs in `thread`) ---

    struct Outgoing
    {
        // A QPointer, so entries for a socket deleted after its disconnect are skipped in drain.
        // `due` is in clock milliseconds.
        QPointer<QTcpSocket> socket;
        QByteArray bytes;
        qint64 due;
    };
    QList<Outgoing> outgoing;
    QHash<QTcpSocket *, QByteArray> buffers; // bytes of an incomplete frame per client
    QElapsedTimer clock;
    QTimer *sendTimer = nullptr;

    // When the last reply queued for `socket` goes out (or now).
    qint64 lastDue(QTcpSocket *socket) const
    {
        // Searching from the end finds the latest entry for this socket. That entry also has the
        // greatest due time, since schedule and scheduleAfter never queue before it.
        for (int i = outgoing.size() - 1; i >= 0; --i) {
            if (outgoing.at(i).socket == socket)
                return outgoing.at(i).due;
        }
        return clock.elapsed();
    }

    // Replies keep their order on each connection; a connection never waits
    // for another one's held replies.
    void schedule(QTcpSocket *socket, const QByteArray &bytes, qint64 delay)
    {
        // A reply never goes before the socket's last queued one. A reply held to 300 ms, followed
        // by one with 0 delay queued at 10 ms, makes both go out at 300 ms, in queue order.
        const qint64 due = qMax(clock.elapsed() + delay, lastDue(socket));
        outgoing.append({socket, bytes, due});
        drain();
    }

    void drain()
    {
        // Writes every due entry in queue order. It then re-arms the single-shot timer, for at
        // least 1 ms, for the earliest entry still waiting.
        const qint64 now = clock.elapsed();
        qint64 next = -1;
        for (int i = 0; i < outgoing.size();) {
            if (outgoing.at(i).due > now) {
                next = next < 0 ? outgoing.at(i).due : qMin(next, outgoing.at(i).due);
                ++i;
                continue;
            }
            const Outgoing o = outgoing.takeAt(i);
            if (o.socket) {
                o.socket->write(o.bytes);
                o.socket->flush();
            }
        }
        if (next >= 0)
            sendTimer->start(int(qMax<qint64>(1, next - now)));
    }

    // Queues `bytes` `gap` ms after whatever is queued last for `socket` (or now).
    void scheduleAfter(QTcpSocket *socket, const QByteArray &bytes, qint64 gap)
    {
        outgoing.append({socket, bytes, qMax(clock.elapsed(), lastDue(socket)) + gap});
        drain();
    }

    void onReadable(QTcpSocket *socket)
    {
        // Each client has its own buffer. Frames run under the mutex and the reply settings are
        // copied out, so scheduling happens without the lock.
        QByteArray &buffer = buffers[socket];
        // read(bytesAvailable()) rather than readAll(), which grows a 16 KB buffer for every frame.
        buffer.append(socket->read(socket->bytesAvailable()));
        QList<QByteArray> replies;
        bool split;
        int delay, pieces, pause, hold = 0;
        bool abort;
        {
            QMutexLocker lock(&mutex);
            replies = consume(buffer);
            abort = abortConnection;
            abortConnection = false;
            split = this->split;
            delay = delayMs;
            pieces = pieceBytes;
            pause = piecePauseMs;
            // The hold is taken and cleared only by a read that produced replies, so a read with
            // only a partial frame leaves it for the next answer.
            if (!replies.isEmpty())
                std::swap(hold, holdMs);
        }
        // An abort drops the replies of this read; the buffer entry goes when the disconnect
        // arrives.
        if (abort) {
            socket->abort();
            return;
        }
        for (const QByteArray &r : replies) {
            // The first piece waits delay + hold, each further piece `pause` after the one before.
            // A 64-byte reply in 20-byte pieces goes as 20, 20, 20, 4.
            if (pieces > 0) {
                schedule(socket, r.left(pieces), delay + hold);
                for (int at = pieces; at < r.size(); at += pieces)
                    scheduleAfter(socket, r.mid(at, pieces), pause);
            } else if (split && r.size() > 1) {
                // The second half is due 5 ms from now but never before the first half, so with a
                // delay of 5 ms or more both halves go together.
                const int half = r.size() / 2;
                schedule(socket, r.left(half), delay);
                schedule(socket, r.mid(half), 5);
            } else {
                schedule(socket, r, delay + hold);
            }
            // The hold applies to the first reply of the read only.
            hold = 0;
        }
    }

    // Runs on `thread` through the blocking call in the constructor. Every object gets `context`
    // as its parent, so it lives on that thread and dies with it.
    void start(quint16 wanted)
    {
        clock.start();
        sendTimer = new QTimer(context);
        sendTimer->setSingleShot(true);
        QObject::connect(sendTimer, &QTimer::timeout, context, [this] { drain(); });
        server = new QTcpServer(context);
        QObject::connect(server, &QTcpServer::newConnection, context, [this] {
            // Takes every pending connection, not only one per signal.
            while (QTcpSocket *s = server->nextPendingConnection()) {
                s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                QObject::connect(s, &QTcpSocket::readyRead, context, [this, s] { onReadable(s); });
                // Queued replies for a deleted socket are skipped through their QPointer.
                QObject::connect(s, &QTcpSocket::disconnected, context, [this, s] {
                    buffers.remove(s);
                    s->deleteLater();
                });
                QMutexLocker lock(&mutex);
                ++connections;
            }
        });
        // Listens on localhost only. With `wanted` 0 the server picks the port, and serverPort()
        // reports it.
        listening = server->listen(QHostAddress::LocalHost, wanted);
        port = server->serverPort();
    }
};

ProcessorEmulator::ProcessorEmulator(quint16 port)
    : d(new Private)
{
    // The mode slots are filled before the thread starts, so the first frame already finds
    // defaults.
    for (QByteArray &m : d->modes)
        m = defaultMode();
    d->context = new QObject;
    d->context->moveToThread(&d->thread);
    d->thread.setObjectName(QStringLiteral("processor emulator"));
    d->thread.start();
    Private *p = d.get();
    // Blocking, so `listening` and `port` are set when the constructor returns; isListening() and
    // port() read them without the lock.
    QMetaObject::invokeMethod(
        d->context, [p, port] { p->start(port); }, Qt::BlockingQueuedConnection);
}

ProcessorEmulator::~ProcessorEmulator()
{
    Private *p = d.get();
    // Sockets are aborted and `context` deleted on their own thread before the thread is stopped,
    // so the server, sockets and timer are destroyed where they live.
    QMetaObject::invokeMethod(
        d->context,
        [p] {
            for (QTcpSocket *s : p->server->findChildren<QTcpSocket *>())
                s->abort();
            delete p->context; // the server, its sockets and the send timer
            p->context = nullptr;
        },
        Qt::BlockingQueuedConnection);
    d->thread.quit();
    d->thread.wait();
}

bool ProcessorEmulator::isListening() const
{
    return d->listening;
}

quint16 ProcessorEmulator::port() const
{
    return d->port;
}

int ProcessorEmulator::connectionCount() const
{
    QMutexLocker lock(&d->mutex);
    return d->connections;
}

void ProcessorEmulator::disconnectClients()
{
    Private *p = d.get();
    QMetaObject::invokeMethod(
        d->context,
        [p] {
            // abort() closes at once and discards unsent bytes.
            for (QTcpSocket *s : p->server->findChildren<QTcpSocket *>())
                s->abort();
        },
        Qt::BlockingQueuedConnection);
}

void ProcessorEmulator::closeClients()
{
    Private *p = d.get();
    QMetaObject::invokeMethod(
        d->context,
        [p] {
            // disconnectFromHost() closes once pending data has been written.
            for (QTcpSocket *s : p->server->findChildren<QTcpSocket *>())
                s->disconnectFromHost();
        },
        Qt::BlockingQueuedConnection);
}

QByteArray ProcessorEmulator::state() const
{
    QMutexLocker lock(&d->mutex);
    return d->state;
}

void ProcessorEmulator::setState(const QByteArray &payload)
{
    QMutexLocker lock(&d->mutex);
    // Cuts or zero-pads to StatePayloadSize.
    d->state = payload.left(StatePayloadSize);
    if (d->state.size() < StatePayloadSize)
        d->state.append(QByteArray(StatePayloadSize - d->state.size(), '\0'));
}

QByteArray ProcessorEmulator::mode(int index) const
{
    QMutexLocker lock(&d->mutex);
    // The index is clamped: -1 reads mode 0, and a too-large index reads the last one.
    return d->modes[qBound(0, index, ModeCount - 1)];
}

void ProcessorEmulator::setMode(int index, const QByteArray &blob)
{
    QMutexLocker lock(&d->mutex);
    QByteArray &m = d->modes[qBound(0, index, ModeCount - 1)];
    m = blob.left(ModeBlobSize);
    if (m.size() < ModeBlobSize)
        m.append(QByteArray(ModeBlobSize - m.size(), '\0'));
}

QByteArray ProcessorEmulator::defaultState()
{
    QByteArray s;
    // Builds each channel's 14 + 5n bytes in the order partOffset assumes, then the 19 global
    // bytes at 1192..1210, 1211 bytes in all.
    for (int ch = 0; ch < 8; ++ch) {
        const int n = bandCount(ch);
        // Channels 4 and 5 cut at 500 Hz and 6 and 7 at 100 Hz; channels 0-3 use the raw code
        // 2855.
        const int hcut = ch == 4 || ch == 5 ? hzToCode(500) : ch >= 6 ? hzToCode(100) : 2855;
        const int hslope = ch >= 4 ? 3 : 0;
        s.append(char(50)); // volume
        s.append('\0');     // mute
        s.append('\0');     // EQ bypass
        s.append(QByteArray(n, char(120)));
        s.append(QByteArray(n, char(3)));
        for (int b = 0; b < n; ++b) {
            const int code = hzToCode(InitialBandFreqs[b]);
            s.append(char(code >> 8));
            s.append(char(code & 0xFF));
        }
        s.append(QByteArray(n, '\0'));
        s.append('\0');
        s.append('\0'); // high-pass at 20 Hz
        s.append(char(3));
        s.append('\0');
        s.append(char(hcut >> 8));
        s.append(char(hcut & 0xFF));
        s.append(char(3));
        s.append(char(hslope));
        s.append('\0'); // phase
        s.append('\0');
        s.append('\0'); // delay
    }
    s.append('\0');     // crossover mode
    s.append(char(50)); // main volume
    s.append('\0');     // main mute
    s.append(QByteArray(4, '\0'));
    s.append('\0'); // front link
    s.append(QByteArray(8, '\0'));
    s.append(char(1)); // parametric EQ
    s.append('\0');    // current mode
    s.append('\0');    // gate off
    return s;
}

QByteArray ProcessorEmulator::defaultMode()
{
    return defaultState().left(ModeBlobSize);
}

QByteArray ProcessorEmulator::firmwareImage() const
{
    QMutexLocker lock(&d->mutex);
    QByteArray image;
    // QMap iterates by ascending key, so the pieces are joined in image order; a resent chunk has
    // replaced its old entry, and gaps are not filled.
    for (const QByteArray &piece : d->firmware)
        image += piece;
    return image;
}

bool ProcessorEmulator::firmwareEnded() const
{
    QMutexLocker lock(&d->mutex);
    return d->firmwareDone;
}

bool ProcessorEmulator::inFirmwareMode() const
{
    QMutexLocker lock(&d->mutex);
    return d->firmwareMode;
}

QList<QByteArray> ProcessorEmulator::received() const
{
    QMutexLocker lock(&d->mutex);
    return d->log;
}

int ProcessorEmulator::receivedCount() const
{
    QMutexLocker lock(&d->mutex);
    return d->log.size();
}

QList<qint64> ProcessorEmulator::receivedTimes() const
{
    QMutexLocker lock(&d->mutex);
    return d->logTimes;
}

void ProcessorEmulator::clearReceived()
{
    QMutexLocker lock(&d->mutex);
    d->log.clear();
    d->logTimes.clear();
}

bool ProcessorEmulator::waitForReceived(int count, int timeoutMs) const
{
    // qWaitFor runs the caller's event loop while the emulator thread keeps receiving. It returns
    // false on timeout.
    return QTest::qWaitFor([&] { return receivedCount() >= count; }, timeoutMs);
}

void ProcessorEmulator::dropNext(int frames)
{
    QMutexLocker lock(&d->mutex);
    // Adds to any count still pending, so two calls accumulate.
    d->dropping += frames;
}

void ProcessorEmulator::corruptNextChecksum()
{
    QMutexLocker lock(&d->mutex);
    d->corruptSum = true;
}

void ProcessorEmulator::setSplitReplies(bool split)
{
    QMutexLocker lock(&d->mutex);
    d->split = split;
}

void ProcessorEmulator::setReplyDelay(int ms)
{
    QMutexLocker lock(&d->mutex);
    d->delayMs = qMax(0, ms);
}

void ProcessorEmulator::setReplyPieces(int bytes, int pauseMs)
{
    QMutexLocker lock(&d->mutex);
    d->pieceBytes = qMax(0, bytes);
    d->piecePauseMs = qMax(0, pauseMs);
}

void ProcessorEmulator::holdNextReply(int ms)
{
    QMutexLocker lock(&d->mutex);
    d->holdMs = qMax(0, ms);
}

void ProcessorEmulator::holdReplyAfter(int frames, int ms)
{
    QMutexLocker lock(&d->mutex);
    // A negative count disarms the hold; 0 holds the very next frame's reply.
    d->holdCountdown = frames < 0 ? -1 : frames;
    d->holdPendingMs = qMax(0, ms);
}

void ProcessorEmulator::dropConnectionAfter(int frames)
{
    QMutexLocker lock(&d->mutex);
    d->dropCountdown = frames < 0 ? -1 : frames;
}

void ProcessorEmulator::setSilentAfter(int frames)
{
    QMutexLocker lock(&d->mutex);
    // 0 silences from the next frame; a negative count answers without limit.
    d->answersLeft = frames < 0 ? -1 : frames;
}

QList<QByteArray> ProcessorEmulator::handleReport(const QByteArray &report)
{
    // One report carries one frame; the padding after it is not looked at.
    QByteArray in = report;
    // Only the first frame in the report is handled, under the same lock that consume runs under.
    // Reply delays, holds and pieces do not apply here.
    QMutexLocker lock(&d->mutex);
    const QByteArray f = d->nextFrame(in);
    const QList<QByteArray> replies = f.isEmpty() ? QList<QByteArray>() : d->handleFrame(f);
    d->abortConnection = false; // a TCP fault; over USB the frame just goes unanswered
    return replies;
}
