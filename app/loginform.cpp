/*
 * The sign-in dialog reads the saved name and password from ayar.ini, and Enter moves from the
 * name to the password and then starts an attempt. Button1Click fetches the external address on a
 * worker. Devamet then begins the server sign-in and, on a second worker with a cloned connection,
 * copies the server's record for this computer into Bilgim. girisSonucu decides on the GUI thread:
 * a version mismatch opens the download dialog, an unknown computer opens the request form, and a
 * matching, active, signed-in user is accepted, after the customer selection for representatives.
 * Failures return to idle through bosta, and m_suruyor allows one attempt at a time.
 */
#include "loginform.h"

#include "background.h"
#include "connection.h"
#include "connectioncheck.h"
#include "deploymentsettings.h"
#include "dosyaindir.h"
#include "formistekyeni.h"
#include "gorunum.h"
#include "helpers.h"
#include "identity.h"
#include "messages.h"
#include "proxy.h"
#include "servercall.h"
#include "sonucbilgisi.h"
#include "surec.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>

namespace kestro {

namespace {

const QString kBolum = QStringLiteral("kullanici");
const QString kIsim = QStringLiteral("isim");
const QString kSifre = QStringLiteral("sifre");
// Written by QSettings as "hat%U0131rla"; a file holding the raw UTF-8 key reads back the same.
const QString kHatirla = QStringLiteral("hatırla");

const QString kHataliGiris = QStringLiteral("Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !");

// A function-local static lets setCariSecimi run before any dialog exists, and every dialog shares
// what was installed; an empty std::function means no selection is installed.
Tgirisform::CariSecimi &cariSecimi()
{
    static Tgirisform::CariSecimi s;
    return s;
}

// Draws white bold text on a red background; without setAutoFillBackground a label does not paint
// its Window colour.
QLabel *kirmiziEtiket(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QColor(226, 10, 23));
    p.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(p);
    l->setFont(TahomaYazi(13, true));
    return l;
}

} // namespace

void Tgirisform::setCariSecimi(CariSecimi secim) { cariSecimi() = std::move(secim); }

