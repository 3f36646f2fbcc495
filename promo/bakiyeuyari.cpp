#include "bakiyeuyari.h"

#include "servercall.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QThread>

namespace kestro {

void CariBakiyeUyariBak(const ServerConnection &bagc, qint32 carino, QLabel *lbluyarbakiye)
{
    // The clone is made here: the window's connection belongs to this thread.
    std::shared_ptr<ServerConnection> con(bagc.clone());
    QPointer<QLabel> label(lbluyarbakiye);
    QThread *t = QThread::create([con, carino, label] {
        QString metin;
        try {
            SunucuCagir(*con, 0, [&](TServerMethods1Client &p) { metin = p.CariVadeGunGecmismiBul(carino); });
        } catch (...) {
            metin.clear();
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [label, metin] {
                if (label)
                    label->setText(metin);
            },
            Qt::QueuedConnection);
    });
    QObject::connect(t, &QThread::finished, t, &QObject::deleteLater);
    t->start();
}

} // namespace kestro
