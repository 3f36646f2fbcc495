#include "gridlayoutstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace kestro {

namespace {
constexpr qint64 kMaxFileSize = 4 * 1024 * 1024; // far beyond any real set of layouts
constexpr int kVersion = 1;
const QString kGrids = QStringLiteral("grids");
const QString kVersionKey = QStringLiteral("version");
} // namespace

GridLayoutStore::GridLayoutStore(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(300);
    connect(&m_timer, &QTimer::timeout, this, &GridLayoutStore::flush);
}

GridLayoutStore::~GridLayoutStore() { flush(); }

GridLayoutStore &GridLayoutStore::shared()
{
    // Lives as long as the application; a normal quit writes what is pending.
    static GridLayoutStore *store = new GridLayoutStore(QCoreApplication::instance());
    return *store;
}

QString GridLayoutStore::fileFor(const QString &settingsFolder, const QString &user)
{
    if (user.trimmed().isEmpty())
        return {};
    // Letters, digits, '-' and '_' stay; every other byte becomes %XX, so
    // "..", '/' or a drive letter in a name stay plain characters.
    QString name;
    for (const char ch : user.toUtf8()) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '_')
            name += QLatin1Char(char(b));
        else
            name += QStringLiteral("%%1").arg(uint(b), 2, 16, QLatin1Char('0')).toUpper();
    }
    return QDir(settingsFolder).filePath(QStringLiteral("duzen/") + name + QStringLiteral(".json"));
}

void GridLayoutStore::setFile(const QString &path)
{
    flush();
    m_file = path;
    m_dirty.clear();
    m_layouts = read();
    emit fileChanged();
}

QHash<QString, GridLayout> GridLayoutStore::read() const
{
    QHash<QString, GridLayout> out;
    if (m_file.isEmpty())
        return out;
    QFile f(m_file);
    if (f.size() > kMaxFileSize || !f.open(QIODevice::ReadOnly))
        return out;
    const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    const QJsonObject grids = root.value(kGrids).toObject();
    for (auto it = grids.begin(); it != grids.end(); ++it)
        if (it.value().isObject())
            out.insert(it.key(), GridLayout::fromJson(it.value()));
    return out;
}

std::optional<GridLayout> GridLayoutStore::layout(const QString &grid) const
{
    const auto it = m_layouts.constFind(grid);
    if (it == m_layouts.cend())
        return std::nullopt;
    return *it;
}

void GridLayoutStore::put(const QString &grid, const GridLayout &layout)
{
    if (grid.isEmpty())
        return;
    m_layouts.insert(grid, layout);
    m_dirty.insert(grid);
    m_timer.start();
}

void GridLayoutStore::remove(const QString &grid)
{
    m_layouts.remove(grid);
    m_dirty.insert(grid);
    m_timer.start();
}

bool GridLayoutStore::flush()
{
    m_timer.stop();
    if (m_dirty.isEmpty())
        return true;
    if (m_file.isEmpty()) {
        m_dirty.clear(); // nobody signed in: kept for this run only
        return true;
    }
    // What is on disk now, with this window's changes over it.
    QHash<QString, GridLayout> all = read();
    for (const QString &grid : std::as_const(m_dirty)) {
        if (const auto it = m_layouts.constFind(grid); it != m_layouts.cend())
            all.insert(grid, *it);
        else
            all.remove(grid);
    }
    m_dirty.clear();
    if (all.isEmpty()) {
        QFile::remove(m_file);
        emit written();
        return true;
    }
    QJsonObject grids;
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        grids.insert(it.key(), it.value().toJson());
    const QJsonObject root{{kVersionKey, kVersion}, {kGrids, grids}};
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QSaveFile f(m_file);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) < 0
        || !f.commit())
        return false; // a layout is a convenience: the grid keeps working as it is
    emit written();
    return true;
}

} // namespace kestro
