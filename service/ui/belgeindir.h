// A document from the server (receipt, report) saved into a fixed file and
// opened with the desktop.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace kestro {

// Removes any older file at `path` first, so it never passes for the new one;
// writes what `indir` answers when that is not empty (the proxy answers a
// stream only when it is complete); opens the file when it exists afterwards
// (when no viewer starts, a message says where the file is).
// Answers the path, or empty when nothing was written. Errors `indir` raises
// pass on after the old file is gone.
QString BelgeIndirVeAc(const QString &path, const std::function<QByteArray()> &indir);

} // namespace kestro
