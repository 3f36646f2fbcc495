// The receipt download against answers the real server never gives: exact
// block sizes, a length that does not match, an error. Only a complete
// stream is written and opened, and no failure shows a message.
#include "connection.h"
#include "connectioncheck.h"
#include "kayitlimasaustu.h"
#include "makbuz.h"
#include "scriptedseam.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <httplib.h>

#include <atomic>
#include <thread>

using namespace kestro;

namespace {

// Answers SAnalPosPdfVer with `bytes` and an announced size of `announced`, or an error.
class MakbuzSunucusu
{
public:
    // The test thread sets these before each download and the server thread reads them inside the
    // POST handler, so they are atomics rather than plain fields.
    std::atomic<int> bytes{0};
    std::atomic<qint64> announced{0};
    std::atomic<bool> error{false};

    MakbuzSunucusu()
    {
        // Answers the platform-name request with a fixed result; only the POST answer below
        // changes from row to row.
        m_server.Get("/datasnap/rest/DSAdmin/GetPlatformName", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(R"({"result":["Test"]})", "application/json");
        });
        // Every POST under TServerMethods1 gets the same answer, whatever method name the client
        // calls. With error set, it sends status 500 and an error body instead of any bytes.
        m_server.Post(R"(/datasnap/rest/TServerMethods1/.*)", [this](const httplib::Request &, httplib::Response &res) {
            if (error) {
                res.status = 500;
                res.set_content(R"({"error":"Makbuz bulunamadı"})", "application/json");
                return;
            }
            // The body is {"result":[announced,[b0,b1,...]]}. For example, bytes 3 with announced
            // 5 gives {"result":[5,[0,7,14]]}, so the announced size and the real count can be set
            // apart.
            std::string body = "{\"result\":[" + std::to_string(announced.load()) + ",[";
            for (int i = 0; i < bytes; ++i)
                body += (i ? "," : "") + std::to_string((i * 7) % 256);
            body += "]]}";
            res.set_content(body, "application/json");
        });
        // The port is bound before the listening thread starts, so port() is known when the
        // constructor returns. The loop below waits for is_running so that the first request
        // cannot arrive before the server accepts.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~MakbuzSunucusu()
    {
        // stop must come before join, because listen_after_bind only returns once the server is
        // stopped.
        m_server.stop();
        m_thread.join();
    }
    int port() const { return m_port; }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
};

// Rebuilds the same pattern the server sends, where byte i is (i * 7) % 256; for example, i = 37
// gives 259 % 256 = 3.
QByteArray beklenen(int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b.append(char((i * 7) % 256));
    return b;
}

} // namespace

class TestMakbuz : public QObject
{
    Q_OBJECT

    MakbuzSunucusu server;
    ServerConnection con;

private slots:
    void initTestCase()
    {
        setBaglantiDenemeAraligi(5);
        con.HostName = QStringLiteral("127.0.0.1");
        con.Port = QString::number(server.port());
    }

    void writtenOnlyWhenComplete_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("written");
        // The first three rows hold sizes on either side of 1024 that are complete. The next three
        // announce a size that differs from what arrives, and the last two send nothing usable;
        // none of those five may leave a file.
        QTest::newRow("1023 bytes, one short read") << 1023 << qint64(1023) << false << true;
        QTest::newRow("1024 bytes, a full block then an empty read") << 1024 << qint64(1024) << false << true;
        QTest::newRow("1025 bytes") << 1025 << qint64(1025) << false << true;
        QTest::newRow("fewer bytes than announced") << 3000 << qint64(4096) << false << false;
        QTest::newRow("more bytes than announced") << 1024 << qint64(1023) << false << false;
        QTest::newRow("announced size 0") << 500 << qint64(0) << false << false;
        QTest::newRow("empty stream") << 0 << qint64(0) << false << false;
        QTest::newRow("server error") << 100 << qint64(100) << true << false;
    }

    void writtenOnlyWhenComplete()
    {
        QFETCH(int, bytes);
        QFETCH(qint64, announced);
        QFETCH(bool, error);
        QFETCH(bool, written);
        ScriptedSeam seam;
        KayitliMasaustu desktop;
        const QString path = MakbuzDosyaYolu(7);
        QVERIFY(path.endsWith(QLatin1String("/sanalposodeme7.pdf")));
        // An older receipt is removed first, so a failed download never leaves it to be opened.
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("eski makbuz");
        }
        server.bytes = bytes;
        server.announced = announced;
        server.error = error;

        // MakbuzIndir returns the path it opened, or an empty string when nothing was written.
        const QString opened = MakbuzIndir(con, 7);

        QCOMPARE(QFile::exists(path), written);
        // No row shows a message, not even the server error.
        QCOMPARE(seam.shown.size(), 0);
        QVERIFY(!con.connected());
        if (written) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), beklenen(bytes));
            QCOMPARE(opened, path);
            QCOMPARE(desktop.files, QStringList{path});
        } else {
            QVERIFY(opened.isEmpty());
            QVERIFY(desktop.files.isEmpty());
        }
    }

    void noViewerSaysWhereTheReceiptIs()
    {
        ScriptedSeam seam;
        KayitliMasaustu desktop;
        // The desktop now reports that it could not open the file. The download is still kept, and
        // a single Information message gives its path with native separators.
        desktop.answer = false;
        server.bytes = 2000;
        server.announced = 2000;
        server.error = false;
        const QString path = MakbuzIndir(con, 9);
        QCOMPARE(path, MakbuzDosyaYolu(9));
        QVERIFY(QFile::exists(path));
        QCOMPARE(seam.shown.size(), 1);
        QVERIFY(seam.shown.first().text.contains(QDir::toNativeSeparators(path)));
        QCOMPARE(seam.shown.first().type, MsgType::Information);
    }

    void deadServerReportsAndWritesNothing()
    {
        ScriptedSeam seam;
        KayitliMasaustu desktop;
        // A separate connection to port 1 leaves the shared con untouched for the other tests.
        ServerConnection dead;
        dead.HostName = QStringLiteral("127.0.0.1");
        dead.Port = QStringLiteral("1"); // nothing listens there
        QVERIFY(MakbuzIndir(dead, 8).isEmpty());
        QVERIFY(!QFile::exists(MakbuzDosyaYolu(8)));
        QVERIFY(desktop.files.isEmpty());
        QCOMPARE(seam.count(QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!")), 1);
    }
};

QTEST_MAIN(TestMakbuz)
#include "tst_makbuz.moc"
