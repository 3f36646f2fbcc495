// Opening files, addresses and programs on the desktop, through one seam
// that tests replace to observe what would have been opened.
#pragma once

#include <QString>
#include <QStringList>

namespace kestro {

class DesktopSeam
{
public:
    virtual ~DesktopSeam() = default;
    // The desktop's default application for a local file (xdg-open).
    virtual bool openFile(const QString &path);
    // The desktop's default browser for an address.
    virtual bool openUrl(const QString &url);
    // A program started on its own; false when it could not be started.
    virtual bool startProgram(const QString &program, const QStringList &arguments);
};

DesktopSeam &desktopSeam();
void setDesktopSeam(DesktopSeam *seam); // nullptr restores the real desktop

// Shortcuts through the seam.
inline bool DosyaAc(const QString &path) { return desktopSeam().openFile(path); }
inline bool AdresAc(const QString &url) { return desktopSeam().openUrl(url); }
inline bool ProgramBaslat(const QString &program, const QStringList &arguments)
{
    return desktopSeam().startProgram(program, arguments);
}

} // namespace kestro
