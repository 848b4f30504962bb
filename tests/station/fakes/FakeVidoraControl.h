#pragma once

#include "FakeVidoraState.h"

#include <QDir>
#include <QLibrary>
#include <QString>

// Steers the stand-in for the frame decoder in one folder and reads back what was done to it. The
// station under test loads the same file, so both share the stand-in's one state.
class FakeVidoraControl
{
public:
    explicit FakeVidoraControl(const QString& dir) : Library(QDir(dir).filePath(QStringLiteral("Vidora")))
    {
        using GetState = FakeVidoraState* (*)();
        if (Library.load())
            if (const auto get = reinterpret_cast<GetState>(Library.resolve("FakeVidoraGetState")))
                State = get();
        Loaded = State != nullptr;
    }

    bool Loaded = false;
    FakeVidoraState* State = nullptr;

    FakeVidoraState* operator->() const { return State; }

    void Reset() { *State = FakeVidoraState(); }

    // Makes every file opened claim this size, rate and frame count, of which only `decodable`
    // frames really decode.
    void SetFile(double width, double height, double fps, double frameCount, int decodable)
    {
        Reset();
        State->ClaimsFile = true;
        State->Width = width;
        State->Height = height;
        State->Fps = fps;
        State->FrameCount = frameCount;
        State->Decodable = decodable;
    }
    int Opens() const { return State->Opens; }
    int Fills() const { return State->Fills; }
    int Decodes() const { return State->Decodes; }
    long long LargestFill() const { return State->LargestFill; }

    QString ErrorString() const { return Library.errorString(); }

private:
    QLibrary Library;
};
