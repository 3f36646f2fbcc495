/*
 * Tests the web-picture code: ResimCoz chooses a decoder by content type, JpegCoz and
 * ResimCozIcerikten decode raw bytes, TAsyncResim fetches an address and reports through Geldi,
 * TGifResim loads and animates, and TResim lays out a picture. One PictureServer, made in
 * initTestCase, serves fixed bodies with cpp-httplib on its own thread, counts hits per path and
 * has a slow answer that records when the client drops it. Test pictures are made in memory with
 * libjpeg or QImage, some patched byte by byte to declare bad sizes. Asynchronous results are
 * awaited with QTRY macros, which spin the event loop.
 */
#include "resim.h"

#include <QBuffer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <httplib.h>
#include <jpeglib.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

using namespace kestro;

namespace {

// A w x h JPEG of one colour, written with libjpeg.
QByteArray makeJpeg(int w, int h, QColor c)
{
    // jpeg_mem_dest makes libjpeg write into a buffer it allocates; size is final only after
    // jpeg_finish_compress, and the buffer is freed with free() once copied.
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char *mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // High quality keeps the decoded colour near the given one, for closeTo().
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // One RGB row is reused for every scanline, since every row has the same colour.
    std::vector<unsigned char> row(size_t(w) * 3);
    for (int x = 0; x < w; ++x) {
        row[size_t(x) * 3] = uchar(c.red());
        row[size_t(x) * 3 + 1] = uchar(c.green());
        row[size_t(x) * 3 + 2] = uchar(c.blue());
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray out(reinterpret_cast<const char *>(mem), qsizetype(size));
    std::free(mem);
    return out;
}

// The format string selects Qt's image writer; if saving fails the result is empty.
QByteArray encode(const QImage &img, const char *format)
{
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, format);
    return out;
}

QImage solid(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Two 1x1 frames, black then white, looping.
QByteArray animatedGif()
{
    const unsigned char bytes[] = {
        'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff,
        0x21, 0xff, 0x0b, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0,
        0x21, 0xf9, 4, 0, 2, 0, 0, 0, 0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0,
        0x21, 0xf9, 4, 0, 2, 0, 0, 0, 0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4c, 0x01, 0,
        0x3b};
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

bool closeTo(QColor a, QColor b)
{
    // The tolerance absorbs JPEG rounding: 200 against 207 passes, 200 against 208 fails.
    return qAbs(a.red() - b.red()) < 8 && qAbs(a.green() - b.green()) < 8 && qAbs(a.blue() - b.blue()) < 8;
}

// Loopback picture server: fixed answers, hit counts, and a slow answer that
// notices when the client goes away.
class PictureServer
{
public:
    PictureServer()
    {
        // Small writes, such as the slow answer's one-byte chunks, go out at once rather than
        // being held back.
        srv.set_tcp_nodelay(true);
        add("/jpeg", "image/jpeg", makeJpeg(40, 30, QColor(200, 30, 30)));
        // The capitalised type tests that type matching ignores case; fetchesAndDecodes expects it
        // to succeed.
        add("/JPEG", "image/JPEG", makeJpeg(20, 10, QColor(30, 30, 200)));
        add("/png", "image/png", encode(solid(12, 8, QColor(20, 180, 40)), "PNG"));
        add("/bmp", "image/bmp", encode(solid(6, 6, QColor(20, 20, 20)), "BMP"));
        // Valid PNG bodies under types the tests expect to be refused.
        add("/pnggif", "image/gif", encode(solid(12, 8, Qt::yellow), "PNG"));
        add("/pngparam", "image/png; charset=binary", encode(solid(12, 8, Qt::yellow), "PNG"));
        // An answer declared as image/jpeg, with a 30-byte body that is no picture.
        add("/bad", "image/jpeg", QByteArray("\xff\xd8\xff\xe0 this is no picture at all", 30));
        add("/html", "text/html", QByteArray("<html></html>"));
        add("/empty", "image/png", QByteArray());
        srv.Get("/missing", [this](const httplib::Request &, httplib::Response &res) {
            count("/missing");
            // The image content type leaves only the 404 status to make this fail.
            res.status = 404;
            res.set_content("yok", "image/png");
        });
        srv.Get("/slow", [this](const httplib::Request &, httplib::Response &res) {
            count("/slow");
            slowStarted = true;
            // The provider writes one byte every 20 ms, 1000 times, about 20 s in all; a failed
            // write means the client is gone, which sets slowAborted and ends the answer.
            res.set_chunked_content_provider("image/png", [this](size_t, httplib::DataSink &sink) {
                for (int i = 0; i < 1000; ++i) { // gives up after about 20 s
                    if (!sink.write("x", 1)) {
                        slowAborted = true;
                        return false;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                sink.done();
                return true;
            });
        });
        // The port is bound before listening starts, so url() works as soon as the constructor
        // returns; the listening loop runs on its own thread.
        port = srv.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { srv.listen_after_bind(); });
    }
    ~PictureServer()
    {
        // stop() ends listen_after_bind(), so the join returns.
        srv.stop();
        thread.join();
    }
    QString url(const char *path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(path)); }
    int hits(const std::string &path)
    {
        std::lock_guard<std::mutex> l(mu);
        // operator[] adds a zero for a path never hit, so such a path reads 0.
        return counts[path];
    }
    // Atomic because the server thread writes them and the test thread polls them.
    std::atomic<bool> slowStarted{false}, slowAborted{false};

private:
    void count(const std::string &p)
    {
        std::lock_guard<std::mutex> l(mu);
        ++counts[p];
    }
    void add(const std::string &path, const std::string &type, const QByteArray &body)
    {
        // Path, type and body are captured by value, so each handler keeps its own copy after
        // add() returns.
        srv.Get(path, [this, path, type, body](const httplib::Request &, httplib::Response &res) {
            count(path);
            res.set_content(body.toStdString(), type);
        });
    }
    httplib::Server srv;
    std::thread thread;
    std::mutex mu;
    std::map<std::string, int> counts;
    int port = 0;
};

} // namespace

class TstWebImage : public QObject
{
    Q_OBJECT
private slots:
    // One server serves all tests, so hit counts and the slow flags carry over between them.
    void initTestCase() { server = new PictureServer; }
    void cleanupTestCase() { delete server; }
    void contentTypeRule_data();
    void contentTypeRule();
    void corruptJpegNeverCrashes_data();
    void corruptJpegNeverCrashes();
    void oversizedPicturesRefused_data();
    void oversizedPicturesRefused();
    void fetchesAndDecodes_data();
    void fetchesAndDecodes();
    void failuresKeepThePicture_data();
    void failuresKeepThePicture();
    void sameUrlTwiceFetchesOnce();
    void newerUrlWins();
    void destroyAbortsRunningTransfer();
    void gifAnimation();
    void pictureLayout();

private:
    PictureServer *server = nullptr;
};

void TstWebImage::contentTypeRule_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QSize>("size"); // invalid: nothing decoded
    const QByteArray png = encode(solid(5, 4, Qt::red), "PNG");
    const QByteArray jpg = makeJpeg(7, 3, Qt::blue);
    const QByteArray bmp = encode(solid(2, 9, Qt::green), "BMP");
    // Only the exact image types png, jpeg, jpg and bmp decode, in any case; a body in another
    // format than announced, a type with parameters, text, or no type all give a null image.
    QTest::newRow("png") << QByteArray("image/png") << png << QSize(5, 4);
    QTest::newRow("png as gif") << QByteArray("image/gif") << png << QSize();
    QTest::newRow("jpeg") << QByteArray("image/jpeg") << jpg << QSize(7, 3);
    QTest::newRow("jpg") << QByteArray("image/jpg") << jpg << QSize(7, 3);
    QTest::newRow("JPEG capitals") << QByteArray("image/JPEG") << jpg << QSize(7, 3);
    QTest::newRow("bmp") << QByteArray("image/bmp") << bmp << QSize(2, 9);
    QTest::newRow("parameters") << QByteArray("image/png; charset=binary") << png << QSize();
    QTest::newRow("jpeg body as png") << QByteArray("image/png") << jpg << QSize();
    QTest::newRow("text") << QByteArray("text/html") << png << QSize();
    QTest::newRow("none") << QByteArray() << png << QSize();
}

void TstWebImage::contentTypeRule()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, body);
    QFETCH(QSize, size);
    const QImage img = ResimCoz(type, body);
    // A null image is mapped to an invalid QSize, so one column covers both success and failure.
    QCOMPARE(img.isNull() ? QSize() : img.size(), size);
}

