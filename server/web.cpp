/*
 * Serves the distributor's plain web pages beside the API methods: a product picture by stock
 * number, a request form that stores its submission in the outbox, a demonstration payment page,
 * the caller's address, and the setup program with its signature from a configured folder. Each
 * handler reads its inputs through q, and the HTML pages are built through html. No handler here
 * keeps state between requests; the setup routes capture the folder once, when the routes are
 * registered.
 */
#include "web.h"

#include "core.h"
#include "database.h"
#include "httpfrontroutes.h"
#include "outbox.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace kestro::server {

namespace {

const char *htmlType = "text/html; charset=utf-8";

// Gives an empty QString when the request lacks the parameter, so an absent value and an empty one
// look the same to callers.
QString q(const httplib::Request &req, const char *key)
{
    return req.has_param(key) ? QString::fromStdString(req.get_param_value(key)) : QString();
}

QString esc(const QString &s) { return s.toHtmlEscaped(); }

// Only the title is escaped here; the body goes into the page as given, so each caller escapes any
// request value it puts into it.
void html(httplib::Response &res, const QString &title, const QString &body, int status = 200)
{
    const QByteArray page = QStringLiteral("<!DOCTYPE html><html lang=\"tr\"><head><meta charset=\"utf-8\"><title>%1</title>"
                                           "<style>body{font-family:sans-serif;margin:2em}label{display:block;margin:.4em 0}"
                                           "input,textarea{width:28em}</style></head><body><h1>%1</h1>%2</body></html>")
                                .arg(esc(title), body)
                                .toUtf8();
    res.status = status;
    res.set_content(page.constData(), size_t(page.size()), htmlType);
}

// Each pair is a form field name and its label. The GET handler renders one input per pair, and
// the POST handler copies the same names into the stored JSON, so adding a pair adds both.
const char *const formFields[][2] = {
    {"firmaadi", "Firma Adı"}, {"yetkili", "Yetkili"}, {"adres1", "Adres 1"}, {"adres2", "Adres 2"}, {"ilce", "İlçe"},
    {"sehir", "Şehir"}, {"telefon", "Telefon"}, {"fax", "Faks"}, {"vd", "Vergi Dairesi"}, {"vn", "Vergi No"},
    {"kullaniciadi", "Kullanıcı Adı"}, {"mail", "E-posta"}, {"kargoambar", "Kargo / Ambar"}};

} // namespace

