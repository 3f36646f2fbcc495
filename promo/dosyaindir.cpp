/*
 * Downloads the mandatory program update and hands over to it. The dialog starts the work once it
 * is on screen. A background job fetches the setup program, posting progress back to the dialog,
 * then fetches a small signature file and checks it against the configured public key. Only when
 * every step passes does indirmeBitti save the body, mark it executable and start it; any failure
 * is shown and the process ends. The shared Indirme record carries the results from the worker to
 * the UI thread.
 */
#include "dosyaindir.h"

#include "background.h"
#include "deploymentsettings.h"
#include "messages.h"
#include "numberformat.h"
#include "surec.h"
#include "tlstrust.h"
#include "updatesignature.h"

#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <curl/curl.h>

#include <atomic>
#include <limits>

namespace kestro {

QString IndirmeBilgisi(qint64 okunan, qint64 toplam)
{
    // Fixed-point with two decimals, decimal comma, no thousands separators.
    QLocale tr = turkishLocale();
    // Example: 5 242 880 of 20 971 520 bytes gives "Bilgi: %25,00  İndirilen: 5,00/20,00 Mb".
    tr.setNumberOptions(QLocale::OmitGroupSeparator);
    const double yuzde = double(okunan) / double(toplam) * 100.0;
    const double mb = 1024.0 * 1024.0;
    // The leading "%" is in a separate literal outside arg, so it is never taken as a placeholder.
    return QStringLiteral("Bilgi: %") + QStringLiteral("%1  İndirilen: %2/%3")
                                            .arg(tr.toString(yuzde, 'f', 2), tr.toString(okunan / mb, 'f', 2),
                                                 tr.toString(toplam / mb, 'f', 2))
           + QStringLiteral(" Mb");
}

QString IndirmeAdresi()
{
    QString host = DeploymentSettings::current().downloadHost;
    // Trailing slashes are dropped, so a host written with one or more of them gets exactly one
    // slash before the path.
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host + QStringLiteral("/exe/KestroSetup.exe");
}

QString KurulumDosyasiYolu()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // The folder is created first, so the later write does not fail when it does not exist yet.
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("KestroSetup.exe"));
}

namespace {

// State shared between the worker and the UI thread for one download. It is held by a shared
// pointer so that both sides keep it alive.
struct Indirme
{
    QPointer<Tdosyaindir> dialog;
    // When true, the progress callback aborts the transfer.
    std::atomic<bool> vazgec{false};
    QByteArray govde;
    QByteArray imza;
    QString hata;
    // Starts at -1 so that the very first callback, even at 0 bytes, is posted.
    qint64 sonOkunan = -1;
};

// One body being received: where it goes and the most it may be.
struct Alici
{
    QByteArray *hedef = nullptr;
    qint64 sinir = std::numeric_limits<qint64>::max();
};

size_t yaz(char *data, size_t size, size_t n, void *user)
{
    auto *a = static_cast<Alici *>(user);
    // Returning fewer bytes than offered makes libcurl stop with a write error, so a body longer
    // than sinir ends the request. For the signature, any chunk that would pass 4096 bytes fails
    // it.
    if (a->hedef->size() + qint64(size * n) > a->sinir)
        return 0; // ends the transfer
    a->hedef->append(data, qsizetype(size * n));
    return size * n;
}

// Runs on the worker thread inside curl_easy_perform; a non-zero return aborts the transfer.
int ilerleme(void *user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
{
    auto *d = static_cast<Indirme *>(user);
    if (d->vazgec)
        return 1;
    // Progress is posted only when the byte count changed, so idle callbacks do not flood the UI
    // event queue.
    if (dlnow != d->sonOkunan) {
        d->sonOkunan = dlnow;
        QPointer<Tdosyaindir> dlg = d->dialog;
        const qint64 toplam = dltotal, okunan = dlnow;
        // Queued to the dialog's thread. The QPointer is checked again there, because the dialog
        // may be gone by the time the call runs.
        QMetaObject::invokeMethod(dlg, [dlg, toplam, okunan] {
            if (dlg)
                dlg->NetHTTPClient1ReceiveData(toplam, okunan);
        }, Qt::QueuedConnection);
    }
    return 0;
}

// GETs `adres` into `hedef`; the error text, empty on success. Only the setup
// program itself reports progress.
QString getir(const QString &adres, Indirme &d, QByteArray &hedef, qint64 sinir, bool ilerlemeli)
{
    CURL *h = curl_easy_init();
    if (!h)
        return QStringLiteral("HTTP istemcisi başlatılamadı");
    const QByteArray url = adres.toUtf8();
    Alici alici{&hedef, sinir};
    curl_slist *basliklar = nullptr;
    basliklar = curl_slist_append(basliklar, "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;q=0.8");
    basliklar = curl_slist_append(basliklar, "Accept-Language: en-US,tr-TR;q=0.8,tr;q=0.6,en;q=0.4");
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, basliklar);
    // Sends "Accept-Encoding: gzip, deflate" and decodes what comes back.
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/60.0.3112.32 Safari/537.36");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    // An https download host may not hand the download over to plain http.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, url.startsWith("https:") ? "https" : "http,https");
    // Stops libcurl from using signals for its timeouts, which matters because the request runs
    // off the main thread.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // An empty proxy string makes libcurl use no proxy at all, including one named in the
    // environment.
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    sunucuSertifikasiniDogrula(h);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, 60000L);
    // The response time-out: a minute without any data ends the request.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, yaz);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &alici);
    // Progress callbacks run only for the setup program. So vazgec is checked only there, and the
    // signature fetch never moves the bar.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, ilerlemeli ? 0L : 1L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, ilerleme);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &d);
    char hataMetni[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, hataMetni);

