#include "bakiyeuyari.h"

#include "connection.h"
#include "proxy.h"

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
        // Opened directly, not through BaglantiKontrol: a check the user did not
        // ask for never shows connection messages, it only leaves the label empty.
        try {
            con->open();
            TServerMethods1Client p(*con);
            metin = p.CariVadeGunGecmismiBul(carino);
        } catch (...) {
            metin.clear();
        }
        con->close();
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
