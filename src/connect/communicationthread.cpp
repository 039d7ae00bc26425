#include "communicationthread.h"

namespace communication {

std::atomic<bool> CommunicationThread::deviceConnected{false};

CommunicationThread::CommunicationThread() = default;

CommunicationThread *CommunicationThread::getInstance()
{
    static CommunicationThread *instance = new CommunicationThread;
    return instance;
}

void CommunicationThread::shutdown() {}
void CommunicationThread::Close() {}
void CommunicationThread::UsbNetInit(int) {}
void CommunicationThread::reStart() {}
void CommunicationThread::DataWrite() {}
void CommunicationThread::OnWrite() {}
void CommunicationThread::timerRead() {}
void CommunicationThread::WriteData(QByteArray, QByteArray) {}
void CommunicationThread::IOWrite(QByteArray) {}

} // namespace communication
