// What the server says when it refuses: Turkish texts as written (never UTF-8
// read as Latin-1), and a text that fits each HTTP status the front answers itself.
#include "connection.h"
#include "testserver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QtTest>

using namespace kestro;

class TestErrorTexts : public QObject
{
    Q_OBJECT

    test::TestServer server;
    QByteArray token; // a signed-in dealer's: the checks of the arguments come after the session's

    // One raw request; answers the status and the "error" text of the body.
    QPair<int, QString> send(const QByteArray &request)
    {
        // A new socket for each request, closed when it leaves scope.
        QTcpSocket s;
        s.connectToHost(server.host(), quint16(server.port()));
        // Status -1, carrying the socket's error text, makes the comparison fail with the reason.
        if (!s.waitForConnected(5000))
            return {-1, s.errorString()};
        s.write(request);
        QByteArray answer;
        // Reads until the header and a body of Content-Length bytes have arrived, or until 5
        // seconds pass without data.
        while (s.waitForReadyRead(5000)) {
            answer += s.readAll();
            const qsizetype head = answer.indexOf("\r\n\r\n");
            if (head < 0)
                continue;
            const qsizetype lenAt = answer.toLower().indexOf("content-length:");
            // With no Content-Length in the header (a match past the head belongs to the body),
            // the first data after the header is taken as the whole answer.
            if (lenAt < 0 || lenAt > head)
                break;
            // 15 is the length of "content-length:". Offsets found in the lowered copy also apply
            // to answer, because toLower keeps the length byte for byte.
            const int len = answer.mid(lenAt + 15, answer.indexOf("\r\n", lenAt) - lenAt - 15).trimmed().toInt();
            if (answer.size() >= head + 4 + len)
                break;
        }
        // In "HTTP/1.1 404 ..." the three status digits start at byte 9.
        const int status = answer.mid(9, 3).toInt();
        const QByteArray body = answer.mid(answer.indexOf("\r\n\r\n") + 4);
        // A body that is not a JSON object gives an empty text.
        return {status, QJsonDocument::fromJson(body).object().value(QStringLiteral("error")).toString()};
    }

    QByteArray post(const char *method, const QByteArray &body) const
    {
        // The method name sits between encoded quotes (%22) in the path, and the dealer's token
        // goes in the Authorization header.
        return QByteArray("POST /datasnap/rest/TServerMethods1/%22") + method
            + "%22 HTTP/1.1\r\nHost: test\r\nAuthorization: Bearer " + token
            + "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        ServerConnection c;
        server.registerAndSignIn(c, QStringLiteral("ERR-PC"), QStringLiteral("BAYI"));
        token = c.session->token();
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("text for an integer")
            << post("EnVer", "{\"_parameters\":[\"1\"]}") << 400 << QStringLiteral("EnVer: 1. parametre tamsayı olmalı");
        QTest::newRow("record field of the wrong kind")
            << post("SepetSayisi",
                    "{\"_parameters\":[{\"type\":\"baglantiu.TSonucBilgisi\",\"id\":1,\"fields\":{\"FVersion\":\"x\"}}]}")
            << 400 << QStringLiteral("Oturum kaydı okunamadı: Kayıt alanı FVersion için tamsayı bekleniyordu");
        QTest::newRow("unknown address")
            << QByteArray("GET /yok HTTP/1.1\r\nHost: test\r\n\r\n") << 404 << QStringLiteral("Bulunamadı");
        QTest::newRow("no session")
            << QByteArray("POST /datasnap/rest/TServerMethods1/%22SepetVer2%22 HTTP/1.1\r\nHost: test\r\n"
                          "Content-Length: 17\r\n\r\n{\"_parameters\":[1]}")
            << 401 << QStringLiteral("Bu işlem için oturum açılmalı");
    }
    void refusals()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QFETCH(QString, text);
        const auto [gotStatus, gotText] = send(request);
        QCOMPARE(gotStatus, status);
        QCOMPARE(gotText, text);
    }
};

QTEST_MAIN(TestErrorTexts)
#include "tst_errortexts.moc"
