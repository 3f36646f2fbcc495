/*
 * Builds the payment page's address and opens it each time the tab is shown. ssShow asks the
 * server for the account's balance through CariDurumAl. An empty answer shows an error and emits
 * stokListesineDon, so the window goes back to the stock list. With a balance, the address from
 * OdemeAdresi is encoded and given first to a found Chrome path, then to the desktop's opener. A
 * warning appears only when both of these fail.
 */
#include "sanalpos.h"

#include "deploymentsettings.h"
#include "helpers.h"
#include "masaustu.h"
#include "messages.h"
#include "servercall.h"
#include "sonucbilgisi.h"


namespace kestro {

QString OdemeAdresi(const QString &sunucuAdi, int carino, const QString &cariAdi, const QString &bakiye)
{
    const DeploymentSettings &d = DeploymentSettings::current();
    // The in-house host is used only when one is configured and it equals the server name exactly,
    // so an empty setting never matches.
    const bool icAg = !d.inHouseServerHost.isEmpty() && sunucuAdi == d.inHouseServerHost;
    QString host = icAg ? d.inHousePaymentHost : d.paymentHost;
    // Every trailing slash is removed, so the host joins the page path with exactly one: a host
    // ending in "//" loses both.
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    // The name and the balance go in as they are; the whole address is encoded when it is opened.
    return host + QStringLiteral("/moravikart.html?carino=") + QString::number(carino)
        + QStringLiteral("&sube=MERKEZ&firmasi=") + cariAdi + QStringLiteral("&bakiye=") + bakiye;
}

SanalPosSekmesi::SanalPosSekmesi(ServerConnection &bagc, TSonucBilgisi &sbilgi, QWidget *parent)
    : SekmeIcerigi(parent), m_bagc(bagc), m_sbilgi(sbilgi)
{
    setObjectName(QStringLiteral("ss"));
}

QString SanalPosSekmesi::CariDurumAl()
{
    QString text;
    try {
        KlonlaCagir(m_bagc, 0, [&](TServerMethods1Client &proxy) { text = proxy.CariDurumVer(m_sbilgi.CARINO()); });
    } catch (...) {
        // An exception of any type ends as the empty text, which ssShow reads as a failed
        // connection.
        text.clear();
    }
    return text;
}

void SanalPosSekmesi::ssShow()
{
    const QString bakiye = CariDurumAl();
    if (bakiye.isEmpty()) {
        HataVer(QStringLiteral("Bağlantı Hatası \r\nLütfen Sonra Tekrar Deneyiniz !"));
        emit stokListesineDon();
        return;
    }
    const QString adres = UrlKodla(OdemeAdresi(SunucuAdi, m_sbilgi.CARINO(), m_sbilgi.CariAdi(), bakiye));
    // No embedded browser here: Chrome or Chromium when installed, else the desktop's default browser.
    const QString chrome = ChromeYoluBul().trimmed();
    bool basladi = false;
    if (!chrome.isEmpty())
        basladi = ProgramBaslat(chrome, {QStringLiteral("--start-maximized"), adres});
    if (!basladi)
        basladi = AdresAc(adres);
    if (!basladi)
        UyariVer(QStringLiteral("Sisteminiz Güvenli Değil\r\nÖdeme Alamıyoruz !\r\nLütfen Windows'u güncelleyiniz"));
}

} // namespace kestro
