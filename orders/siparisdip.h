// The lower part of the order detail and balances dialogs: the order's
// processing data, the notes of both sides and the five money totals.
#pragma once

#include "siparistoplam.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace kestro {

class TSiparisDipAyrinti;

class SiparisDipPaneli : public QWidget
{
    Q_OBJECT
public:
    explicit SiparisDipPaneli(QWidget *parent = nullptr);

    // "#,###,##0.00", the grand total "#,###,##00.00".
    void toplamlariYaz(const SiparisToplamlari &t);
    // The footer into the labels and memos; with `saticiNotu` a non-blank seller's
    // note is added below the distributor's note.
    void dipYaz(const TSiparisDipAyrinti &dip, bool saticiNotu);

    QLabel *_sipdurun, *_teslimcinsi, *_kargocinsi, *_kargo, *_veren;
    QPlainTextEdit *_sizin, *_bizim;
    QLabel *aratoplaml, *indiriml, *nettutarl, *vergil, *geneltoplaml;
};

} // namespace kestro
