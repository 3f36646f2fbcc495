// The customer card "Cari Bilgileri": address, tax office, phones, balance,
// discount and payment term of one row of the customer list.
#pragma once

#include <QGroupBox>

class QLabel;

namespace kestro {

class DataSet;

class CariKarti : public QGroupBox
{
    Q_OBJECT
public:
    explicit CariKarti(QWidget *parent = nullptr);

    // Fills the card from `row` of `cariler`.
    void Doldur(const DataSet &cariler, int row);

    // The value shown beside a caption ("CariKod:", "Adres:", ...); empty for an unknown caption.
    QString deger(const QString &caption) const;
    QLabel *durum() const { return m_durum; }

private:
    QList<std::pair<QString, QLabel *>> m_satirlar;
    QLabel *m_durum;
};

} // namespace kestro
