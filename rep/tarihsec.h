// The small date dialog of the reports ("Tarih Seç"): one or two dates.
#pragma once

#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;

namespace kestro {

class Ttarihsec : public QDialog
{
    Q_OBJECT
public:
    explicit Ttarihsec(QWidget *owner = nullptr);

    // For single-date reports: hides the second date and its caption.
    void TekTarih();

    QDate tarih1() const;
    QDate tarih2() const;

    QLabel *Label1;               // "Tarih 1:"
    QLabel *Label2;               // "Tarih 1:" (the same text as the first)
    QDateEdit *DateTimePicker1;
    QDateEdit *DateTimePicker2;
    QPushButton *Button1;         // "Seç"
};

} // namespace kestro
