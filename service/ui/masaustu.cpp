#include "masaustu.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace kestro {

namespace {

DesktopSeam realDesktop;
DesktopSeam *currentDesktop = &realDesktop;

} // namespace

bool DesktopSeam::openFile(const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

bool DesktopSeam::openUrl(const QString &url)
{
    // The address is already encoded; TolerantMode keeps its escapes as they are.
    return QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode));
}

bool DesktopSeam::startProgram(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

DesktopSeam &desktopSeam() { return *currentDesktop; }

void setDesktopSeam(DesktopSeam *seam) { currentDesktop = seam ? seam : &realDesktop; }

} // namespace kestro
