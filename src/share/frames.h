#ifndef FRAMES_H
#define FRAMES_H

// Frame builder and acknowledgement tags: every message the program sends to
// the processor is built here from a frame type and up to three arguments,
// with the values taken from the parameter model.

#include <QByteArray>

#include <cstdint>

extern const QByteArray FrameHeader;      // F0 75 8F
extern const QByteArray HelloRequest;     // F0 41, sent raw
extern const QByteArray HelloReply;       // F0 06 29, also the hello's tag
extern const QByteArray FirmwareEndFrame; // F0 75 8F 00 00, sent raw
extern const QByteArray UpgradeAckHeader; // F0 39 5F

constexpr int LinkTarget = 8;
constexpr int GlobalTarget = 9;

// The frame type numbers of buildFrame; the numbers 10, 11, 14, 15, 30 and 32
// build nothing.
namespace FrameType {
enum : int {
    FirmwareChunk = -1,
    FirmwareEnd = 0,
    Hello = 1,
    SessionControl = 2,
    ReadStatePage = 3,
    ReadState = 4,
    SetMute = 5,
    SetVolume = 6,
    SetPhase = 7,
    SetDelays = 8,
    SetEqBypass = 9,
    SetLCut = 12,
    SetHCut = 13,
    SetBand = 16,
    StoreMode = 17,
    RecallModePage = 18,
    RecallMode = 19,
    ExportMode = 20,
    SetEqMode = 21,
    SetCrossoverMode = 22,
    SetMainVolume = 23,
    SetMainMute = 24,
    SetAllLink = 25,
    SetPairLink = 26,
    ResetChannelEq = 27,
    SetRoute = 28,
    ImportChunk = 29,
    ExportModePage = 31,
    FirmwareStart = 33,
    SetGate = 34,
    FactoryReset = 35,
};
}

// The standard frame: header, LEN = n + 1, payload, SUM of the first n bytes.
QByteArray makeFrame(int n, const QByteArray &payload);
// Tags: FrameHeader and a reply code; F0 39 5F and a firmware block number.
QByteArray makeAck(int code);
QByteArray makeUpgradeAck(int block);
// The frame of a type; empty for the types that build nothing and for
// index arguments outside the model.
QByteArray buildFrame(int type, int ch = 0, int b = 0, int c = 0);

// The byte at `i` of a frame, reply or payload as 0..255; -1 where `i` lies
// outside it, so a short array is never read past its end.
inline int byteAt(const QByteArray &bytes, int i)
{
    return i >= 0 && i < bytes.size() ? static_cast<uint8_t>(bytes.at(i)) : -1;
}

#endif // FRAMES_H