Tgirisform::Tgirisform(QWidget *owner) : QDialog(owner)
{
    UygulamaResimleriniYukle();
    setObjectName(QStringLiteral("girisform"));
    setWindowTitle(QStringLiteral("Giriş"));
    // A top-level window of its own (own taskbar entry), with a tool window's plain border.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(368, 550);
    setFont(TahomaYazi(13, true));
    m_arkaPlan = QPixmap(QStringLiteral(":/app/giris.png"));

    Label1 = kirmiziEtiket(QStringLiteral(" Kullanıcı Adı:"), this);
    Label1->setGeometry(40, 244, 288, 24);
    adi = new QLineEdit(this);
    adi->setObjectName(QStringLiteral("adi"));
    adi->setGeometry(40, 270, 288, 30);
    Label2 = kirmiziEtiket(QStringLiteral(" Şifre:"), this);
    Label2->setGeometry(40, 310, 288, 24);
    sifre = new QLineEdit(this);
    sifre->setObjectName(QStringLiteral("sifre"));
    sifre->setGeometry(40, 336, 288, 30);
    sifre->setEchoMode(QLineEdit::Password);
    // Both boxes force capitals and send their key presses through eventFilter, which turns Enter
    // into adiKeyDown or sifreKeyDown.
    for (QLineEdit *e : {adi, sifre}) {
        BuyukHarfZorla(e);
        e->installEventFilter(this);
    }

    CheckBox1 = new QCheckBox(QStringLiteral("Beni hatırla"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(40, 374, 200, 22);
    // Checked by default; AyarOku replaces this with the stored choice when ayar.ini exists.
    CheckBox1->setChecked(true);
    QPalette cp = CheckBox1->palette();
    cp.setColor(QPalette::WindowText, Qt::white);
    CheckBox1->setPalette(cp);

    Button1 = new QPushButton(QStringLiteral("Giriş"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(40, 404, 120, 34);
    Image2 = new MesgulResmi(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->move(172, 409);
    Image2->hide();
    Button2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(208, 404, 120, 34);
    // With auto-default off, Enter in a line edit presses no button, so only the event filter
    // decides what Enter does.
    for (QPushButton *b : {Button1, Button2})
        b->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &Tgirisform::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tgirisform::Button2Click);

    iletisim = new QLabel(this);
    iletisim->setObjectName(QStringLiteral("iletisim"));
    iletisim->setGeometry(8, 452, 352, 92);
    iletisim->setAlignment(Qt::AlignCenter);
    iletisim->setWordWrap(true);
    QFont arial;
    arial.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    arial.setPixelSize(15);
    arial.setBold(true);
    iletisim->setFont(arial);
    iletisim->setText(QStringLiteral("Kestro Otomotiv Yedek Parça\nSanayi Mah. Parça Cad. No: 1 İstanbul\n"
                                     "Tel: 0212 000 00 00\nb2b@kestro.example"));
    auto *golge = new QGraphicsDropShadowEffect(iletisim);
    golge->setColor(Qt::white);
    golge->setOffset(1, 1);
    golge->setBlurRadius(2);
    iletisim->setGraphicsEffect(golge);

    // Centres the fixed 368x550 window on the available area of its screen.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());

    // FormCreate
    SunucuAdresleriniAyarla();
    // Taken once, then reused for the server lookup, the session record and the request form's
    // address.
    idsi = BilgisayarIdAl();
    AyarOku();
    adi->setFocus();
}

Tgirisform::~Tgirisform() = default;

void Tgirisform::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(rect(), m_arkaPlan);
}

QString Tgirisform::AyarDosyasi() { return QDir(VeriKlasoruAl()).filePath(QStringLiteral("ayar.ini")); }

void Tgirisform::AyarOku()
{
    if (!QFile::exists(AyarDosyasi()))
        return;
    QSettings ini(AyarDosyasi(), QSettings::IniFormat);
    ini.beginGroup(kBolum);
    // A missing key counts as checked, so a file written without it still fills both boxes.
    CheckBox1->setChecked(ini.value(kHatirla, true).toBool());
    if (CheckBox1->isChecked()) {
        // The name and the password are filled only while remembering is on; otherwise both boxes
        // stay empty.
        adi->setText(ini.value(kIsim).toString());
        sifre->setText(ini.value(kSifre).toString());
    }
}

void Tgirisform::AyarKaydet()
{
    const QString yol = AyarDosyasi();
    const QFile::Permissions yalnizSahibi = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    // The file holds a password: it exists with owner-only rights before anything is written,
    // and QSettings' atomic save keeps the rights of the file it replaces.
    if (!QFile::exists(yol)) {
        QFile f(yol);
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    QFile::setPermissions(yol, yalnizSahibi);
    {
        QSettings ini(yol, QSettings::IniFormat);
        ini.beginGroup(kBolum);
        ini.setValue(kIsim, adi->text());
        // A password the user did not ask to remember is not kept on disk.
        if (CheckBox1->isChecked())
            ini.setValue(kSifre, sifre->text());
        else
            ini.remove(kSifre);
        ini.setValue(kHatirla, CheckBox1->isChecked());
        ini.endGroup();
        ini.sync();
    }
    // The rights are applied again after the write, because the save may have replaced the file
    // created above.
    QFile::setPermissions(yol, yalnizSahibi);
}

bool Tgirisform::eventFilter(QObject *o, QEvent *e)
{
    // Only Return and Enter on the two boxes are consumed; other keys and other objects go on to
    // QDialog's normal filtering.
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == adi) {
                adiKeyDown();
                return true;
            }
            if (o == sifre) {
                sifreKeyDown();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void Tgirisform::adiKeyDown()
{
    // A name made only of spaces counts as empty, and the focus stays on the name box.
    if (adi->text().trimmed().isEmpty()) {
        UyariVer(QStringLiteral("Lütfen kullanıcı adını giriniz !"));
        adi->selectAll();
        adi->setFocus();
        return;
    }
    sifre->selectAll();
    sifre->setFocus();
}

void Tgirisform::sifreKeyDown()
{
    if (sifre->text().trimmed().isEmpty()) {
        UyariVer(QStringLiteral("Lütfen kullanıcı şifresini giriniz !"));
        sifre->selectAll();
        sifre->setFocus();
        return;
    }
    Button1Click();
}

void Tgirisform::Button1Click()
{
    // Enter in the password box reaches here too; one attempt at a time.
    if (m_suruyor)
        return;
    m_suruyor = true;
    Button1->setText(QStringLiteral("Bağlanıyor..."));
    Button1->setEnabled(false);
    Image2->show();

    // Shared pointers let the worker write results that the completion reads later; ayar is a
    // copy, so changing disIpAyarlari meanwhile does not affect the running fetch.
    auto ip = std::make_shared<QString>();
    auto guvenlik = std::make_shared<QString>();
    const DisIpAyarlari ayar = disIpAyarlari;
    // The QPointer becomes null if the dialog is destroyed before the worker ends, and the
    // completion then does nothing.
    QPointer<Tgirisform> self(this);
    ArkaPlanda([ip, guvenlik, ayar] { *ip = DisIpAl(ayar, guvenlik.get()); })->Await([self, ip, guvenlik] {
        if (!self)
            return;
        // The button stays disabled here; only bosta, accept or the end of the process finishes
        // the attempt.
        self->Button1->setText(QStringLiteral("Giriş!"));
        self->Image2->hide();
        self->m_disIpGuvenlikHatasi = *guvenlik;
        self->Devamet(*ip);
    });
}

void Tgirisform::Devamet(const QString &disIp)
{
    // A blank address ends the attempt without selecting the name, because the typed name is not
    // what failed.
    if (disIp.trimmed().isEmpty()) {
        // A refused certificate is named, with its detail for support.
        QString mesaj = QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyiniz !");
        if (!m_disIpGuvenlikHatasi.isEmpty())
            mesaj += QLatin1Char('\n') + m_disIpGuvenlikHatasi;
        HataVer(mesaj);
        bosta(false);
        return;
    }
    Bilgim->setDisip(disIp);
    // The server is chosen and the sign-in started on the main connection before it is cloned, so
    // the worker's copy is taken after both.
    bagim->useDeployedServer();

    Image2->show();
    // The server checks the typed name and password and hands out the session token.
    bagim->session->beginSignIn(adi->text(), sifre->text());
    std::shared_ptr<ServerConnection> clone = bagim->clone();
    auto basarili = std::make_shared<bool>(false);
    QPointer<Tgirisform> self(this);
    // The worker gets only pointers and copies; the session record is written by GirisBilgisiAl
    // alone until the completion runs.
    TSonucBilgisi *bilgi = Bilgim;
    const QString id = idsi;
    ArkaPlanda([clone, basarili, bilgi, id, disIp] {
        // Nothing else touches the session record until sign-in has ended.
        *basarili = GirisBilgisiAl(*clone, id, *bilgi, disIp);
    })->Await([self, basarili, disIp] {
        // Both outcomes go to girisSonucu on the GUI thread, which is the only place the widgets
        // are touched after the worker.
        if (self)
            self->girisSonucu(*basarili, disIp);
    });
}

bool Tgirisform::GirisBilgisiAl(ServerConnection &clone, const QString &idsi, TSonucBilgisi &bilgi,
                                const QString &disIp)
{
    bool found = false;
    try {
        SunucuCagir(clone, 0, [&](TServerMethods1Client &proxy) {
            // A null record leaves found false, the same as an exception; girisSonucu reports both
            // as a failed connection.
            if (const TSonucBilgisi *kayit = proxy.BuyukGetir(idsi)) {
                bilgi.Kopyala(*kayit);
                found = true;
            }
        });
    } catch (...) {
        found = false;
    }
    if (!found)
        return false;
    // This computer's details are written after the copy, so the server's record cannot overwrite
    // them.
    bilgi.setBilgiSayarAdi(BilgisayarAdiAl());
    bilgi.setBilgisayarKullanici(KullaniciAdiAl());
    bilgi.setIcip(IcIpAl());
    bilgi.setBILGISAYARID(idsi);
    // The address fetched a moment ago; a second fetch would only add a failure point.
    bilgi.setDisip(disIp);
    return true;
}

// Returns to idle; adiSec true also selects the name for retyping, and false leaves the focus
// where it is.
void Tgirisform::bosta(bool adiSec)
{
    Image2->hide();
    Button1->setEnabled(true);
    m_suruyor = false;
    if (adiSec) {
        adi->selectAll();
        adi->setFocus();
    }
    emit girisBasarisiz();
}

void Tgirisform::girisSonucu(bool basarili, const QString &)
{
    Image2->hide();
    if (!basarili) {
        HataVer(QStringLiteral("Bağlantı Kurulamadı !"));
        bosta(true);
        return;
    }
    // Any difference in version, older or newer, leads to the download instead of signing in.
    if (Bilgim->Version() != DeploymentSettings::current().clientVersion) {
        YeniSurumIndir();
        return;
    }
    // A computer the server does not know gets the request form, which ends the program
    // afterwards.
    if (!Bilgim->Varmi()) {
        IstekFormuAc();
        return;
    }
    // The password never comes back: the server fills the name only when name
    // and password matched, and hands out a session only to an active user.
    if (!Bilgim->ADI().isEmpty() && adi->text() == Bilgim->ADI()) {
        // The settings are saved once the name matches, before the active and session checks, so
        // an inactive account still keeps its saved name.
        AyarKaydet();
        if (Bilgim->AKTIF() == 1 && bagim->session->signedIn()) {
            const int tip = Bilgim->MusteriTipi();
            // For the two representative types, a cancelled or failed selection stops here;
            // CariSecimiAc has already reset the dialog or ended the process.
            if ((tip == SatisTemsilcisi || tip == FiyatYetkiliTemsilci) && !CariSecimiAc())
                return;
            // Cleared before accept so the dialog leaves no running attempt behind.
            m_suruyor = false;
            accept();
            return;
        }
    }
    // Reached when the returned name is empty or different, or the user is inactive or has no
    // session.
    UyariVer(kHataliGiris);
    bosta(true);
}

void Tgirisform::YeniSurumIndir()
{
    Tdosyaindir d(this, Bilgim->Version());
    d.bag = bagim;
    ModalCalistir(d);
    // The dialog ends the process; should it ever return, the outdated program
    // still does not sign in.
    SurecSonlandir();
    reject(); // only reached when the end is intercepted
}

void Tgirisform::IstekFormuAc()
{
    Tformistekyeni f(this);
    f.setWindowTitle(QStringLiteral("Kestro Yedek Parça B2B İstek Formu"));
    // The address ends with this computer's idsi as the id parameter.
    f.Navigate(QUrl(WebAdresi + QStringLiteral("formmailgonder.aspx?carino=0&kullanici= &id=") + idsi));
    ModalCalistir(f);
    SurecSonlandir();
    reject(); // only reached when the end is intercepted
}

bool Tgirisform::CariSecimiAc()
{
    // With no selection installed, representatives keep their own account and sign-in goes on.
    if (!cariSecimi())
        return true;
    bool secildi = false;
    // Counters that cannot be filled are reported and sign-in can be tried again.
    if (!GuvenliCalistir([&] { secildi = cariSecimi()(this, *bagim, *Bilgim); })) {
        bosta(true);
        return false;
    }
    if (secildi)
        return true;
    // Cancelling the selection ends the whole program rather than going back to the sign-in.
    SurecSonlandir();
    reject(); // only reached when the end is intercepted
    return false;
}

void Tgirisform::Button2Click()
{
    // "Vazgeç" ends the process, not only the dialog.
    SurecSonlandir();
    reject(); // only reached when the end is intercepted
}

} // namespace kestro
