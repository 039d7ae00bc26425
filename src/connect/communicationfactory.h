#ifndef COMMUNICATIONFACTORY_H
#define COMMUNICATIONFACTORY_H

// The transport interface: raw bytes to and from the processor. Transports
// know nothing of frames, replies or acknowledgements.

#include <QByteArray>
#include <QObject>

namespace communication {

class CommunicationFactory : public QObject
{
    Q_OBJECT
public:
    explicit CommunicationFactory(QObject *parent = nullptr)
        : QObject(parent)
    {}
    ~CommunicationFactory() override = default;

    virtual bool open() = 0;
    virtual bool isOpen() = 0;
    virtual void close() = 0;
    virtual void write(const QByteArray &bytes) = 0;
    // The bytes received; empty when there are none or the transport is not open.
    virtual QByteArray read() = 0;
};

} // namespace communication

#endif // COMMUNICATIONFACTORY_H