void TstWebImage::corruptJpegNeverCrashes_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray good = makeJpeg(64, 64, Qt::red);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("marker only") << QByteArray("\xff\xd8", 2);
    QTest::newRow("garbage") << QByteArray(500, '\x5a');
    QTest::newRow("header cut") << good.left(40);
    QByteArray badSof = good;
    // In the SOF0 segment the marker, two length bytes and one precision byte come first, so
    // offsets 5-6 are the height and 7-8 the width.
    const qsizetype sof = badSof.indexOf(QByteArray("\xff\xc0", 2));
    badSof[sof + 5] = 0; // height 0
    badSof[sof + 6] = 0;
    QTest::newRow("zero height") << badSof;
    QByteArray badHuff = good;
    // Bytes 4 to 39 after the first Huffman table marker, past the marker and its length, are
    // overwritten with 0xff.
    const qsizetype dht = badHuff.indexOf(QByteArray("\xff\xc4", 2));
    for (int i = 4; i < 40; ++i)
        badHuff[dht + i] = '\xff';
    QTest::newRow("broken tables") << badHuff;
}

void TstWebImage::corruptJpegNeverCrashes()
{
    QFETCH(QByteArray, data);
    // Every broken input must give a null image rather than crash.
    QVERIFY(JpegCoz(data).isNull());
    // A good picture still decodes afterwards: no state left behind.
    const QImage ok = JpegCoz(makeJpeg(16, 8, QColor(10, 200, 10)));
    QCOMPARE(ok.size(), QSize(16, 8));
    QVERIFY(closeTo(ok.pixelColor(8, 4), QColor(10, 200, 10)));
}

