// "Fiyat Değiştir": a balance line's unit price and discount rate, with the
// net and VAT-inclusive price worked out as the user types.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace kestro {

class ParaEdit;

class Tfiyatdegistir : public QDialog
{
    Q_OBJECT
public:
    explicit Tfiyatdegistir(QWidget *owner);

    ParaEdit *_fiyat, *_iskonto;
    QLabel *LBLNET, *LABELKDV;
    QPushButton *Button1, *Button2; // "Değiştir", "Vazgeç"

    double fiyat() const;
    double iskonto() const; // 0 to 100
    // On every key release in either box (not when the dialog opens).
    void NetFiyatHesapla();
};

} // namespace kestro
