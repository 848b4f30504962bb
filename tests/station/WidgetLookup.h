#pragma once

#include <QLatin1String>
#include <QObject>

// The child widget of that name and type; a test cannot go on without it, so a missing one ends the
// test program with its name rather than a null pointer further down.
template <class T> T* RequireChild(const QObject& parent, const char* name)
{
    T* child = parent.findChild<T*>(QLatin1String(name));
    if (!child)
        qFatal("no widget %s", name);
    return child;
}