// A few hundred bytes can declare gigapixels: refused from the header, before
// the decoder allocates the picture (a 20000 x 20000 JPEG used to take 1.5 GB).
void TstWebImage::oversizedPicturesRefused_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QSize>("size"); // invalid: refused
    // Writes a height and width, big-endian, into the SOF0 segment: 20000 is 0x4E20, so the bytes
    // are 0x4E and 0x20.
    auto declare = [](QByteArray jpg, int w, int h) {
        const qsizetype sof = jpg.indexOf(QByteArray("\xff\xc0", 2));
        jpg[sof + 5] = char(h >> 8);
        jpg[sof + 6] = char(h & 0xff);
        jpg[sof + 7] = char(w >> 8);
        jpg[sof + 8] = char(w & 0xff);
        return jpg;
    };
    const QByteArray small = makeJpeg(8, 8, Qt::red);
    QTest::newRow("20000 x 20000 JPEG") << declare(small, 20000, 20000) << QSize();
    // Only 480000 pixels in all, so the limit covers the length of one side too.
    QTest::newRow("one side too long") << declare(small, 60000, 8) << QSize();
    QTest::newRow("ordinary JPEG") << makeJpeg(605, 405, Qt::blue) << QSize(605, 405);
    // PNG width and height are 4-byte big-endian fields; 0x00004E20, i.e. 20000, goes into both.
    QByteArray png = encode(solid(8, 8, Qt::red), "PNG");
    // IHDR width and height follow the 8-byte signature, length and type.
    png[16] = 0; png[17] = 0; png[18] = char(0x4e); png[19] = char(0x20);
    png[20] = 0; png[21] = 0; png[22] = char(0x4e); png[23] = char(0x20);
    QTest::newRow("20000 x 20000 PNG") << png << QSize();
}

