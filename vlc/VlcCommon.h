#pragma once

#include <QStringList>

namespace VlcCommon
{
// The libVLC options every instance of the program starts with.
QStringList args();
} // namespace VlcCommon
