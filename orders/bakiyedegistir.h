// "Bakiye Değiştir": the new open quantity of one balance line, 1 to 1000.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

namespace kestro {

class Tbakiyedegistir : public QDialog
{
    Q_OBJECT
public:
    explicit Tbakiyedegistir(QWidget *owner);

    QLabel *barkod, *adi, *finishkod, *marka, *model, *alinansiparis, *teslimedilen, *elimizde, *eskibakiye;
    QLabel *elimizdeBaslik;
    QSpinBox *adet;
    QPushButton *Button1, *Button2; // "Değiştir", "Vazgeç"

    // The quantities as a number shows in the shortest general form ("5", "2,5").
    static QString sayiYazi(double v);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};

} // namespace kestro
