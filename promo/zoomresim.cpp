/*
 * Shows a QImage in a label inside a scroll area, scaled to the slider value as a percentage of
 * the size that fits the area. Every change of image, zoom or widget size goes through relayout,
 * which rebuilds the pixmap from the stored original, so repeated zooming never rescales an
 * already scaled copy. Left-button releases on the label are consumed and re-emitted as clicked.
 */
#include "zoomresim.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

namespace kestro {

ZoomResim::ZoomResim(QWidget *parent) : QWidget(parent)
{
    m_area = new QScrollArea(this);
    m_area->setAlignment(Qt::AlignCenter);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setFocusPolicy(Qt::NoFocus);
    m_label = new QLabel(m_area);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setCursor(Qt::PointingHandCursor);
    m_label->installEventFilter(this);
    m_area->setWidget(m_label);

    m_zoom = new QSlider(Qt::Horizontal, this);
    // 100 is the fitted size, so the picture can be enlarged but never shrunk below the area.
    m_zoom->setRange(100, 400);
    m_zoom->setSingleStep(10);
    m_zoom->setPageStep(50);
    m_zoom->setFocusPolicy(Qt::NoFocus);
    m_zoom->setAccessibleName(QStringLiteral("Yakınlaştır"));
    connect(m_zoom, &QSlider::valueChanged, this, [this] { relayout(); });

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    lay->addWidget(m_area, 1);
    lay->addWidget(m_zoom);
}

void ZoomResim::setImage(const QImage &image)
{
    m_image = image;
    relayout();
}

int ZoomResim::zoom() const { return m_zoom->value(); }

void ZoomResim::setZoom(int percent) { m_zoom->setValue(percent); }

void ZoomResim::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    relayout();
}

void ZoomResim::relayout()
{
    if (m_image.isNull()) {
        m_label->clear();
        // With no image the label is just the viewport's size, so it needs no scrolling.
        m_label->resize(m_area->viewport()->size());
        return;
    }
    // maximumViewportSize leaves out the scroll bars: an 800×600 image in a 400×400 area fits at
    // 400×300, and zoom 200 shows 800×600.
    const QSize fit = m_image.size().scaled(m_area->maximumViewportSize(), Qt::KeepAspectRatio);
    const QSize shown = fit * (m_zoom->value() / 100.0);
    m_label->setPixmap(QPixmap::fromImage(m_image.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // The label is never smaller than the area, so a small picture stays centred and scroll bars
    // appear only above the fitted size.
    m_label->resize(shown.expandedTo(m_area->maximumViewportSize()));
}

bool ZoomResim::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        emit clicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kestro
