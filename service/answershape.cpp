/*
 * Checks answers from the server against what the client's screens read before anything is shown.
 * Two fixed tables map method names to the table columns they need and record type names to the
 * fields they must carry. Each check looks up its table and raises ServerError through malformed,
 * naming the method and the first item missing. Methods or types not in a table pass unchecked.
 * The user-type check accepts only the four known customer and representative kinds.
 */
#include "answershape.h"

#include "errors.h"
#include "sonucbilgisi.h"

#include <QHash>
#include <QJsonObject>

namespace kestro {

namespace {

// The stock lists feed the search, new-stock and campaign grids and the add-to-cart flow.
const QStringList stockColumns = {
    QStringLiteral("STOK_STOKNO"), QStringLiteral("BARKOD"), QStringLiteral("ADI"), QStringLiteral("MARKA"),
    QStringLiteral("MODEL"), QStringLiteral("FINISHKOD"), QStringLiteral("KDV"), QStringLiteral("K"),
    QStringLiteral("Y"), QStringLiteral("FIYAT"), QStringLiteral("NETFIYAT"), QStringLiteral("KDVDAHIL"),
    QStringLiteral("LISTEFIYAT1"), QStringLiteral("KAMPFIYAT"), QStringLiteral("ESKIFIYAT"), QStringLiteral("IND1"),
    QStringLiteral("IND2"), QStringLiteral("IND3"), QStringLiteral("IND4"), QStringLiteral("INDIRIM"),
    QStringLiteral("INDIRIMYAZI"), QStringLiteral("DURUM"), QStringLiteral("RESIM"), QStringLiteral("OEM1"),
    QStringLiteral("OEMNO"), QStringLiteral("URETICIKODU"), QStringLiteral("BIRIM"), QStringLiteral("KALAN")};

// Cart lines: the cart grid, its totals and the order dialog.
const QStringList cartColumns = {
    QStringLiteral("SIRANO"), QStringLiteral("SEC"), QStringLiteral("BARKOD"), QStringLiteral("STOKADI"),
    QStringLiteral("MIKTAR"), QStringLiteral("BIRIMFIYAT"), QStringLiteral("TUTAR"), QStringLiteral("INDIRIMYAZI"),
    QStringLiteral("NETBIRIMFIYAT"), QStringLiteral("KDV"), QStringLiteral("VERGITUTARI"), QStringLiteral("NETTUTAR"),
    QStringLiteral("STOKNO"), QStringLiteral("INDIRIMORANI1"), QStringLiteral("INDIRIMORANI2"),
    QStringLiteral("INDIRIMORANI3"), QStringLiteral("INDIRIMORANI4"), QStringLiteral("STOK_STOKNO")};

// Per-line results of the quick order and the reorder: what the dialog and the message show.
const QStringList quickOrderColumns = {
    QStringLiteral("SATIR"), QStringLiteral("KOD"), QStringLiteral("SONUC"), QStringLiteral("ADAY"),
    QStringLiteral("STOK_STOKNO"), QStringLiteral("BARKOD"), QStringLiteral("ADI"), QStringLiteral("MARKA"),
    QStringLiteral("ISTENEN"), QStringLiteral("MIKTAR"), QStringLiteral("KOLI"), QStringLiteral("FIYAT"),
    QStringLiteral("NETTUTAR")};

// Built on the first call. Several methods share one column list by pointer, so a column added to
// a list applies to each method that points at it.
const QHash<QByteArray, const QStringList *> &required()
{
    static const QHash<QByteArray, const QStringList *> r = {
        {"StokAraGetirVosk", &stockColumns}, {"YenilerVer2", &stockColumns}, {"KampanyaliVer2", &stockColumns},
        {"SepetVer2", &cartColumns}, {"HizliSiparisEslestir", &quickOrderColumns},
        {"HizliSiparisEkle", &quickOrderColumns}, {"SiparisiTekrarla", &quickOrderColumns}};
    return r;
}

// Fields a record must carry, by record type; others may be left out.
const QHash<QByteArray, QStringList> &requiredFields()
{
    // Keyed by the record's type name; the names are looked up in the record's "fields" object.
    static const QHash<QByteArray, QStringList> r = {
        {TSonucBilgisi::typeName,
         {QStringLiteral("FMusteriTipi"), QStringLiteral("FCARINO"), QStringLiteral("FSirano"),
          QStringLiteral("FVarmi"), QStringLiteral("FAKTIF"), QStringLiteral("FADI"),
          // Left out it would read as version 1 and start an update.
          QStringLiteral("FVersion")}}};
    return r;
}

// Marked noreturn so the loops that call it need no code after a failed check.
[[noreturn]] void malformed(const char *method, const QString &what)
{
    throw ServerError(QStringLiteral("Sunucunun %1 yanıtı eksik: %2").arg(QLatin1String(method), what));
}

} // namespace

QStringList requiredColumns(const char *method)
{
    // An unknown method gives an empty list, and a known one gives a copy of its list.
    const QStringList *columns = required().value(QByteArray(method));
    return columns ? *columns : QStringList();
}

void checkTableShape(const char *method, const DataSet &table)
{
    const QStringList *columns = required().value(QByteArray(method));
    if (!columns)
        return;
    // Columns are checked in list order, and the first one missing raises, so only one missing
    // column is named.
    for (const QString &c : *columns)
        if (!table.hasField(c))
            malformed(method, QStringLiteral("%1 sütunu yok").arg(c));
}

void checkRecordFields(const char *method, const char *typeName, const QJsonValue &record)
{
    const auto it = requiredFields().constFind(QByteArray(typeName));
    // A type without an entry passes, and so does a record that is not an object, such as null.
    if (it == requiredFields().cend() || !record.isObject())
        return;
    // A record without a "fields" object reads as an empty one, so its first required field is
    // reported missing.
    const QJsonObject fields = record.toObject().value(QStringLiteral("fields")).toObject();
    for (const QString &f : *it)
        if (!fields.contains(f))
            malformed(method, QStringLiteral("%1 alanı yok").arg(f));
}

void checkUserType(const char *method, const TSonucBilgisi &user)
{
    switch (user.MusteriTipi()) {
    case SatisTemsilcisi:
    case FiyatYetkiliTemsilci:
    case MusteriKullanici:
    case KampanyasizMusteri:
        return;
    default:
        // Reports the unknown type by its number.
        malformed(method, QStringLiteral("kullanıcı tipi %1 tanınmıyor").arg(user.MusteriTipi()));
    }
}

} // namespace kestro
