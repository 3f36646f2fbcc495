// The saved grid layouts of one user: one small JSON file in the settings
// folder holding a layout per grid name.
//
// The program ends without a chance to save (it ends its process at once),
// so a change is written shortly after it is made: changes within `delay`
// are written together, atomically (QSaveFile). Writing reads the file again
// and replaces only the grids changed here, so two windows of the same user
// do not undo each other's layouts. A damaged or oversized file counts as
// empty; the program never fails on it.
#pragma once

#include "gridlayout.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <optional>

namespace kestro {

class GridLayoutStore : public QObject
{
    Q_OBJECT
public:
    explicit GridLayoutStore(QObject *parent = nullptr);
    ~GridLayoutStore() override; // writes what is pending

    // The program's store; grids use it unless given another.
    static GridLayoutStore &shared();
    // The file of a user's layouts under the settings folder. The name is
    // encoded, so no user name reaches outside the folder.
    static QString fileFor(const QString &settingsFolder, const QString &user);

    // Reads the layouts of another file (pending writes of the old one are
    // written first) and tells the grids; an empty path keeps nothing on disk.
    void setFile(const QString &path);
    QString file() const { return m_file; }

    std::optional<GridLayout> layout(const QString &grid) const;
    void put(const QString &grid, const GridLayout &layout); // written after `delay`
    void remove(const QString &grid);                        // written after `delay`
    bool flush(); // writes pending changes now; false when the file cannot be written

    void setDelay(int ms) { m_timer.setInterval(ms); }
    bool pending() const { return m_timer.isActive(); }

signals:
    void fileChanged(); // a new set of layouts: grids apply theirs again
    void written();     // pending changes are on disk

private:
    QHash<QString, GridLayout> read() const;

    QString m_file;
    QHash<QString, GridLayout> m_layouts;
    QSet<QString> m_dirty; // grids whose entry is to be written (or removed)
    QTimer m_timer;
};

} // namespace kestro