void registerWeb(WebRoutes &http, const Settings &settings)
{
    http.Get("/resimgoster.ashx", [](const httplib::Request &req, httplib::Response &res) {
        bool ok = false;
        // A missing or non-numeric id leaves ok false and skips the query, ending in the same 404
        // as an unknown stock number.
        const int id = q(req, "id").toInt(&ok);
        QSqlQuery row;
        try {
            if (ok)
                row = run(QStringLiteral("SELECT r.tip, r.veri FROM stoklar s JOIN resimler r ON r.resim_no = s.resim_no "
                                         "WHERE s.stokno = ?"), {id});
        } catch (const ApiError &) {
            // A database failure also answers 404, not an error page.
            ok = false;
        }
        if (!ok || !row.next()) {
            res.status = 404;
            res.set_content("Resim yok", "text/plain; charset=utf-8");
            return;
        }
        const QByteArray data = row.value(1).toByteArray();
        // The content type comes from the picture's stored type column, and the bytes are sent as
        // stored.
        res.set_content(data.constData(), size_t(data.size()), row.value(0).toString().toStdString());
    });

    http.Get("/formmailgonder.aspx", [](const httplib::Request &req, httplib::Response &res) {
        // The hidden fields echo carino, kullanici and id from the query string, escaped, so the
        // POST gets them back with the user's entries.
        QString body = QStringLiteral("<p>Bayi kullanıcı isteğinizi bu formla iletebilirsiniz.</p>"
                                      "<form method=\"post\" action=\"/formmailgonder.aspx\">"
                                      "<input type=\"hidden\" name=\"carino\" value=\"%1\">"
                                      "<input type=\"hidden\" name=\"kullanici\" value=\"%2\">"
                                      "<input type=\"hidden\" name=\"id\" value=\"%3\">")
                           .arg(esc(q(req, "carino")), esc(q(req, "kullanici")), esc(q(req, "id")));
        for (const auto &f : formFields)
            body += QStringLiteral("<label>%1 <input name=\"%2\"></label>").arg(QString::fromUtf8(f[1]), QLatin1String(f[0]));
        body += QStringLiteral("<label>Mesaj <textarea name=\"mesaj\" rows=\"4\"></textarea></label>"
                               "<button type=\"submit\">Gönder</button></form>");
        html(res, QStringLiteral("Kestro Yedek Parça B2B İstek Formu"), body);
    });
    http.Post("/formmailgonder.aspx", [](const httplib::Request &req, httplib::Response &res) {
        QJsonObject o;
        // These four keys and every form field are stored, with absent ones as empty strings.
        for (const char *key : {"carino", "kullanici", "id", "mesaj"})
            o.insert(QLatin1String(key), q(req, key));
        for (const auto &f : formFields)
            o.insert(QLatin1String(f[0]), q(req, f[0]));
        // Only the company name is required; a blank or whitespace-only name answers 400 and
        // stores nothing.
        if (q(req, "firmaadi").trimmed().isEmpty()) {
            html(res, QStringLiteral("İstek Formu"), QStringLiteral("<p>Lütfen firma adını yazınız.</p>"), 400);
            return;
        }
        try {
            // The record number that storeOutbox returns is shown to the sender as a receipt.
            const int no = storeOutbox(QStringLiteral("web-istek"), q(req, "id"), QStringLiteral("B2B Web İstek Formu"),
                                       q(req, "firmaadi"), QStringLiteral("b2b@kestro.local"),
                                       QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
            html(res, QStringLiteral("İstek Formu"),
                 QStringLiteral("<p>İsteğiniz alındı (kayıt no %1). Teşekkür ederiz.</p>").arg(no));
        } catch (const ApiError &e) {
            html(res, QStringLiteral("İstek Formu"), QStringLiteral("<p>%1</p>").arg(esc(e.text())), 500);
        }
    });
    http.Get("/moravikart.html", [](const httplib::Request &req, httplib::Response &res) {
        // Every value on this page is echoed from the query string, escaped; nothing is read from
        // the database.
        html(res, QStringLiteral("Sanal POS Ödeme"),
             QStringLiteral("<p><b>Bu bir tanıtım sayfasıdır; ödeme alınmaz.</b></p><table>"
                            "<tr><td>Cari No</td><td>%1</td></tr><tr><td>Şube</td><td>%2</td></tr>"
                            "<tr><td>Firma</td><td>%3</td></tr><tr><td>Bakiye</td><td>%4 TL</td></tr></table>")
                 .arg(esc(q(req, "carino")), esc(q(req, "sube")), esc(q(req, "firmasi")), esc(q(req, "bakiye"))));
    });
    http.Get("/ip", [](const httplib::Request &req, httplib::Response &res) {
        res.set_content(req.remote_addr, "text/plain; charset=utf-8");
    });
    const QString folder = settings.setupFolder;
    // The setup program and its detached signature, which the client checks before running it.
    const std::pair<const char *, const char *> files[] = {{R"(/exe/KestroSetup\.exe)", "KestroSetup.exe"},
                                                           {R"(/exe/KestroSetup\.exe\.sig)", "KestroSetup.exe.sig"}};
    for (const auto &[pattern, name] : files) {
        // The folder is captured by value, and name points at a string literal, so both outlive
        // registerWeb.
        http.Get(pattern, [folder, name](const httplib::Request &, httplib::Response &res) {
            QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
            // The empty-folder test comes first, so an unset folder answers 404 without opening a
            // file. Otherwise the whole file is read into memory and sent.
            if (folder.isEmpty() || !f.open(QIODevice::ReadOnly)) {
                res.status = 404;
                res.set_content("Kurulum dosyası yok", "text/plain; charset=utf-8");
                return;
            }
            const QByteArray data = f.readAll();
            res.set_content(data.constData(), size_t(data.size()), "application/octet-stream");
        });
    }
}

} // namespace kestro::server
