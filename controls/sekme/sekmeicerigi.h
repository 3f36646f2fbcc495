// The content of one main-window tab, as the window's tab table sees it: it
// reports its caption, is told when its tab is shown and when the user type
// is known. Grid tabs derive from GridSekmesi; other tabs from this.
#pragma once

#include <QWidget>

namespace kestro {

class SekmeIcerigi : public QWidget
{
    Q_OBJECT
public:
    explicit SekmeIcerigi(QWidget *parent = nullptr) : QWidget(parent) {}

    // The tab became the current one.
    virtual void sekmeGosterildi() {}
    // Another tab became the current one after this.
    virtual void sekmeGizlendi() {}
    // After sign-in: columns and commands by user type.
    virtual void kullaniciTipineGoreDuzenle(int musteriTipi) { Q_UNUSED(musteriTipi); }

signals:
    void captionChanged(const QString &caption);
};

} // namespace kestro
