#include "busywait.h"

#include "connection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <mutex>

namespace kestro {

namespace {

constexpr int IndicatorAfterMs = 300;

QLabel *showIndicator()
{
    QWidget *window = QApplication::activeWindow();
    if (!window)
        return nullptr;
    auto *label = new QLabel(QStringLiteral("Sunucu yanıtı bekleniyor..."), window);
    label->setObjectName(QStringLiteral("sunucuBekleniyor"));
    label->setAccessibleName(label->text());
    label->setStyleSheet(QStringLiteral("QLabel { background: #fff8d0; border: 1px solid #b0a060; padding: 3px 8px; }"));
    label->adjustSize();
    label->move(window->width() - label->width() - 8, window->height() - label->height() - 8);
    label->show();
    label->raise();
    return label;
}

} // namespace

void BeklerkenBoya(const std::function<bool()> &finished)
{
    if (finished())
        return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    QElapsedTimer waited;
    waited.start();
    QPointer<QLabel> indicator;
    // Wakes the loop now and then, so the indicator comes even when nothing else happens.
    QTimer tick;
    tick.start(50);
    while (!finished()) {
        // Input waits in the queue, as it did behind a frozen window, and is handled after the call.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
        if (!indicator && waited.elapsed() >= IndicatorAfterMs)
            indicator = showIndicator();
    }
    delete indicator.data();
    QApplication::restoreOverrideCursor();
}

void PencereBekletmeyiKur()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            ServerConnection::setMainThreadWaiter(BeklerkenBoya);
    });
}

} // namespace kestro