    const CURLcode rc = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    QString hata;
    // Checks run in this order: a secure-connection message first, then any transfer error, then
    // an HTTP status of 400 or more. For example, a 404 that transferred cleanly gives "Sunucu
    // yanıtı 404".
    if (const QString guvenlik = guvenliBaglantiMesaji(rc, hataMetni); !guvenlik.isEmpty())
        hata = guvenlik;
    else if (rc != CURLE_OK)
        hata = QString::fromLocal8Bit(hataMetni[0] ? hataMetni : curl_easy_strerror(rc));
    else if (status >= 400)
        // An error page is not a setup program: never save and start it.
        hata = QStringLiteral("Sunucu yanıtı %1").arg(status);
    curl_slist_free_all(basliklar);
    curl_easy_cleanup(h);
    return hata;
}

// The setup program, then its signature, checked here so the window stays responsive.
void indir(const QString &adres, Indirme &d)
{
    // The key is checked before anything is downloaded.
    const QString anahtar = DeploymentSettings::current().updatePublicKey;
    if (const ImzaSonucu durum = acikAnahtarDurumu(anahtar); durum != ImzaSonucu::Gecerli) {
        d.hata = imzaHataMetni(durum); // nothing could be checked: not worth the download
        return;
    }
    d.hata = getir(adres, d, d.govde, std::numeric_limits<qint64>::max(), true);
    if (!d.hata.isEmpty())
        return;
    // The signature is fetched from the same address with ".sig" added, capped at 4096 bytes and
    // without progress.
    const QString imzaHatasi = getir(adres + QStringLiteral(".sig"), d, d.imza, 4096, false);
    if (!imzaHatasi.isEmpty()) {
        d.hata = QStringLiteral("Güncelleme dosyasının imzası alınamadı (%1). Güncelleme çalıştırılmadı.").arg(imzaHatasi);
        return;
    }
    // The signature is verified over the whole body in memory, before anything is written to disk.
    const ImzaSonucu sonuc = guncellemeImzasiniDogrula(d.govde, d.imza, anahtar);
    if (sonuc != ImzaSonucu::Gecerli)
        d.hata = imzaHataMetni(sonuc);
}

} // namespace

