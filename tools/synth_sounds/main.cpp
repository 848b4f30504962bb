// orka_synth_sounds <out-folder> [<name>...]
//
// Writes <out-folder>/<name>.wav for each named sound, all of them when no name is given.

#include "Sounds.h"
#include "WavFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

// Takes the output folder from the first argument and creates it along with any missing parents.
// It then renders each sound named on the command line, or every name from SoundNames when only
// the folder is given, and writes it as <name>.wav at SoundSampleRate. An empty vector from
// MakeSound marks an unknown name. The first unknown name or failed write ends the run with status
// 1, and files already written stay in place.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    if (args.isEmpty())
    {
        err << "usage: orka_synth_sounds <out-folder> [" << SoundNames().join("|") << "]...\n";
        return 1;
    }
    const QDir dir(args.takeFirst());
    if (!dir.mkpath("."))
    {
        err << "orka_synth_sounds: cannot create " << dir.path() << '\n';
        return 1;
    }
    const QStringList names = args.isEmpty() ? SoundNames() : args;
    for (const QString& name : names)
    {
        const std::vector<float> samples = MakeSound(name);
        if (samples.empty())
        {
            err << "orka_synth_sounds: unknown sound " << name << " (known: " << SoundNames().join(", ")
                << ")\n";
            return 1;
        }
        const QString path = dir.filePath(name + ".wav");
        if (!WriteWav(path, samples, SoundSampleRate))
        {
            err << "orka_synth_sounds: cannot write " << path << '\n';
            return 1;
        }
    }
    return 0;
}
