/*
 * Opens a form page in the system browser instead of showing it inside the window. Navigate stores
 * the address and writes a waiting message. The first showEvent with a valid address passes it to
 * TarayicidaAc, whose callback rewrites the status text and emits tarayiciSonucu. The label always
 * repeats the address as a clickable link, and the copy button puts the same fully encoded address
 * on the clipboard, so the page can still be reached when no browser takes it.
 */
#include "formistekyeni.h"

#include "tarayici.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kestro {

Tformistekyeni::Tformistekyeni(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("formistekyeni"));
    resize(780, 555);

    bilgi = new QLabel(this);
    bilgi->setObjectName(QStringLiteral("sitem"));
    bilgi->setAlignment(Qt::AlignCenter);
    bilgi->setWordWrap(true);
    bilgi->setTextFormat(Qt::RichText);
    bilgi->setOpenExternalLinks(true);
    bilgi->setTextInteractionFlags(Qt::TextBrowserInteraction);

    kopyalaTusu = new QPushButton(QStringLiteral("Adresi Kopyala"), this);
    kopyalaTusu->setObjectName(QStringLiteral("kopyalaTusu"));
    connect(kopyalaTusu, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(m_adres.toString(QUrl::FullyEncoded)); });
    Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &Tformistekyeni::Button1Click);

    auto *bar = new QHBoxLayout;
    bar->addWidget(kopyalaTusu);
    bar->addStretch();
    bar->addWidget(Button1);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(bilgi, 1);
    lay->addLayout(bar);

    // Centres the 780×555 window on the screen it belongs to; without a screen the window system
    // places it.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void Tformistekyeni::durumYaz(const QString &durum)
{
    // Escaped because it goes both into the href attribute and into the visible rich text; %1 is
    // the link and %2 the status, so the bold markup in the failure text is rendered.
    const QString link = m_adres.toString(QUrl::FullyEncoded).toHtmlEscaped();
    bilgi->setText(QStringLiteral("<p>Bu kurulumda gömülü web tarayıcısı yok.</p><p>%2</p>"
                                  "<p><a href=\"%1\">%1</a></p>")
                       .arg(link, durum));
}

void Tformistekyeni::Navigate(const QUrl &url)
{
    m_adres = url;
    durumYaz(QStringLiteral("Form sayfası sistemin web tarayıcısında açılıyor..."));
}

void Tformistekyeni::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Once per window: showing it again must not open a second browser tab.
    if (m_acildi || !m_adres.isValid())
        return;
    m_acildi = true;
    // The callback replaces the waiting text from Navigate with either a success note or a
    // copy-the-address hint, then reports the same flag.
    TarayicidaAc(m_adres, TarayiciTercihi::Chrome, this, [this](bool acildi) {
        if (acildi)
            durumYaz(QStringLiteral("Form sayfası sistemin web tarayıcısında açıldı. Formu doldurup gönderdikten "
                                    "sonra bu pencereyi kapatabilirsiniz."));
        else
            durumYaz(QStringLiteral("<b>Web tarayıcısı açılamadı.</b> Aşağıdaki adresi kopyalayıp (\"Adresi "
                                    "Kopyala\") tarayıcınıza yapıştırarak formu doldurabilirsiniz."));
        emit tarayiciSonucu(acildi);
    });
}

// Closing is a rejection, so exec() returns Rejected whatever the browser did.
void Tformistekyeni::Button1Click() { reject(); }

} // namespace kestro
