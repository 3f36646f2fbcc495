// Client of the application server's methods: one operation per method.
//
// Record arguments are handed over (the proxy owns and frees them); record
// results belong to the proxy's command of that method and live until the
// next call of the same method or the proxy's end, so callers copy them.
#pragma once

#include "connection.h"
#include "dataset.h"
#include "records.h"
#include "sonucbilgisi.h"

#include <QHash>
#include <QJsonArray>

#include <memory>

namespace kestro {

using SessionArg = std::unique_ptr<TSonucBilgisi>;

// Each public method blocks on one server call, and decoding and shape failures surface as
// ServerError. Results come as integers, text, tables by value, byte arrays with an out size, or
// record pointers the client keeps.
class TServerMethods1Client
{
public:
    // The connection is only referenced and must outlive the client.
    explicit TServerMethods1Client(ServerConnection &connection);
    // Defaulted in the source file, where Command is defined.
    ~TServerMethods1Client();

    // May be null when the answer carries no record.
    const TAcilisEkranlariki *AcilisEkranlarVer2();
    qint32 AcilisReklamAdet();
    const TAcilisEkran *AcilisREklamVer(qint32 sira);
    // Pass a session record with std::move, since SessionArg cannot be copied.
    qint32 BakiyeDegistir(SessionArg k, qint32 stokno, qint32 sepetsirano, qint32 siparissirano,
                          double Adet, double Bakiye, const QString &barkod);
    qint32 BakiyeDuzenle(SessionArg k, qint32 stokno, qint32 sepetsirano, qint32 siparissirano,
                         double Adet, double Bakiye, const QString &barkod);
    qint32 BakiyeFiyatDegistir(SessionArg k, qint32 stokno, qint32 sepetsirano, qint32 siparissirano,
                               double Adet, double Bakiye, const QString &barkod, double fiyat, double ind);
    DataSet BakiyelerVer2(qint32 carino);
    DataSet BalonGetir(SessionArg bil);
    // size receives the stream length from the answer; the returned bytes are the decoded stream.
    QByteArray BannerResimVer(qint64 &size);
    QByteArray BannerResimVer2(qint64 &size);
    QByteArray BannerResimVer3(qint64 &size);
    // The returned session record has also passed checkUserType.
    const TSonucBilgisi *BuyukGetir(const QString &idsi);
    DataSet CariAra(SessionArg bil, const QString &aranan);
    // Null text from the server comes back empty.
    QString CariDurumVer(qint32 carino);
    DataSet CariEkstreVer(qint32 carino);
    DataSet CariSepetVer(SessionArg bil, qint32 n);
    QString CariVadeGunGecmismiBul(qint32 carino);
    qint32 EnVer(qint32 stokno);
    DataSet FaturaAltGetir(qint32 idnosu);
    DataSet FaturaGetir(qint32 carino, qint32 idnosu);
    DataSet KampanyaliVer2(qint32 cario, qint32 satici);
    DataSet KargolarVer(qint32 gn);
    DataSet KargoVer();
    QString KayanYaziGetir();
    qint32 MailGonserCari(const QString &idsi, const QString &baslik, const QString &firmaadi,
                          const QString &adres1, const QString &adres2, const QString &ilce,
                          const QString &sehir, const QString &telefon, const QString &fax,
                          const QString &vd, const QString &vn, const QString &yetkili,
                          const QString &kullaniciadi, const QString &sifre, const QString &mail,
                          const QString &kargoambar);
    qint32 MailGonserCariNormal(const QString &idsi, const QString &baslik, const QString &firmaadi,
                                const QString &adres1, const QString &adres2, const QString &ilce,
                                const QString &sehir, const QString &telefon, const QString &fax,
                                const QString &vd, const QString &vn, const QString &yetkili,
                                const QString &kullaniciadi, const QString &sifre, const QString &mail,
                                const QString &kargoambar, const QString &konu);
    const TMobilCariBilgisi *MobilCariBilgisiGetir(qint32 sirano, const QString &_idsi);
    DataSet OncekiSiparisler(qint32 carino);
    DataSet RaporAlinanSiparisler(SessionArg bilgi, double tarih1, double tarih2);
    DataSet RaporEnCokSatilanStoklar(SessionArg bilgi, double tarih1, double tarih2);
    QByteArray RaporGetir(qint32 raporno, qint32 bolum, qint32 idno, qint32 carino,
                          const QString &saticiadi, double tarih1, double tarih2, qint64 &size);
    // boy plays the same role as size in the other stream methods.
    QByteArray SAnalPosPdfVer(qint32 sirano, qint64 &boy);
    qint32 SanalposSiranoVer(qint32 idnosu);
    qint32 SepetEkle2(SessionArg bilgim, qint32 carino, qint32 stokno, const QString &barkod,
                      const QString &stokadi, double miktar, double kdv, double fiyat, double ind1,
                      qint32 verenid, qint32 k, double ind2, double ind3, double ind4);
    qint32 SepetGuncelle2(SessionArg bilgim, qint32 carino, qint32 stokno, const QString &barkod,
                          const QString &stokadi, double miktar, double kdv, double fiyat, double ind1,
                          qint32 verenid, qint32 _sepetsirano, double ind2, double ind3, double ind4);
    qint32 SepetHepsiniSil(SessionArg bilgi);
    qint32 SepetSatirSil(SessionArg bilgi, qint32 satirno, const QString &aciklamam);
    qint32 SepetSayisi(SessionArg bil);
    // Returns nothing, yet throws unless the server answers with an empty result array.
    void SepetSecimGuncelle(qint32 sirano, qint32 secim);
    DataSet SepetVer2(qint32 carino);
    DataSet SiparisAyrintisi2(qint32 carino, qint32 idnosu);
    const TSiparisDipAyrinti *SiparisAytintisiDip(qint32 carino, qint32 siranosu);
    // The answer must be a JSON boolean.
    bool SiparisKaydet(SessionArg BB, qint32 _carino, qint32 _teslim, qint32 _kargo,
                       const QString &_aciklama, qint32 _verenid, qint32 _kargoyeni);
    // The session record comes second here, after the search text.
    DataSet StokAraGetirVosk(const QString &kod, SessionArg bilgi);
    DataSet StokHareketVer(qint32 carino, qint32 stokno);
    DataSet Tahsilat(qint32 idnosu);
    DataSet TeslimVer();
    // Quick order: "SATIR \t KOD \t MIKTAR" lines matched for the record's account, nothing written.
    DataSet HizliSiparisEslestir(SessionArg bilgim, const QString &satirlar);
    // "SATIR \t STOKNO \t MIKTAR" lines added; a repeated `islemanahtari` adds nothing again.
    DataSet HizliSiparisEkle(SessionArg bilgim, qint32 verenid, const QString &satirlar, const QString &islemanahtari);
    // The lines of order `idno` into the cart at today's prices.
    DataSet SiparisiTekrarla(SessionArg bilgim, qint32 idno, qint32 verenid, const QString &islemanahtari);
    DataSet TumSiparislerVer(qint32 carino, qint32 stokno);
    // Not checked with checkUserType, unlike TSonucBilgisi results.
    const TTusSonuclari *TusSonuclariVer(SessionArg bil);
    DataSet YenilerVer2(qint32 carino);

    // How many commands have been prepared (one per method used).
    int preparedCommandCount() const { return int(m_commands.size()); }

private:
    // Defined in the source file; it holds the method name and the last record.
    struct Command;
    // Gets or creates the command for a method name; the reference stays valid for the client's
    // life.
    Command &command(const char *method);
    // Checks the answer's result count; the answer kind defaults to Small.
    QJsonArray callValues(const char *method, const QByteArray &body, int expected,
                          AnswerKind kind = AnswerKind::Small);
    // Decodes a table answer and checks its shape for the method.
    DataSet callTable(const char *method, const QByteArray &body);
    // Reads a two-value answer: the size, then an encoded stream.
    QByteArray callStream(const char *method, const QByteArray &body, qint64 &size);
    qint32 callInt(const char *method, const QByteArray &body);
    QString callText(const char *method, const QByteArray &body);
    // Parses one record of type R and keeps it in the command, returning a borrowed pointer.
    template <typename R>
    const R *callRecord(const char *method, const QByteArray &body);

    // Not owned.
    ServerConnection &m_connection;
    // Keyed by method name. Heap-held commands keep their addresses when the hash grows, and
    // entries are never removed.
    QHash<QByteArray, std::shared_ptr<Command>> m_commands;
};

} // namespace kestro
