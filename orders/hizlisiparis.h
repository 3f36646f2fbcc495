// "Hızlı Sipariş": lines of code and quantity pasted or read from a CSV/XLSX
// file, matched by the server in one call and shown line by line (matched,
// rounded to parcels, not matched) before "Sepete Ekle" adds the matched lines
// in one call.
#pragma once

#include "dataset.h"
#include "hizlisiparismetni.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kestro {

class DataGrid;
class Sepet;

class THizliSiparis : public QDialog
{
    Q_OBJECT
public:
    THizliSiparis(QWidget *owner, Sepet &sepet);

    QPlainTextEdit *metin;
    QPushButton *dosyaAc, *kontrolEt, *sepeteEkle, *kapat;
    DataGrid *sonuclar;
    QLabel *ozet;
    // What the grid shows: one row per line read, in the text's order.
    DataSet satirlar;

    // "Kontrol Et": reads the text and has the server match it. False when
    // nothing was matched (no readable line, no connection).
    bool Eslestir();
    // "Dosya Aç": the file's lines into the text, then matched.
    bool DosyaYukle(const QString &yol);
    // "Sepete Ekle": the matched lines into the cart in one call; the cart is
    // reloaded and the dialog closes. False when nothing was added.
    bool SepeteEkle();

private:
    void sonuclariGoster(const QList<HizliSiparisSatiri> &okunan, const DataSet &cevap);
    void eskidi();
    Sepet &m_sepet;
    QString m_anahtar; // the key of the add the shown match leads to
    bool m_guncel = false;
};

// Opens the dialog modally (general menu "Hızlı Sipariş", Ctrl+Q).
void HizliSiparisGoster(QWidget *owner, Sepet &sepet);

} // namespace kestro
