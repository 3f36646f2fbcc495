// The promotional loads of the start-up task: the news strip, the three
// banners, the number of opening advertisements and the tab counts.
//
// Every load runs on the start-up worker, one after another; a load whose
// connection fails is skipped. Widgets change only on the UI thread (the load
// waits for it), except the news strip's items, which are changed under the
// marquee's own lock.
#pragma once

#include "marquee.h"
#include "resim.h"
#include "sonucbilgisi.h"

#include <QImage>
#include <QObject>

#include <functional>

class QWidget;


namespace kestro {

class ServerConnection;
class TServerMethods1Client;

class TanitimYukleri : public QObject
{
    Q_OBJECT
public:
    // Tabs whose captions carry a count.
    enum class Baslik { Sepet, YeniStoklar, Kampanyali, Duyurular, Bakiyeler };

    TanitimYukleri(const ServerConnection &bagc, const TSonucBilgisi &sbilgi, QObject *parent = nullptr);
    ~TanitimYukleri() override;

    // Puts the controls into the window: the news strip and the bottom banner
    // into `panel5` (the bottom panel, 40 px), the top banner strip into
    // `ustSerit` (a bar above the tabs, 0 px), the header banner into `sagUst`.
    void Yerlestir(QWidget *panel5, QWidget *ustSerit, QWidget *sagUst);

    // Writes a counted tab caption; called on the UI thread.
    std::function<void(Baslik, const QString &)> basligiYaz;

    // The loads, in their start-up order; each may run on a worker.
    void KayanYaziAl();
    void BannerREsimAl();
    void BannerREsimAlUst();
    void BannerREsimAlAlt();
    qint32 AcilisReklamAdetAl(); // 0 when the count could not be read
    void BalonYaz();

    TRealTimeMarquee *kayanyazi = nullptr;        // the news strip
    TRealTimeMarquee *RealTimeMarquee1 = nullptr; // the bottom banner strip
    TGifResim *GifResim1 = nullptr;               // top-right banner, 409 × 100
    TGifResim *RxGIFAnimator2 = nullptr;          // top banner strip
    QImage Image3;                                // the bottom banner's bitmap
    QWidget *Panel5 = nullptr;
    QWidget *ustSerit = nullptr;

private:
    using BannerMetodu = QByteArray (TServerMethods1Client::*)(qint64 &);
    // The transfer shared by the three banners: size 0 runs `yok`, a complete
    // copy runs `goster` with the bytes; errors keep what was shown.
    void bannerAktar(BannerMetodu metot, const std::function<void()> &yok,
                     const std::function<void(const QByteArray &)> &goster);
    void arayuzde(const std::function<void()> &is);
    void ustSeritYuksekligi(int h);
    void RealTimeMarquee1DrawItem(TMarqueeBitmap &bitmap);

    const ServerConnection &m_bagc;
    const TSonucBilgisi &m_sbilgi;
};

} // namespace kestro