void TstWebImage::oversizedPicturesRefused()
{
    QFETCH(QByteArray, data);
    QFETCH(QSize, size);
    // The same data goes through ResimCozIcerikten, through JpegCoz for JPEG data only, and
    // through TGifResim::LoadFromData, which must succeed exactly when a size is expected.
    const QImage byContent = ResimCozIcerikten(data);
    QCOMPARE(byContent.isNull() ? QSize() : byContent.size(), size);
    if (data.startsWith("\xff\xd8")) {
        const QImage jpeg = JpegCoz(data);
        QCOMPARE(jpeg.isNull() ? QSize() : jpeg.size(), size);
    }
    TGifResim banner;
    QCOMPARE(banner.LoadFromData(data), size.isValid());
}

void TstWebImage::fetchesAndDecodes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("jpeg") << "/jpeg" << QSize(40, 30) << QColor(200, 30, 30);
    QTest::newRow("JPEG capitals") << "/JPEG" << QSize(20, 10) << QColor(30, 30, 200);
    QTest::newRow("png") << "/png" << QSize(12, 8) << QColor(20, 180, 40);
    QTest::newRow("bmp") << "/bmp" << QSize(6, 6) << QColor(20, 20, 20);
}

void TstWebImage::fetchesAndDecodes()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFETCH(QColor, colour);
    TAsyncResim r;
    // A new control starts with stretch, proportional, centre and transparency all on.
    QVERIFY(r.Stretch() && r.Proportional() && r.Center() && r.Transparent());
    QSignalSpy done(&r, &TAsyncResim::Geldi);
    QSignalSpy changed(&r, &TResim::Changed);
    r.setUrl(server->url(path.toLatin1()));
    QTRY_COMPARE(done.count(), 1);
    // The second argument of Geldi tells whether the picture arrived.
    QCOMPARE(done.first().at(1).toBool(), true);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(r.Picture().size(), size);
    QVERIFY(closeTo(r.Picture().toImage().pixelColor(size.width() / 2, size.height() / 2), colour));
}

void TstWebImage::failuresKeepThePicture_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("png announced as gif") << "/pnggif";
    QTest::newRow("type with parameters") << "/pngparam";
    QTest::newRow("undecodable") << "/bad";
    QTest::newRow("wrong type") << "/html";
    QTest::newRow("empty body") << "/empty";
    QTest::newRow("404") << "/missing";
}

void TstWebImage::failuresKeepThePicture()
{
    QFETCH(QString, path);
    TAsyncResim r;
    QSignalSpy done(&r, &TAsyncResim::Geldi);
    // A good picture is loaded first, so a later failure can be shown to keep it.
    r.setUrl(server->url("/png"));
    QTRY_COMPARE(done.count(), 1);
    const QImage before = r.Picture().toImage();
    // Made after the first load, this spy counts only changes caused by the failing fetch.
    QSignalSpy changed(&r, &TResim::Changed);
    r.setUrl(server->url(path.toLatin1()));
    QTRY_COMPARE(done.count(), 2);
    QCOMPARE(done.last().at(1).toBool(), false);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(r.Picture().toImage(), before);
}

void TstWebImage::sameUrlTwiceFetchesOnce()
{
    TAsyncResim r;
    QSignalSpy done(&r, &TAsyncResim::Geldi);
    r.setUrl(QString()); // empty: nothing starts
    const int before = server->hits("/jpeg");
    r.setUrl(server->url("/jpeg"));
    // The same address set twice in a row, then once more after it arrived, must give one request;
    // the final /png fetch proves the earlier calls are through.
    r.setUrl(server->url("/jpeg"));
    QTRY_COMPARE(done.count(), 1);
    r.setUrl(server->url("/jpeg"));
    r.setUrl(server->url("/png")); // a later fetch, to know the earlier ones are through
    QTRY_COMPARE(done.count(), 2);
    // A difference, because the hit count is shared with the other tests.
    QCOMPARE(server->hits("/jpeg") - before, 1);
    QCOMPARE(r.Picture().size(), QSize(12, 8));
}

void TstWebImage::newerUrlWins()
{
    // The slow answer is still coming when the next address is set: it is
    // abandoned and the newer picture stays.
    server->slowAborted = false;
    // Both flags are reset because the shared server keeps them from earlier tests.
    server->slowStarted = false;
    TAsyncResim r;
    QSignalSpy done(&r, &TAsyncResim::Geldi);
    r.setUrl(server->url("/slow"));
    QTRY_VERIFY(server->slowStarted);
    r.setUrl(server->url("/jpeg"));
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(r.Picture().size(), QSize(40, 30));
    // The abandoned fetch must never report, so Geldi still counts one.
    QTRY_VERIFY(server->slowAborted);
    QCOMPARE(done.count(), 1);
}

