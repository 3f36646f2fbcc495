/*
 * Opens an address in a browser and reports later, once, whether one was started. A Chrome path,
 * when known and preferred, is started detached and its answer posted to the event loop. Otherwise
 * an opener process runs, and a failure to start, its exit status or an eight-second timeout
 * decides the answer. Test overrides of both programs live in one function-local record.
 */
#include "tarayici.h"

#include "helpers.h"
#include "masaustu.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <memory>

namespace kestro {

namespace {

struct Programlar
{
    // Set only by a non-empty opener; otherwise the found Chrome and xdg-open are used, whatever
    // Chrome path was given.
    bool ayarli = false;
    QString chrome, varsayilan;
};

Programlar &programlar()
{
    static Programlar p;
    return p;
}

// An opener still running after this long has a browser in front of it (xdg-open
// without a desktop runs the browser itself); it counts as started.
constexpr int BeklemeSuresiMs = 8000;

} // namespace

void setTarayiciProgramlari(const QString &chrome, const QString &varsayilan)
{
    Programlar &p = programlar();
    p.ayarli = !varsayilan.isEmpty();
    p.chrome = chrome;
    p.varsayilan = varsayilan;
}

QString TarayiciAcilamadiMesaji(const QUrl &adres)
{
    return QStringLiteral("Web tarayıcısı açılamadı.\nAdresi kopyalayıp tarayıcınıza yapıştırabilirsiniz:\n")
        + adres.toString(QUrl::FullyEncoded);
}

void TarayicidaAc(const QUrl &adres, TarayiciTercihi tercih, QObject *baglam, std::function<void(bool acildi)> sonuc)
{
    const Programlar &p = programlar();
    const QString chrome = p.ayarli ? p.chrome : ChromeYoluBul();
    const QString acici = p.ayarli ? p.varsayilan : QStringLiteral("xdg-open");
    const QString metin = adres.toString(QUrl::FullyEncoded);

    // Answered once, on the user-interface thread, only while the caller lives.
    auto bildir = std::make_shared<std::function<void(bool)>>(
        [ctx = QPointer<QObject>(baglam), hasContext = baglam != nullptr, sonuc = std::move(sonuc)](bool ok) mutable {
            // The callback is moved out and cleared before it runs, so of failure, exit and
            // timeout only the first answers; a context that was given and has since been
            // destroyed silences it.
            if (!sonuc || (hasContext && !ctx))
                return;
            auto f = std::move(sonuc);
            sonuc = nullptr;
            f(ok);
        });

    if (tercih == TarayiciTercihi::Chrome && !chrome.isEmpty()) {
        const bool ok = ProgramBaslat(chrome, {metin});
        // Posted with zero delay so this answer also arrives later, never inside the call.
        QTimer::singleShot(0, qApp, [bildir, ok] { (*bildir)(ok); });
        return;
    }
    auto *proc = new QProcess(qApp);
    proc->setProgram(acici);
    proc->setArguments({metin});
    proc->setStandardOutputFile(QProcess::nullDevice());
    proc->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(proc, &QProcess::errorOccurred, proc, [proc, bildir](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            (*bildir)(false);
            proc->deleteLater();
        }
    });
    QObject::connect(proc, &QProcess::finished, proc, [proc, bildir](int code, QProcess::ExitStatus st) {
        (*bildir)(st == QProcess::NormalExit && code == 0);
        proc->deleteLater();
    });
    // Tied to proc, so the timer dies with the process.
    QTimer::singleShot(BeklemeSuresiMs, proc, [bildir] { (*bildir)(true); });
    proc->start();
}

} // namespace kestro
