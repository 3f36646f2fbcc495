// Message dialogs, the connection check and the background helper.
#include "background.h"
#include "connection.h"
#include "connectioncheck.h"
#include "fakeserver.h"
#include "messages.h"
#include "scriptedseam.h"
#include "servercall.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpServer>
#include <QtTest>

#include <atomic>

using namespace kestro;

namespace {

int deadPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    // The probe frees the port on return. Later tests either get refusals there or start a
    // FakeServer on it.
    return probe.serverPort();
}

QPushButton *button(QMessageBox &box, const char *name)
{
    // Buttons are found by object name ("Yes", "OK", …), so the box builder must name each button
    // it adds.
    return box.findChild<QPushButton *>(QLatin1String(name));
}

// This is the exact text of the final failure message, counted among the messages the seam
// records.
const QString connectionFailed = QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");

} // namespace

class TestServiceUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setBaglantiDenemeAraligi(5); }

    void yesNoDialogWithDefaultNo()
    {
        MessageRequest r;
        r.text = QStringLiteral("Satırı silmek istiyor musunuz ");
        r.type = MsgType::Confirmation;
        r.caption = MesajBasligi(r.type);
        r.buttons = {MsgBtn::Yes, MsgBtn::No};
        r.defaultKind = MsgBtn::No;
        // The caller owns the box through unique_ptr, and it has no parent.
        std::unique_ptr<QMessageBox> box(MesajKutusuOlustur(r, nullptr));
        QCOMPARE(box->windowTitle(), QStringLiteral("Soru"));
        QPushButton *yes = button(*box, "Yes");
        QPushButton *no = button(*box, "No");
        QVERIFY(yes && no);
        QCOMPARE(yes->text(), QStringLiteral("Evet"));
        QCOMPARE(no->text(), QStringLiteral("Hayır"));
        QCOMPARE(box->defaultButton(), yes); // Enter answers Yes whatever the default kind
        QCOMPARE(box->escapeButton(), static_cast<QAbstractButton *>(no));
        QCOMPARE(no->nextInFocusChain(), static_cast<QWidget *>(yes)); // No first in the tab order

        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QTest::keyClick(box.get(), Qt::Key_Return);
        QCOMPARE(box->clickedButton(), static_cast<QAbstractButton *>(yes));
        // Each button carries a modalResult property holding its mr value, which callers read
        // after the click.
        QCOMPARE(yes->property("modalResult").toInt(), int(mrYes));
    }

    void escapeAnswersNo()
    {
        MessageRequest r;
        r.type = MsgType::Confirmation;
        r.buttons = {MsgBtn::Yes, MsgBtn::No};
        r.defaultKind = MsgBtn::Yes;
        std::unique_ptr<QMessageBox> box(MesajKutusuOlustur(r, nullptr));
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        // Escape presses the escape button, and it answers mrNo even though the default kind here
        // is Yes.
        QTest::keyClick(box.get(), Qt::Key_Escape);
        QCOMPARE(box->clickedButton()->property("modalResult").toInt(), int(mrNo));
    }

    void captionsAndButtonTexts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("caption");
        QTest::newRow("information") << int(MsgType::Information) << "Bilgi";
        QTest::newRow("error") << int(MsgType::Error) << "Hata";
        QTest::newRow("warning") << int(MsgType::Warning) << "Uyarı";
        QTest::newRow("confirmation") << int(MsgType::Confirmation) << "Soru";
    }

    void captionsAndButtonTexts()
    {
        QFETCH(int, type);
        QFETCH(QString, caption);
        MessageRequest r;
        r.type = MsgType(type);
        r.caption = MesajBasligi(r.type);
        r.buttons = {MsgBtn::OK, MsgBtn::Cancel, MsgBtn::Abort, MsgBtn::Retry, MsgBtn::Ignore, MsgBtn::Help};
        std::unique_ptr<QMessageBox> box(MesajKutusuOlustur(r, nullptr));
        QCOMPARE(box->windowTitle(), caption);
        QCOMPARE(button(*box, "OK")->text(), QStringLiteral("Tamam"));
        QCOMPARE(button(*box, "Cancel")->text(), QStringLiteral("Vazgeç"));
        QCOMPARE(button(*box, "Abort")->text(), QStringLiteral("İptal"));
        QCOMPARE(button(*box, "Retry")->text(), QStringLiteral("Tekrar"));
        QCOMPARE(button(*box, "Ignore")->text(), QStringLiteral("Atla"));
        QCOMPARE(button(*box, "Help")->text(), QStringLiteral("Yardım"));
        // Whatever the type, OK is the default and Cancel the escape button.
        QCOMPARE(box->defaultButton(), button(*box, "OK"));
        QCOMPARE(box->escapeButton(), static_cast<QAbstractButton *>(button(*box, "Cancel")));
    }

    void connectionNeverOpens_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("mode 0") << 0;
        QTest::newRow("mode 1") << 1;
    }

    void connectionNeverOpens()
    {
        QFETCH(int, mode);
        // While the seam lives, each message request is recorded in seam.shown and answered by
        // seam.answer when that is set.
        ScriptedSeam seam;
        ServerConnection c;
        c.HostName = QStringLiteral("127.0.0.1");
        c.Port = QString::number(deadPort());
        // Against a refused port, the check fails after 11 plain messages, the first containing
        // "bağlanılamadı". Only mode 1 adds the final failure message, with caption Hata and a
        // single OK button.
        QVERIFY(!BaglantiKontrol(c, mode));
        QCOMPARE(seam.plainCount(), 11);
        QVERIFY(seam.shown.first().text.contains(QStringLiteral("bağlanılamadı")));
        QCOMPARE(seam.count(connectionFailed), mode == 1 ? 1 : 0);
        if (mode == 1) {
            QCOMPARE(seam.shown.last().caption, QStringLiteral("Hata"));
            QCOMPARE(seam.shown.last().buttons, QList<MsgBtn>{MsgBtn::OK});
        }
        QVERIFY(!c.connected());
    }

    void connectionOpensOnThirdAttempt()
    {
        ScriptedSeam seam;
        const int port = deadPort();
        std::unique_ptr<FakeServer> server;
        // When the second plain message is answered, a server starts on the chosen port. The third
        // attempt then succeeds, so only two messages appear and no failure message.
        seam.answer = [&](const MessageRequest &) {
            if (seam.plainCount() == 2)
                server = std::make_unique<FakeServer>(port); // up before the third attempt
            return int(mrOk);
        };
        ServerConnection c;
        c.HostName = QStringLiteral("127.0.0.1");
        c.Port = QString::number(port);
        QVERIFY(BaglantiKontrol(c, 1));
        QCOMPARE(seam.plainCount(), 2);
        QCOMPARE(seam.count(connectionFailed), 0);
        QVERIFY(c.connected());
    }

    // A call right after another skips the open's own round trip; when the server
    // has gone meanwhile, the call opens as a cold one would, messages and all.
    void warmLinkOpensWithoutProofAndFallsBack()
    {
        ScriptedSeam seam;
        // Warm links left by earlier tests are dropped, so the first call here is a cold open.
        ServerConnection::dropThreadLinks();
        const int port = deadPort();
        auto server = std::make_unique<FakeServer>(port);
        ServerConnection c;
        c.HostName = QStringLiteral("127.0.0.1");
        c.Port = QString::number(port);
        int rows = 0;
        auto search = [&](TServerMethods1Client &p) { rows = p.KargoVer().rowCount(); };
        QVERIFY(SunucuCagir(c, 1, search));
        QVERIFY(SunucuCagir(c, 1, search));
        // SunucuCagir does not leave the connection open. The second call reused the warm link, so
        // one platform-name call serves two KargoVer calls.
        QVERIFY(!c.connected());
        QCOMPARE(server->platformNameCalls(), 1);
        QCOMPARE(server->callCount(QStringLiteral("KargoVer")), 2);
        QCOMPARE(rows, 3);

        server.reset();
        rows = 0;
        // With the server gone, the warm call falls back to a cold open. It shows the same 11
        // messages and one failure message, and the search never runs, so rows stays 0.
        QVERIFY(!SunucuCagir(c, 1, search));
        QCOMPARE(rows, 0);
        QCOMPARE(seam.plainCount(), 11);
        QCOMPARE(seam.count(connectionFailed), 1);
        QVERIFY(!c.connected());

        // Warm again, then gone, and back before the third attempt: the call is made once.
        server = std::make_unique<FakeServer>(port);
        QVERIFY(SunucuCagir(c, 1, search));
        server.reset();
        // Clearing the record makes plainCount count only the messages from here on.
        seam.shown.clear();
        seam.answer = [&](const MessageRequest &) {
            if (seam.plainCount() == 2)
                server = std::make_unique<FakeServer>(port);
            return int(mrOk);
        };
        rows = 0;
        QVERIFY(SunucuCagir(c, 1, search));
        QCOMPARE(rows, 3);
        QCOMPARE(seam.plainCount(), 2);
        QCOMPARE(seam.count(connectionFailed), 0);
        // These counts come from the server started during the retry. It saw one open and one
        // KargoVer call, so the failed warm attempt did not repeat the search.
        QCOMPARE(server->platformNameCalls(), 1);
        QCOMPARE(server->callCount(QStringLiteral("KargoVer")), 1);
    }

    void messagesFromWorkerShowOnUiThread()
    {
        ScriptedSeam seam;
        QThread *shownOn = nullptr;
        seam.answer = [&](const MessageRequest &) {
            shownOn = QThread::currentThread();
            return int(mrOk);
        };
        bool done = false;
        // HataVer is called on the worker thread. QTRY_VERIFY keeps the event loop running until
        // the continuation sets done.
        ArkaPlanda([] { HataVer(QStringLiteral("x")); })->Await([&] { done = true; });
        QTRY_VERIFY(done);
        QCOMPARE(shownOn, qApp->thread());
    }

    void continuationRunsOnUiThreadAfterWork()
    {
        std::atomic<bool> workDone{false};
        QThread *workThread = nullptr;
        QThread *contThread = nullptr;
        bool sawWorkDone = false;
        ArkaPlanda([&] {
            workThread = QThread::currentThread();
            QThread::msleep(50);
            workDone = true;
        })->Await([&] {
            contThread = QThread::currentThread();
            sawWorkDone = workDone;
        });
        QVERIFY(contThread == nullptr); // Await returns at once
        // QTRY processes events, so the queued continuation can run on the UI thread.
        QTRY_VERIFY(contThread != nullptr);
        QVERIFY(workThread != qApp->thread());
        QCOMPARE(contThread, qApp->thread());
        // The continuation saw the flag set at the end of the work, so it ran only after the work
        // returned.
        QVERIFY(sawWorkDone);
    }

    void tabLoaderRunsOneLoadAtATime()
    {
        ScriptedSeam seam;
        std::atomic<int> running{0};
        std::atomic<int> maxRunning{0};
        int loads = 0, begins = 0, ends = 0;
        // The work callback returns false here and sleeps 30 ms so that the later start() calls
        // land while it runs.
        TabLoader loader({[&] { ++begins; },
                          [&] {
                              maxRunning = std::max(maxRunning.load(), ++running);
                              QThread::msleep(30);
                              --running;
                              return false;
                          },
                          [&](bool) { ++ends; ++loads; }, true});
        loader.start();
        loader.start(); // while the first runs: remembered, not started alongside
        loader.start();
        // Three starts give two loads: the two starts made while the first load ran collapse into
        // one pending reload.
        QTRY_COMPARE(loads, 2);
        // Waiting longer shows that no third load follows.
        QTest::qWait(60);
        QCOMPARE(loads, 2);
        QCOMPARE(begins, 2);
        // A peak of one shows that the loads never overlapped.
        QCOMPARE(maxRunning.load(), 1);
        QVERIFY(seam.shown.isEmpty()); // a good load says nothing
    }

    void tabLoaderGoneWhileLoadingWaitsForTheWork()
    {
        std::atomic<bool> finished{false};
        bool ended = false;
        {
            TabLoader loader({{}, [&] {
                                  QThread::msleep(80);
                                  finished = true;
                                  return false;
                              },
                              [&](bool) { ended = true; }, false});
            loader.start();
        } // destroyed while its work runs
        // The flag is already set when the scope ends, so the destructor waited for the work to
        // return.
        QVERIFY(finished);
        QTest::qWait(20);
        QVERIFY(!ended); // no continuation for a loader that is gone
    }

    void tabLoaderGoneWhileItsWorkShowsAMessage()
    {
        // The work waits for the UI thread to show a message while the loader is destroyed.
        ScriptedSeam seam;
        std::atomic<bool> finished{false};
        {
            // The work asks for a message while the UI thread is busy destroying the loader. The
            // work still finishes, and the message is recorded once, so destruction does not block
            // it.
            TabLoader loader({{}, [&] {
                                  QThread::msleep(30);
                                  DuzMesajGoster(QStringLiteral("deneme"));
                                  finished = true;
                                  return false;
                              },
                              {}, false});
            loader.start();
        }
        QVERIFY(finished);
        QCOMPARE(seam.count(QStringLiteral("deneme")), 1);
    }

    void tabLoaderFailureShowsMessageOnceAfterEnd()
    {
        ScriptedSeam seam;
        bool endedBeforeMessage = false;
        bool ended = false;
        seam.answer = [&](const MessageRequest &) {
            endedBeforeMessage = ended;
            return int(mrOk);
        };
        bool failedSeen = false;
        // The work throws, so the end callback receives true and the failure message is shown
        // once.
        TabLoader loader({{}, [] () -> bool { throw std::runtime_error("server error"); },
                          [&](bool failed) { ended = true; failedSeen = failed; }, true});
        QSignalSpy spy(&loader, &TabLoader::finished);
        loader.start();
        // finished is emitted exactly once for the failed load.
        QTRY_COMPARE(spy.count(), 1);
        QVERIFY(failedSeen);
        QCOMPARE(seam.count(connectionFailed), 1);
        // The end callback had already run when the message was shown.
        QVERIFY(endedBeforeMessage);
    }
};

QTEST_MAIN(TestServiceUi)
#include "tst_serviceui.moc"
