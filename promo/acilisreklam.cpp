/*
 * Shows the opening advertisements one at a time, each fetched by index from the server on a
 * background thread. Ac builds the dialog and starts loading the first advertisement at once. Each
 * page move disables the arrows, shows the busy bar and calls REsimGoster. Its continuation on the
 * UI thread fills in the title, picture, count and counter, then emits yuklendi. The dialog
 * handles keys itself, so none of its buttons takes the focus.
 */
#include "acilisreklam.h"

#include "background.h"
#include "duyuruhedefi.h"
#include "resim.h"
#include "servercall.h"
#include "zoomresim.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kestro {

// What one load brings back; written by the worker, read by the continuation.
struct Tacilisreklam::Yukleme
{
    // The 1-based index asked for; the worker sends it to the server minus one.
    int sira = 0;
    bool geldi = false; // the advertisement was fetched
    // The count the server gave in this load; it stays 0 when the call failed before the count
    // came back.
    qint32 adet = 0;
    QString baslik, arama;
    QImage resim;       // null when the picture could not be decoded
};

std::unique_ptr<Tacilisreklam> Tacilisreklam::Ac(QWidget *owner, const ServerConnection &connection,
                                                 const TSonucBilgisi &session)
{
    std::unique_ptr<Tacilisreklam> d(new Tacilisreklam(owner, connection, session));
    // Loading starts before the caller shows the dialog, so callers can wait for yuklendi or check
    // yukleniyor.
    d->sirasi = 1;
    d->REsimGoster(1);
    return d;
}

Tacilisreklam::Tacilisreklam(QWidget *owner, const ServerConnection &connection, const TSonucBilgisi &session)
    : QDialog(owner), con(connection.clone())
{
    setObjectName(QStringLiteral("acilisreklam"));
    setWindowTitle(QStringLiteral("Duyurular"));
    Bilgim.Kopyala(session);
    setFixedSize(606, 480);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont bf = Label1->font();
    bf.setBold(true);
    bf.setPixelSize(16);
    Label1->setFont(bf);

    cxImage1 = new ZoomResim(this);
    cxImage1->setObjectName(QStringLiteral("cxImage1"));
    cxImage1->setAccessibleName(QStringLiteral("Duyuru resmi"));
    cxImage1->setFocusPolicy(Qt::NoFocus);

    auto *Panel1xx = new QWidget(this);
    Panel1xx->setObjectName(QStringLiteral("Panel1xx"));
    Panel1xx->setFixedHeight(41);
    Button1 = new QPushButton(style()->standardIcon(QStyle::SP_ArrowLeft), QString(), Panel1xx);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAccessibleName(QStringLiteral("Önceki"));
    Button1->setToolTip(QStringLiteral("Önceki"));
    Button2 = new QPushButton(style()->standardIcon(QStyle::SP_ArrowRight), QString(), Panel1xx);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAccessibleName(QStringLiteral("Sonraki"));
    Button2->setToolTip(QStringLiteral("Sonraki"));
    gifstokara = new QProgressBar(Panel1xx);
    gifstokara->setObjectName(QStringLiteral("gifstokara"));
    gifstokara->setRange(0, 0);
    gifstokara->setTextVisible(false);
    gifstokara->setFixedSize(60, 12);
    gifstokara->hide();
    Label2 = new QLabel(Panel1xx);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setAccessibleName(QStringLiteral("Sayaç"));
    Button1xxx = new QPushButton(QStringLiteral("Kapat"), Panel1xx);
    Button1xxx->setObjectName(QStringLiteral("Button1xxx"));
    // The form previews every key: nothing inside takes the focus from it.
    for (QPushButton *b : {Button1, Button2, Button1xxx}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }

    auto *alt = new QHBoxLayout(Panel1xx);
    alt->setContentsMargins(6, 4, 6, 4);
    alt->addWidget(Button1);
    alt->addWidget(Button2);
    alt->addWidget(gifstokara);
    alt->addStretch();
    alt->addWidget(Label2);
    alt->addStretch();
    alt->addWidget(Button1xxx);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 10, 0, 0);
    lay->setSpacing(10);
    lay->addWidget(Label1);
    lay->addWidget(cxImage1, 1);
    lay->addWidget(Panel1xx);

    connect(Button1, &QPushButton::clicked, this, &Tacilisreklam::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tacilisreklam::Button2Click);
    connect(Button1xxx, &QPushButton::clicked, this, &Tacilisreklam::Button1xxxClick);
    connect(cxImage1, &ZoomResim::clicked, this, &Tacilisreklam::cxImage1Click);

    if (owner) {
        // Centred over the main window.
        const QRect r = owner->frameGeometry();
        move(r.center() - rect().center());
    }
    // The dialog takes the keyboard focus so that keyPressEvent sees the arrows and every other
    // key.
    setFocusPolicy(Qt::StrongFocus);
}

