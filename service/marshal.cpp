/*
 * Converts server records and values to and from JSON. The append functions write JSON text
 * straight into a byte array, and toJsonValue builds the equivalent QJsonValue tree; both pass one
 * nextId counter by reference to each element's record writer, in list order. The fromJsonValue
 * overloads each read one field and throw MarshalError naming the field and the expected kind.
 * fieldsOf unwraps a record envelope with "type" and "fields" keys before its fields are read.
 */
#include "marshal.h"

#include "tablecodec.h"

#include <cmath>
#include <limits>

namespace kestro::marshal_detail {

// Both arguments are UTF-8 text placed into the Turkish error message.
static MarshalError fieldError(const char *field, const char *expected)
{
    return MarshalError(QStringLiteral("Kayıt alanı %1 için %2 bekleniyordu")
                            .arg(QString::fromUtf8(field), QString::fromUtf8(expected)));
}

void appendText(QByteArray &out, const QString &v) { appendJsonString(out, v); }
void appendNumber(QByteArray &out, double v) { appendJsonNumber(out, v); }

// An empty list writes "[]"; a comma goes before every element but the first.
void appendValue(QByteArray &out, const TAcilisEkranListesi &v, int &nextId)
{
    out += '[';
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (i)
            out += ',';
        appendRecordJson(out, v.at(i), nextId);
    }
    out += ']';
}

QJsonValue toJsonValue(const TAcilisEkranListesi &v, int &nextId)
{
    QJsonArray a;
    for (const TAcilisEkran &e : v)
        a.append(marshalRecord(e, nextId));
    return a;
}

void fromJsonValue(const QJsonValue &j, QString &out, const char *field)
{
    if (j.isNull()) {
        out.clear();
        return;
    }
    if (!j.isString())
        throw fieldError(field, "metin");
    out = j.toString();
}

// A non-number makes d NaN, which fails the checks; 7.0 gives 7, while 2.5 or 3e9 throws.
void fromJsonValue(const QJsonValue &j, qint32 &out, const char *field)
{
    const double d = j.toDouble(std::numeric_limits<double>::quiet_NaN());
    if (!j.isDouble() || std::isnan(d) || d != std::floor(d)
        || d < std::numeric_limits<qint32>::min() || d > std::numeric_limits<qint32>::max())
        throw fieldError(field, "tamsayı");
    out = static_cast<qint32>(d);
}

// Unlike the text reader, null is rejected here.
void fromJsonValue(const QJsonValue &j, double &out, const char *field)
{
    if (!j.isDouble())
        throw fieldError(field, "sayı");
    out = j.toDouble();
}

// Numbers 0 and 1 are not taken as booleans.
void fromJsonValue(const QJsonValue &j, bool &out, const char *field)
{
    if (!j.isBool())
        throw fieldError(field, "mantıksal değer");
    out = j.toBool();
}

// Clearing first means null yields an empty list. An item for which fromJson gives no record is
// kept as a default TAcilisEkran, so the list keeps the array's length.
void fromJsonValue(const QJsonValue &j, TAcilisEkranListesi &out, const char *field)
{
    out.clear();
    if (j.isNull())
        return;
    if (!j.isArray())
        throw fieldError(field, "kayıt dizisi");
    for (const QJsonValue &item : j.toArray()) {
        auto e = fromJson<TAcilisEkran>(item);
        out.append(e ? *e : TAcilisEkran{});
    }
}

// An absent type shows as "?" in the message.
QJsonObject fieldsOf(const QJsonValue &j, const char *typeName)
{
    if (!j.isObject())
        throw MarshalError(QStringLiteral("%1 kaydı bekleniyordu").arg(QString::fromUtf8(typeName)));
    const QJsonObject o = j.toObject();
    const QString type = o.value(QStringLiteral("type")).toString();
    if (type != QLatin1StringView(typeName)) // type names are ASCII
        throw MarshalError(QStringLiteral("%1 kaydı bekleniyordu, gelen: %2")
                               .arg(QString::fromUtf8(typeName), type.isEmpty() ? QStringLiteral("?") : type));
    const QJsonValue fields = o.value(QStringLiteral("fields"));
    if (!fields.isObject())
        throw MarshalError(QStringLiteral("%1 kaydının alanları yok").arg(QString::fromUtf8(typeName)));
    return fields.toObject();
}

} // namespace kestro::marshal_detail
