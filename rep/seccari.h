// Customer selection ("Cari Seçimi") for sales representatives: search the
// accounts they serve, see one account's card and the order-state counters,
// list accounts by state, open reports and balances, and choose the account
// to work for. Choosing writes it into the session record.
#pragma once

#include "dataset.h"

#include <QDate>
#include <QDialog>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;

namespace kestro {

class CariKarti;
class DataGrid;
class ServerConnection;
class TSonucBilgisi;

class Tseccari : public QDialog
{
    Q_OBJECT
public:
    // `bag` is the connection to use, `bilgim` the session record itself (not a copy).
    Tseccari(QWidget *owner, ServerConnection &bag, TSonucBilgisi &bilgim);
    ~Tseccari() override;

    ServerConnection &bag;
    TSonucBilgisi &bilgim;

    // The opener calls both, in this order, before showing the dialog. Server
    // errors pass on to the opener.
    void SepetSayisiYaz();
    void TusSonuclari();

    void CarileriAra();
    void DurumaGoreListele(int kod);
    void CariSec();
    // Downloads a report into the documents folder as rapor<raporno + carino>.pdf
    // and opens it. Answers the file's path when one was written.
    QString RaporIndir(int raporno, int carino, const QString &saticiadi, const QDate &tarih1,
                       const QDate &tarih2);

    void NEdit1KeyDown();
    void sBitBtn2Click();
    void Button1Click();
    void Button2Click();
    void C1Click();
    void B1Click();
    void CariAlSatTablosuSatcl1Click();
    void CariTopluAlacakVadeleri1Click();

    DataSet CARILER;
    DataGrid *cxGrid1DBTableView1;
    QLineEdit *NEdit1;
    QPushButton *sBitBtn2;
    QPushButton *sepettus, *alinditus, *onaylanditus, *goruldutus, *parcalihazirlandi, *hazirlanditus, *sevktus;
    QPushButton *Button1; // "Seç"
    QPushButton *Button2; // "Vazgeç"
    CariKarti *cariBilgileri;
    QMenu *PopupMenu1;
    QAction *C1, *B1, *CariAlSatTablosuSatcl1, *CariTopluAlacakVadeleri1;

signals:
    // "Bakiyelerini Göster": the backorder balances of another account, on `kopya`,
    // a copy of the session record whose account is that one. The menu entry is
    // enabled once something handles it.
    void bakiyeleriGosterIstendi(const TSonucBilgisi &kopya);

protected:
    void showEvent(QShowEvent *e) override;
    void connectNotify(const QMetaMethod &signal) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void listeyiGoster(DataSet &&yeni);
    void kartiGoster(int row);
    void aramaKutusunaDon();
    int odakCarino() const;   // CARINO of the focused row, 0 when none
    QString odakSaticisi() const;
    // Asks for one or two dates; false when the dialog was closed without "Seç".
    bool tarihSor(bool ikiTarih, QDate &t1, QDate &t2);

    bool m_ilkGosterim = true;
};

} // namespace kestro