Tacilisreklam::~Tacilisreklam() = default;

void Tacilisreklam::REsimGoster(int i)
{
    // The arrows stay disabled until the continuation runs, so paging buttons and arrow keys are
    // ignored while a load is running.
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    gifstokara->show();
    m_yukleniyor = true;
    auto y = std::make_shared<Yukleme>();
    y->sira = i;
    // The worker keeps the connection alive; a dialog closed meanwhile is never touched.
    const std::shared_ptr<ServerConnection> c = con;
    QPointer<Tacilisreklam> self(this);
    ArkaPlanda([c, y] {
        try {
            SunucuCagir(*c, 1, [&](TServerMethods1Client &p) {
                y->adet = p.AcilisReklamAdet();
                // The server takes a 0-based index, so advertisement 1 is asked for as 0. A null
                // answer leaves geldi false, and the old title and marker stay in place.
                const TAcilisEkran *e = p.AcilisREklamVer(y->sira - 1);
                if (!e)
                    return;
                y->geldi = true;
                y->baslik = e->Baslik();
                y->arama = e->Arama();
                // Decoded here, never on the UI thread; a bad picture leaves it null.
                y->resim = JpegCoz(HexiAkisaCevir(e->Resim()));
            });
        } catch (...) {
            // A failed fetch keeps what the dialog shows.
        }
    })->Await([self, y] {
        // The dialog may have been closed while the worker ran; the result is then dropped.
        if (!self)
            return;
        // The count is taken from every load, even one whose advertisement did not come.
        self->adet = y->adet;
        if (y->geldi) {
            self->arama = y->arama;
            self->Label1->setText(y->baslik);
        }
        // Only a decoded picture replaces the one shown and rewrites the counter.
        if (!y->resim.isNull()) {
            self->cxImage1->setImage(y->resim);
            self->sayacYaz();
        }
        self->Button1->setEnabled(true);
        self->Button2->setEnabled(true);
        self->gifstokara->hide();
        self->m_yukleniyor = false;
        emit self->yuklendi();
    });
}

void Tacilisreklam::sayacYaz()
{
    // For example, "3 / 7" for the third advertisement of seven.
    Label2->setText(QString::number(sirasi) + QStringLiteral(" / ") + QString::number(adet));
}

void Tacilisreklam::Button1Click()
{
    // Ignored on the first advertisement. The counter shows the new number at once, paired with
    // the count from the last load.
    if (sirasi != 1) {
        sirasi -= 1;
        REsimGoster(sirasi);
        sayacYaz();
    }
}

void Tacilisreklam::Button2Click()
{
    // Paging stops at adet, the count from the last load.
    if (sirasi != adet) {
        sirasi += 1;
        REsimGoster(sirasi);
        sayacYaz();
    }
}

void Tacilisreklam::cxImage1Click()
{
    // The result is Accepted only when the shown advertisement's marker is not blank after
    // trimming, so the caller can read arama and act on it; any other click closes the dialog as
    // rejected.
    done(arama.trimmed().isEmpty() ? QDialog::Rejected : QDialog::Accepted);
}

void Tacilisreklam::Button1xxxClick() { reject(); }

void Tacilisreklam::keyPressEvent(QKeyEvent *e)
{
    // Every key is consumed. Left and right page only when the matching button is enabled, and any
    // other key closes the dialog as rejected.
    e->accept();
    if (e->key() == Qt::Key_Left) {
        if (Button1->isEnabled())
            Button1Click();
    } else if (e->key() == Qt::Key_Right) {
        if (Button2->isEnabled())
            Button2Click();
    } else {
        reject();
    }
}

} // namespace kestro
