// Opening a file with the desktop's default application (the shell's "open"),
// through a hook that tests replace to see what would be opened.
#pragma once

#include <QString>

#include <functional>

namespace kestro {

// Answers false when the desktop could not start an application for it.
bool DosyaAc(const QString &path);

// nullptr restores the desktop's opener.
void setDosyaAcmaKancasi(std::function<bool(const QString &path)> hook);

} // namespace kestro
