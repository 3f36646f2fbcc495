/*
 * Loads promotional content from the server into widgets that Yerlestir creates, so Yerlestir must
 * run before any load uses those pointers. Each load makes one call through KlonlaCagir and
 * returns silently when that call reports failure. Widget changes then go through arayuzde, which
 * either runs them at once on the object's own thread or blocks the worker until the UI thread has
 * run them. The three banners share bannerAktar, which checks the announced size against the bytes
 * received. Tab counts leave only through the basligiYaz callback, which may be unset.
 */
#include "tanitimyukleri.h"

#include "dataset.h"
#include "numberformat.h"
#include "servercall.h"

#include <QThread>
#include <QVBoxLayout>

namespace kestro {

TanitimYukleri::TanitimYukleri(const ServerConnection &bagc, const TSonucBilgisi &sbilgi, QObject *parent)
    : QObject(parent), m_bagc(bagc), m_sbilgi(sbilgi)
{
}

TanitimYukleri::~TanitimYukleri() = default;

void TanitimYukleri::Yerlestir(QWidget *panel5, QWidget *ust, QWidget *sagUst)
{
    Panel5 = panel5;
    ustSerit = ust;

    RealTimeMarquee1 = new TRealTimeMarquee(panel5);
    RealTimeMarquee1->setObjectName(QStringLiteral("RealTimeMarquee1"));
    RealTimeMarquee1->SetSpacing(5);
    // The bottom strip has one owner-drawn item whose picture comes from Image3 through
    // RealTimeMarquee1DrawItem; the strip stays hidden until a bottom banner arrives.
    RealTimeMarquee1->Items()->Add()->SetStyle(msOwnerDraw);
    RealTimeMarquee1->OnDrawItem = [this](TRealTimeMarquee *, TMarqueeItem *, TMarqueeBitmap &b) {
        RealTimeMarquee1DrawItem(b);
    };
    RealTimeMarquee1->hide();

    kayanyazi = new TRealTimeMarquee(panel5);
    kayanyazi->setObjectName(QStringLiteral("kayanyazi"));
    kayanyazi->setAccessibleName(QStringLiteral("Haber şeridi"));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(24);
    kayanyazi->setFont(f);
    kayanyazi->SetSpacing(5);
    kayanyazi->setFixedHeight(40);

    // Reuses panel5's vertical layout when there is one, otherwise creates a margin-free one; the
    // banner strip gets stretch 1 and the news line keeps its fixed 40 px.
    auto *lay = qobject_cast<QVBoxLayout *>(panel5->layout());
    if (!lay) {
        lay = new QVBoxLayout(panel5);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
    }
    lay->addWidget(RealTimeMarquee1, 1);
    lay->addWidget(kayanyazi);

    RxGIFAnimator2 = new TGifResim(ust);
    RxGIFAnimator2->setObjectName(QStringLiteral("RxGIFAnimator2"));
    RxGIFAnimator2->setAccessibleName(QStringLiteral("Üst banner"));
    RxGIFAnimator2->setCenter(true);
    auto *ustLay = new QVBoxLayout(ust);
    ustLay->setContentsMargins(0, 0, 0, 0);
    ustLay->addWidget(RxGIFAnimator2);
    // The top strip starts collapsed to 0 px until BannerREsimAlUst has a picture for it.
    ustSeritYuksekligi(0);

    GifResim1 = new TGifResim(sagUst);
    GifResim1->setObjectName(QStringLiteral("GifResim1"));
    GifResim1->setAccessibleName(QStringLiteral("Banner"));
    GifResim1->setFixedSize(409, 100);
    GifResim1->setTransparent(true);
    GifResim1->hide();
    if (sagUst->layout())
        sagUst->layout()->addWidget(GifResim1);
}

void TanitimYukleri::arayuzde(const std::function<void()> &is)
{
    // A blocking queued call made from the object's own thread would wait on itself forever, so
    // that case runs directly. From a worker the call waits, which lets callers capture their
    // locals by reference.
    if (QThread::currentThread() == thread())
        is();
    else
        QMetaObject::invokeMethod(this, is, Qt::BlockingQueuedConnection);
}

void TanitimYukleri::ustSeritYuksekligi(int h)
{
    // Bar and picture get the same height, so the picture fills the bar and 0 hides both.
    ustSerit->setFixedHeight(h);
    RxGIFAnimator2->setFixedHeight(h);
}

void TanitimYukleri::KayanYaziAl()
{
    QString metin;
    // A failed connection leaves the strip showing its old text.
    if (!KlonlaCagir(m_bagc, 1, [&](TServerMethods1Client &p) { metin = p.KayanYaziGetir(); }))
        return;
    // The strip's own lock guards its items; the marquee hands its timer to the UI thread.
    kayanyazi->Lock();
    kayanyazi->SetActive(false);
    kayanyazi->Items()->Clear();
    // Blank or whitespace-only text leaves the strip with no items, though it is still
    // reactivated.
    if (!metin.trimmed().isEmpty()) {
        TMarqueeItem *item = kayanyazi->Items()->Add();
        item->SetText(metin);
        item->SetStyle(msHTML);
    }
    kayanyazi->SetActive(true);
    kayanyazi->Unlock();
}

void TanitimYukleri::bannerAktar(BannerMetodu metot, const std::function<void()> &yok,
                                 const std::function<void(const QByteArray &)> &goster)
{
    try {
        qint64 boy = 0;
        QByteArray kopya; // the proxy copies in 1024-byte blocks and drops a copy of the wrong length
        if (!KlonlaCagir(m_bagc, 1, [&](TServerMethods1Client &p) { kopya = (p.*metot)(boy); }))
            return;
        // A reported size of 0 means there is no banner, and only then does `yok` run; for
        // example, the top strip collapses to 0 px.
        if (boy == 0) {
            arayuzde(yok);
            return;
        }
        // A transfer whose byte count differs from the announced one (say 5000 announced, 4096
        // received) changes nothing on screen.
        if (kopya.size() != boy)
            return;
        // Capturing kopya by reference works because arayuzde returns only after goster has run.
        arayuzde([&] { goster(kopya); });
    } catch (...) {
        // A banner that cannot be fetched keeps what it showed.
    }
}

void TanitimYukleri::BannerREsimAl()
{
    // With size 0 the header banner does nothing and keeps its last picture.
    bannerAktar(&TServerMethods1Client::BannerResimVer, [] {}, [this](const QByteArray &b) {
        // Hidden and disabled while loading; when the data does not load, it stays hidden.
        GifResim1->setAnimate(false);
        GifResim1->hide();
        GifResim1->setEnabled(false);
        GifResim1->setStretch(true);
        GifResim1->setProportional(true);
        GifResim1->setCenter(true);
        if (!GifResim1->LoadFromData(b))
            return;
        GifResim1->setAnimate(true);
        GifResim1->show();
        GifResim1->setEnabled(true);
    });
}

void TanitimYukleri::BannerREsimAlUst()
{
    bannerAktar(&TServerMethods1Client::BannerResimVer2,
                [this] {
                    // Clears both the animation data and the still picture before the bar
                    // collapses to 0 px.
                    RxGIFAnimator2->LoadFromData(QByteArray());
                    RxGIFAnimator2->setPicture(QPixmap());
                    ustSeritYuksekligi(0);
                },
                [this](const QByteArray &b) {
                    if (!RxGIFAnimator2->LoadFromData(b))
                        return;
                    RxGIFAnimator2->setAnimate(true);
                    // The bar takes the picture's device-independent height, so a high-density
                    // picture does not make it twice as tall.
                    ustSeritYuksekligi(RxGIFAnimator2->Picture().deviceIndependentSize().toSize().height());
                });
}

void TanitimYukleri::BannerREsimAlAlt()
{
    // Without a bottom banner the panel shrinks back to just the 40 px news line.
    bannerAktar(&TServerMethods1Client::BannerResimVer3, [this] { Panel5->setFixedHeight(40); },
                [this](const QByteArray &b) {
                    // Data under 11 bytes, or data that does not decode as BMP, keeps the previous
                    // bottom banner.
                    if (b.size() < 11)
                        return;
                    const QImage bmp = QImage::fromData(b, "BMP");
                    if (bmp.isNull())
                        return;
                    // Image3 is read by the draw callback, so it is swapped, and the items are
                    // unprepared, while the strip's lock is held.
                    RealTimeMarquee1->Lock();
                    Image3 = bmp;
                    RealTimeMarquee1->Items()->UnprepareAll();
                    RealTimeMarquee1->Unlock();
                    RealTimeMarquee1->show();
                    RealTimeMarquee1->SetActive(true);
                    RealTimeMarquee1->setFixedHeight(Image3.height());
                    // The panel holds the banner plus the 40 px news line: a 60 px bitmap makes it
                    // 100 px.
                    Panel5->setFixedHeight(Image3.height() + 40);
                });
}

void TanitimYukleri::RealTimeMarquee1DrawItem(TMarqueeBitmap &bitmap)
{
    // Converted on each draw; the stored bitmap keeps its decoded format.
    bitmap.Image = Image3.convertToFormat(QImage::Format_RGB32);
}

qint32 TanitimYukleri::AcilisReklamAdetAl()
{
    // A failed call and an exception also give 0, so a caller cannot tell "no advertisements" from
    // a failure.
    qint32 adet = 0;
    try {
        if (!KlonlaCagir(m_bagc, 1, [&](TServerMethods1Client &p) { adet = p.AcilisReklamAdet(); }))
            return 0;
        // The caption takes the form "count=name", e.g. "3=Duyurular", and is written only when a
        // caption writer is set.
        arayuzde([&] {
            if (basligiYaz)
                basligiYaz(Baslik::Duyurular, QString::number(adet) + QStringLiteral("=Duyurular"));
        });
    } catch (...) {
        return 0;
    }
    return adet;
}

void TanitimYukleri::BalonYaz()
{
    DataSet t;
    if (!KlonlaCagir(m_bagc, 1, [&](TServerMethods1Client &p) {
            t = p.BalonGetir(m_sbilgi.kopyasi());
        }))
        return;
    if (t.fieldCount() < 5)
        return; // an answer without the expected columns changes no caption
    QLocale bicim = turkishLocale();
    // Without group separators and in the shortest exact form, so 1234.5 is written with no
    // thousands mark.
    bicim.setNumberOptions(QLocale::OmitGroupSeparator);
    // Each row rewrites the same four captions, so with several rows the last one stays; column 3
    // is never read, and columns 0–2 are cut to 32-bit integers.
    for (int r = 0; r < t.rowCount(); ++r) {
        const QString sepet = QString::number(qint32(t.asInt(r, 0)));
        const QString yeni = QString::number(qint32(t.asInt(r, 1)));
        const QString kampanya = QString::number(qint32(t.asInt(r, 2)));
        const QString bakiye = bicim.toString(t.asDouble(r, 4), 'g', QLocale::FloatingPointShortest);
        arayuzde([&] {
            if (!basligiYaz)
                return;
            basligiYaz(Baslik::Sepet, sepet + QStringLiteral("=Sepet"));
            basligiYaz(Baslik::YeniStoklar, yeni + QStringLiteral("=Yeni Stoklar"));
            basligiYaz(Baslik::Kampanyali, kampanya + QStringLiteral("=Kampanyalı"));
            basligiYaz(Baslik::Bakiyeler, bakiye + QStringLiteral("=Bakiyeler"));
        });
    }
}

} // namespace kestro
