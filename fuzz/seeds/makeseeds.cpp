// Writes the fuzz targets' seed corpora from valid replies and files, made by
// the processor emulator and the model: velmor-fuzz-seeds FUZZ_DIR
// (rewrites FUZZ_DIR/corpus/NAME/*).
#include "alldata.h"
#include "fuzzsupport.h"
#include "processoremulator.h"
#include "samplestate.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

QString root;

void writeSeed(const QString &target, const QString &name, const QByteArray &bytes)
{
    const QString dir = root + QStringLiteral("/corpus/") + target;
    QDir().mkpath(dir);
    QFile f(dir + QLatin1Char('/') + name);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

void loaderSeeds()
{
    const QByteArray mode = ProcessorEmulator::defaultMode();
    const QByteArray state = ProcessorEmulator::defaultState();
    writeSeed("loaders", "mode-default", QByteArray(1, '\0') + mode);
    writeSeed("loaders", "state-default", QByteArray(1, '\1') + state);
    fuzzResetModel();
    writeSeed("loaders", "state-sample", QByteArray(1, '\1') + sampleState());
    // Every byte at its largest.
    writeSeed("loaders", "mode-ff", QByteArray(1, '\0') + QByteArray(ModeBlobSize, '\xff'));
    writeSeed("loaders", "state-ff", QByteArray(1, '\1') + QByteArray(StatePayloadSize, '\xff'));
}

} // namespace

int main(int argc, char *argv[])
{
    fuzzInitApplication(&argc, &argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: velmor-fuzz-seeds FUZZ_DIR\n";
        return 2;
    }
    root = QString::fromLocal8Bit(argv[1]);
    loaderSeeds();
    return 0;
}
