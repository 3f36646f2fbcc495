// A read-only picture with a zoom track bar: fitted to its area at 100 %,
// enlarged up to 400 % with scroll bars; a click on the picture is reported.
#pragma once

#include <QImage>
#include <QWidget>

class QLabel;
class QScrollArea;
class QSlider;

namespace kestro {

class ZoomResim : public QWidget
{
    Q_OBJECT
public:
    explicit ZoomResim(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }
    int zoom() const; // percent of the fitted size
    void setZoom(int percent);
    QSlider *zoomBar() const { return m_zoom; }

signals:
    void clicked();

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relayout();
    QImage m_image;
    QScrollArea *m_area;
    QLabel *m_label;
    QSlider *m_zoom;
};

} // namespace kestro