void TstWebImage::destroyAbortsRunningTransfer()
{
    server->slowAborted = false;
    server->slowStarted = false;
    auto *r = new TAsyncResim;
    // The QPointer proves that the control is really deleted.
    QPointer<TAsyncResim> guard(r);
    r->setUrl(server->url("/slow"));
    QTRY_VERIFY(server->slowStarted);
    delete r;
    QVERIFY(!guard);
    // Up to 10 s for the server's next write, due every 20 ms, to fail after the client has gone.
    QTRY_VERIFY_WITH_TIMEOUT(server->slowAborted, 10000);
    QCoreApplication::processEvents(); // a queued completion, if any, must find no control
}

void TstWebImage::gifAnimation()
{
    TGifResim g;
    g.resize(20, 20);
    QVERIFY(g.LoadFromData(encode(solid(4, 4, Qt::red), "BMP")));
    QVERIFY(!g.isGif());
    g.setAnimate(true); // a bitmap only records the flag
    QVERIFY(g.Animate());
    QVERIFY(!g.isAnimating());
    QVERIFY(!g.Transparent());

    QVERIFY(g.LoadFromData(animatedGif()));
    QVERIFY(g.isGif());
    QCOMPARE(g.Picture().size(), QSize(1, 1));
    // Animate was already true, so setting it to true again changes nothing; only a change from
    // false to true starts the animation.
    QVERIFY(!g.isAnimating()); // the value did not change
    g.setAnimate(true);
    QVERIFY(!g.isAnimating());
    g.setAnimate(false);
    g.setAnimate(true);
    QVERIFY(g.isAnimating());
    QVERIFY(g.Transparent());
    // The frames follow each other: black, then white.
    QTRY_COMPARE(g.Picture().toImage().pixelColor(0, 0), QColor(Qt::white));
    QTRY_COMPARE(g.Picture().toImage().pixelColor(0, 0), QColor(Qt::black));

    g.show();
    // GizleDurdur hides the control and clears Animate; GosterAnim shows it and animates again.
    g.GizleDurdur();
    QVERIFY(g.isHidden());
    QVERIFY(!g.Animate());
    QVERIFY(!g.isAnimating());
    g.GosterAnim();
    QVERIFY(!g.isHidden());
    QVERIFY(g.isAnimating());
    QVERIFY(!g.LoadFromData(QByteArray("no picture")));
    QVERIFY(g.isGif()); // a failed load keeps the GIF
}

void TstWebImage::pictureLayout()
{
    TResim r;
    r.resize(100, 50);
    r.setPicture(QPixmap::fromImage(solid(20, 10, Qt::red)));
    // The 100x50 control with a 20x10 picture: top left, then centred at ((100-20)/2, (50-10)/2) =
    // (40, 20), then stretched to the whole control.
    QCOMPARE(r.destRect(), QRect(0, 0, 20, 10));
    r.setCenter(true);
    QCOMPARE(r.destRect(), QRect(40, 20, 20, 10));
    r.setStretch(true);
    QCOMPARE(r.destRect(), QRect(0, 0, 100, 50));
    r.setPicture(QPixmap::fromImage(solid(20, 20, Qt::red)));
    r.setProportional(true);
    // A 20x20 picture, stretched proportionally, is scaled to the height 50 and centred at x =
    // (100-50)/2 = 25.
    QCOMPARE(r.destRect(), QRect(25, 0, 50, 50));
    r.setStretch(false); // proportional alone only shrinks
    // The picture fits unscaled, so it is only centred: ((100-20)/2, (50-20)/2) = (40, 15).
    QCOMPARE(r.destRect(), QRect(40, 15, 20, 20));
    r.setAutoSize(true);
    // With auto-size on, the control takes the picture's size.
    QCOMPARE(r.size(), QSize(20, 20));
}

QTEST_MAIN(TstWebImage)
#include "tst_webimage.moc"
