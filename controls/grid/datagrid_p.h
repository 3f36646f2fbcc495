// Parts of DataGrid that callers never see: the view, its header and the footer.
#pragma once

#include <QHeaderView>
#include <QTableView>
#include <QWidget>

#include <functional>
#include <vector>

namespace kestro {

class DataGrid;

// A header caption laid out in at most `maxLines` lines of `width` pixels:
// wrapped at blanks; a word or a last line that does not fit ends with an
// ellipsis, so a caption always shows its start.
QStringList HeaderCaptionLines(const QFontMetrics &fm, const QString &caption, int width, int maxLines);

// Header with a filter button at the right of each section.
class GridHeader : public QHeaderView
{
    Q_OBJECT
public:
    GridHeader(DataGrid *grid, QWidget *parent);
    QRect filterButtonRect(int logical) const;
    QRect captionRect(const QRect &section, int logical) const; // where the caption goes
    // True while the header handles the user's mouse: a resize then is a drag
    // (or a double click on a section's edge), not the program's.
    bool byUser() const { return m_byUser; }

signals:
    void filterButtonClicked(int logical, const QPoint &global);
    void userResizeEnded(); // the button is up (or the double click done) after the user resized

protected:
    void paintSection(QPainter *p, const QRect &rect, int logical) const override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    template<class F> void asUser(F &&handle);
    DataGrid *m_grid;
    bool m_swallowRelease = false;
    bool m_byUser = false;
    bool m_userResized = false; // a section changed size by the user since the press
};

// Enter opens a row once per press: it is armed again only when Enter is
// released, wherever the release goes (the row's dialog usually gets it).
class EnterGuard : public QObject
{
public:
    using QObject::QObject;
    // Runs `run` unless an earlier press is still down; false when refused.
    bool activate(const std::function<void()> &run);
    bool isDown() const { return down; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    bool down = false;       // an Enter press not yet released
    bool activating = false; // `run` is running
};

class GridView : public QTableView
{
    Q_OBJECT
public:
    GridView(DataGrid *grid, QWidget *parent);
    void keyboardSearch(const QString &search) override;
    bool incrementalSearch = true;
    QString searchText;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int searchColumn() const;
    bool findFrom(int startRow, int column, const QString &text);
    void setSearch(const QString &text);
    DataGrid *m_grid;
    bool m_searching = false;
    EnterGuard m_enter;
};

class GridFooter : public QWidget
{
    Q_OBJECT
public:
    GridFooter(DataGrid *grid, QWidget *parent);
    int lines() const;

    // One summary as painted: its box, font and whole text.
    struct Box
    {
        int summary;
        int column;
        int line;
        QRect rect;
        QFont font;
        QString text;
        int widen; // pixels the column lacks for the text in any font; 0 when it fits
    };
    std::vector<Box> boxes() const;

protected:
    void paintEvent(QPaintEvent *) override;
    bool event(QEvent *e) override;

private:
    DataGrid *m_grid;
};

} // namespace kestro
