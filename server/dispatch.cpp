#include "dispatch.h"

#include "marshal.h"
#include "session.h"
#include "tablecodec.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace kestro::server {

namespace {

QString kindName(ArgKind k)
{
    switch (k) {
    case ArgKind::Int32: return QStringLiteral("tamsayı");
    case ArgKind::Double: return QStringLiteral("sayı");
    case ArgKind::Text: return QStringLiteral("metin");
    case ArgKind::Session: return QStringLiteral("oturum kaydı");
    }
    return QStringLiteral("?");
}

void checkArg(const MethodDef &def, int i, const QJsonValue &v)
{
    const ArgKind k = def.args[size_t(i)];
    bool ok = false;
    switch (k) {
    case ArgKind::Int32: {
        const double d = v.toDouble(std::numeric_limits<double>::quiet_NaN());
        ok = v.isDouble() && d == std::floor(d) && d >= std::numeric_limits<qint32>::min()
            && d <= std::numeric_limits<qint32>::max();
        break;
    }
    case ArgKind::Double: ok = v.isDouble() && std::isfinite(v.toDouble()); break;
    case ArgKind::Text: ok = v.isString(); break;
    case ArgKind::Session: ok = v.isObject() || v.isNull(); break;
    }
    if (!ok)
        badRequest(QStringLiteral("%1: %2. parametre %3 olmalı").arg(def.name).arg(i + 1).arg(kindName(k)));
}

} // namespace

QString httpErrorText(int status)
{
    switch (status) {
    case 400: return QStringLiteral("Geçersiz istek");
    case 401: return QStringLiteral("Oturum gerekli");
    case 403: return QStringLiteral("Bu işlem için yetkiniz yok");
    case 404: return QStringLiteral("Bulunamadı");
    case 405: return QStringLiteral("Bu adres bu istek yöntemiyle kullanılamaz");
    case 408: return QStringLiteral("İstek zamanında tamamlanmadı");
    case 411: return QStringLiteral("İstek gövdesinin uzunluğu bildirilmedi");
    case 413: return QStringLiteral("İstek gövdesi çok büyük");
    case 414: return QStringLiteral("İstek adresi çok uzun");
    case 415: return QStringLiteral("İstek gövdesinin türü desteklenmiyor");
    case 416: return QStringLiteral("İstenen aralık geçersiz");
    case 429: return QStringLiteral("Çok fazla istek; lütfen biraz sonra tekrar deneyin");
    case 431: return QStringLiteral("İstek başlıkları çok büyük");
    case 500: return QStringLiteral("Sunucu hatası");
    case 501: return QStringLiteral("Bu istek sunucuda desteklenmiyor");
    case 503: return QStringLiteral("Sunucu şu anda hizmet veremiyor; lütfen biraz sonra tekrar deneyin");
    }
    if (status >= 500)
        return QStringLiteral("Sunucu hatası (%1)").arg(status);
    return QStringLiteral("İstek yerine getirilemedi (%1)").arg(status);
}

QByteArray errorBody(const QString &text)
{
    QByteArray out("{\"error\":");
    appendJsonString(out, text);
    out.append('}');
    return out;
}

Answer dispatchCall(const Methods &methods, const Settings &settings, const QString &method, const QByteArray &body)
{
    try {
        const MethodDef *def = methods.find(method);
        if (!def)
            notFound(QStringLiteral("Bilinmeyen sunucu yöntemi: %1").arg(method));
        QJsonParseError pe{};
        const QJsonDocument doc = QJsonDocument::fromJson(body, &pe);
        if (pe.error != QJsonParseError::NoError || !doc.isObject())
            badRequest(QStringLiteral("İstek gövdesi geçerli bir JSON nesnesi değil"));
        const QJsonValue pv = doc.object().value(QStringLiteral("_parameters"));
        if (!pv.isArray() && !(pv.isUndefined() && def->args.empty()))
            badRequest(QStringLiteral("İstekte _parameters dizisi yok"));
        const QJsonArray params = pv.toArray();
        if (params.size() != int(def->args.size()))
            badRequest(QStringLiteral("%1: %2 parametre bekleniyordu, %3 geldi")
                           .arg(def->name).arg(def->args.size()).arg(params.size()));
        for (int i = 0; i < params.size(); ++i)
            checkArg(*def, i, params.at(i));

        Call call(params, settings);
        for (int i = 0; i < int(def->args.size()); ++i) {
            if (def->args[size_t(i)] != ArgKind::Session)
                continue;
            try {
                call.parsedRecord = fromJson<TSonucBilgisi>(params.at(i));
            } catch (const MarshalError &e) {
                badRequest(QStringLiteral("Oturum kaydı okunamadı: %1").arg(e.text()));
            }
            if (!call.parsedRecord)
                throw ApiError(401, QStringLiteral("Oturum kaydı gönderilmedi"));
            call.recordIndex = i;
            call.m_user = checkSession(*call.parsedRecord);
        }
        def->handler(call);
        QByteArray out("{\"result\":[");
        out.append(call.result());
        out.append("]}");
        return {200, out};
    } catch (const ApiError &e) {
        return {e.status(), errorBody(e.text())};
    } catch (const std::exception &e) {
        qWarning("call %s failed: %s", qPrintable(method), e.what());
        return {500, errorBody(QStringLiteral("Sunucu hatası: %1").arg(QString::fromUtf8(e.what())))};
    }
}

} // namespace kestro::server
