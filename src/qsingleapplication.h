#ifndef QSINGLEAPPLICATION_H
#define QSINGLEAPPLICATION_H

// The application object of a single-instance program: at construction it
// asks a running instance, through a local server, to come to the front and
// notes that it is not the first; the first instance listens for later ones.

#include <QApplication>

class QLocalServer;

class QSingleApplication : public QApplication
{
    Q_OBJECT
public:
    QSingleApplication(int &argc, char **argv);

    bool isRunning() const { return running; }

signals:
    void activateWindow();

private slots:
    void newLocalConnection();

private:
    bool running = false;
    QLocalServer *localServer = nullptr;
};

#endif // QSINGLEAPPLICATION_H
