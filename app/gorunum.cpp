/*
 * Loads the embedded pictures once and builds the shared font. It also runs the busy animation
 * only while its label is visible.
 */
#include "gorunum.h"

#include <QMovie>

// The pictures live in this static library; their initialiser must be pulled in by a call.
static void kaynaklariYukle() { Q_INIT_RESOURCE(app); }

namespace kestro {

void UygulamaResimleriniYukle()
{
    // A function-local static runs the initialiser on the first call only, and does so once even
    // under concurrent calls.
    static const bool yuklendi = (kaynaklariYukle(), true);
    Q_UNUSED(yuklendi);
}

QFont TahomaYazi(int pixelSize, bool bold)
{
    QFont f;
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// The comma expression loads the resources before QMovie opens ":/app/mesgul.gif", because members
// are built before the body runs.
MesgulResmi::MesgulResmi(QWidget *parent) : QLabel(parent), m_movie((UygulamaResimleriniYukle(), new QMovie(QStringLiteral(":/app/mesgul.gif"), {}, this)))
{
    setMovie(m_movie);
    setFixedSize(24, 24);
}

bool MesgulResmi::oynuyor() const { return m_movie->state() == QMovie::Running; }

void MesgulResmi::showEvent(QShowEvent *e)
{
    QLabel::showEvent(e);
    m_movie->start();
}

void MesgulResmi::hideEvent(QHideEvent *e)
{
    m_movie->stop();
    QLabel::hideEvent(e);
}

} // namespace kestro