Tdosyaindir::Tdosyaindir(QWidget *owner, int _y) : QDialog(owner)
{
    setObjectName(QStringLiteral("dosyaindir"));
    setWindowTitle(QStringLiteral("Dosya İndir"));
    // No close box: an outdated program must not go on to sign in.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(543, 309);

    QFont tahoma;
    tahoma.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});

    sLabel1 = new QLabel(this);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    sLabel1->setAlignment(Qt::AlignCenter);
    sLabel1->setWordWrap(true);
    QFont buyuk = tahoma;
    buyuk.setPixelSize(27);
    sLabel1->setFont(buyuk);
    // Shows the expected version followed by "-2"; for _y 41 the line reads "Version: 41-2".
    sLabel1->setText(QStringLiteral("Kestro Yedek Parça B2B Programının\nYeni versiyonu indirilecektir\n"
                                    "Lütfen Bekleyiniz...!\nVersion: %1-%2")
                         .arg(_y)
                         .arg(2));

    auto *Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    bilgi = new QLabel(Panel1);
    bilgi->setObjectName(QStringLiteral("bilgi"));
    QFont kalin = tahoma;
    kalin.setPixelSize(13);
    kalin.setBold(true);
    bilgi->setFont(kalin);
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    auto *panelLay = new QVBoxLayout(Panel1);
    panelLay->addWidget(bilgi);
    panelLay->addWidget(ProgressBar1);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(sLabel1, 1);
    lay->addWidget(Panel1);

    adres = IndirmeAdresi();
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

Tdosyaindir::~Tdosyaindir() = default;

// Left empty so that Escape does not close the dialog.
void Tdosyaindir::reject() {}

void Tdosyaindir::closeEvent(QCloseEvent *e) { e->ignore(); }

bool Tdosyaindir::event(QEvent *e)
{
    // Both activation and showing post the start; the basladi check in FormActivate keeps it to a
    // single download.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show)
        // After the window is up, so the message is on screen before the download starts.
        QTimer::singleShot(0, this, &Tdosyaindir::FormActivate);
    return QDialog::event(e);
}

void Tdosyaindir::FormActivate()
{
    if (basladi)
        return;
    basladi = true;

    const QString hedef = KurulumDosyasiYolu();
    // A setup program left from an earlier run is removed first, so an old file is not left in
    // place of the new one.
    if (QFile::exists(hedef))
        QFile::remove(hedef);

    auto d = std::make_shared<Indirme>();
    d->dialog = this;
    const QString url = adres;
    QPointer<Tdosyaindir> self(this);
    // The whole download and check run on the background job. The continuation runs on the UI
    // thread and does nothing if the dialog is gone.
    ArkaPlanda([d, url] { indir(url, *d); })->Await([self, d] {
        if (self)
            self->indirmeBitti(d->govde, d->hata);
    });
}

void Tdosyaindir::NetHTTPClient1ReceiveData(qint64 toplam, qint64 okunan)
{
    // An unknown length (0 or -1 from libcurl) leaves the text and the bar as they are.
    if (toplam <= 0)
        return;
    bilgi->setText(IndirmeBilgisi(okunan, toplam));
    // The bar's range is an int: count in kilobytes beyond 2 GB.
    const qint64 olcek = toplam > std::numeric_limits<int>::max() ? 1024 : 1;
    ProgressBar1->setMaximum(int(toplam / olcek));
    ProgressBar1->setValue(int(okunan / olcek));
}

void Tdosyaindir::NetHTTPClient1RequestError(const QString &hata)
{
    HataVer(QStringLiteral("Hata Oluştu !\nHata: ") + hata);
    SurecSonlandir();
}

void Tdosyaindir::indirmeBitti(const QByteArray &govde, const QString &hata)
{
    // Any download or signature failure arrives here as text, and nothing is written in that case.
    if (!hata.isEmpty()) {
        NetHTTPClient1RequestError(hata);
        return;
    }
    const QString hedef = KurulumDosyasiYolu();
    QFile f(hedef);
    bool calisti = false;
    // A short write counts as a failure, so a partly written program is not started.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(govde) == govde.size()) {
        f.close();
        // On Linux the saved program must be executable before it can be started.
        f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
        // Started detached with "/silent", so it outlives this process.
        calisti = QProcess::startDetached(hedef, {QStringLiteral("/silent")});
    } else {
        NetHTTPClient1RequestError(f.errorString());
        return;
    }
    // Emitted whether or not the start succeeded; the process ends either way.
    emit kurulumBaslatildi(hedef, calisti);
    SurecSonlandir();
}

} // namespace kestro
