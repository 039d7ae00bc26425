/*
 * Connects its three signals to the protocol engine singleton, so tests reach the engine through
 * the slots the program uses.
 */
#include "enginesender.h"

#include "alldata.h"
#include "communicationthread.h"

using communication::CommunicationThread;

EngineSender::EngineSender()
{
    CommunicationThread *engine = CommunicationThread::getInstance();
    connect(this, SIGNAL(CommunicationWrite(QByteArray, QByteArray)), engine, SLOT(WriteData(QByteArray, QByteArray)));
    connect(this, SIGNAL(CommunicationStart(int)), engine, SLOT(UsbNetInit(int)));
    connect(this, SIGNAL(ThreadClose()), engine, SLOT(Close()));
}

void EngineSender::sendFrame(const QByteArray &frame, int code)
{
    emit CommunicationWrite(makeAck(code), frame);
}

void EngineSender::send(int type, int ch, int b, int c, int tagCode)
{
    const QByteArray frame = buildFrame(type, ch, b, c);
    const int first = static_cast<uint8_t>(frame.at(4));
    // Byte 4 between F1 and FE is itself the tag; FF or anything below F1 makes byte 5 the tag.
    const int code = first >= 0xF1 && first != 0xFF ? first : static_cast<uint8_t>(frame.at(5));
    sendFrame(frame, tagCode >= 0 ? tagCode : code);
}
