/*
 * Implements the picture controls and the decoders they share. TResim keeps one pixmap and paints
 * it into the rectangle destRect works out from Stretch, Proportional and Center. Every decoder
 * checks the declared width and height against MaxResimKenari and MaxResimPikseli before decoding:
 * JPEG goes through libjpeg with setjmp/longjmp error handling, and other formats go through
 * QImageReader. TAsyncResim gives each download a shared Fetch and runs it on a pool thread, where
 * libcurl fetches the bytes and they are decoded. A queued call then hands the Fetch to complete
 * on the user-interface thread, which uses it only if it is still fCurrent. TGifResim keeps GIF
 * bytes in fData behind a QBuffer that feeds a QMovie, and each frame change becomes the new
 * picture.
 */
#include "resim.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QMovie>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>

#include <curl/curl.h>

#include <csetjmp>
#include <cstdio>
#include <mutex>

#include <jpeglib.h>

namespace kestro {

// ---- TResim ----------------------------------------------------------------

TResim::TResim(QWidget *parent) : QWidget(parent) {}

// With AutoSize on, the control takes the device-independent size: a 200x100 pixmap at pixel ratio
// 2 gives 100x50. A null pixmap is stored but causes no resize.
void TResim::setPicture(const QPixmap &p)
{
    fPicture = p;
    if (fAutoSize && !p.isNull())
        resize(p.deviceIndependentSize().toSize());
    DoChange();
}

// Every picture change passes through here, which repaints and emits Changed.
void TResim::DoChange()
{
    update();
    emit Changed(this);
}

void TResim::setStretch(bool v) { fStretch = v; update(); }
void TResim::setProportional(bool v) { fProportional = v; update(); }
void TResim::setCenter(bool v) { fCenter = v; update(); }
// Turning AutoSize on resizes the control to the current picture at once; turning it off leaves
// the size as it is.
void TResim::setAutoSize(bool v)
{
    fAutoSize = v;
    if (v && !fPicture.isNull())
        resize(fPicture.deviceIndependentSize().toSize());
}

// With no system background and no auto-fill, the parent shows wherever the picture does not cover
// the control.
void TResim::setTransparent(bool v)
{
    fTransparent = v;
    setAttribute(Qt::WA_NoSystemBackground, v);
    setAutoFillBackground(!v);
    update();
}

QSize TResim::sizeHint() const
{
    return fPicture.isNull() ? QSize(100, 100) : fPicture.deviceIndependentSize().toSize();
}

// Example: a 400x200 picture in a 100x100 control with Stretch and Proportional becomes 100x50 at
// (0,25) when centred. With Stretch alone it fills 100x100. Centring a 300-wide picture that is
// not shrunk gives x = -100, so it is cropped equally on both sides.
QRect TResim::destRect() const
{
    if (fPicture.isNull())
        return {};
    QSize s = fPicture.deviceIndependentSize().toSize();
    const QSize area = size();
    if (fStretch) {
        s = fProportional ? s.scaled(area, Qt::KeepAspectRatio) : area;
    } else if (fProportional && (s.width() > area.width() || s.height() > area.height())) {
        // Proportional alone only shrinks a picture that does not fit.
        s = s.scaled(area, Qt::KeepAspectRatio);
    }
    QPoint at(0, 0);
    if (fCenter)
        at = QPoint((area.width() - s.width()) / 2, (area.height() - s.height()) / 2);
    return QRect(at, s);
}

void TResim::paintEvent(QPaintEvent *)
{
    if (fPicture.isNull())
        return;
    QPainter p(this);
    // Smooth filtering matters because destRect may scale the picture.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(destRect(), fPicture);
}

// ---- decoding --------------------------------------------------------------

namespace {

// pub comes first because cinfo->err points at pub, and jpegErrorExit casts that pointer back to
// the whole struct to reach jump.
struct JpegError
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Replaces libjpeg's default error_exit, so any decode error returns to decodeJpeg's setjmp with
// value 1 instead of ending the process.
[[noreturn]] void jpegErrorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegError *>(cinfo->err)->jump, 1);
}

// Keeps libjpeg from printing warnings and error messages.
void jpegSilent(j_common_ptr) {}

// The arithmetic is done in 64 bits so w * h cannot overflow. 16384x16384 passes the side limit
// but fails the 40-million pixel limit, while 8000x5000 is exactly 40 million and passes.
bool boyutMakul(qint64 w, qint64 h)
{
    return w > 0 && h > 0 && w <= MaxResimKenari && h <= MaxResimKenari && w * h <= MaxResimPikseli;
}

bool jpegMi(const QByteArray &data)
{
    // A JPEG starts with the FF D8 start-of-image marker followed by the FF of the next marker.
    return data.size() >= 3 && uchar(data[0]) == 0xFF && uchar(data[1]) == 0xD8 && uchar(data[2]) == 0xFF;
}

// Qt's readers with the same limit, checked from the header before reading.
QImage okuyucuylaCoz(const QByteArray &data, const char *format)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // reader.size() reads only the header. If the format reports no size, the check moves to the
    // decoded image below. A null format makes QImageReader detect the format by content.
    const QSize declared = reader.size();
    if (declared.isValid() && !boyutMakul(declared.width(), declared.height()))
        return {};
    QImage img;
    if (!reader.read(&img) || !boyutMakul(img.width(), img.height()))
        return {};
    return img;
}

// Only plain C objects live between setjmp and any longjmp back to it; the
// QImage is the caller's, so a jump skips no destructor.
bool decodeJpeg(const QByteArray &data, QImage &out)
{
    jpeg_decompress_struct cinfo;
    JpegError jerr;
    cinfo.err = jpeg_std_error(&jerr.pub);
    jerr.pub.error_exit = jpegErrorExit;
    jerr.pub.output_message = jpegSilent;
    // setjmp returns 0 when first called and 1 when jpegErrorExit jumps back; the jump path frees
    // libjpeg's state before failing.
    if (setjmp(jerr.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // libjpeg reads straight from the QByteArray's storage, so data must stay alive until decoding
    // is destroyed.
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    // A few hundred bytes can declare gigapixels: judge the header first.
    if (!boyutMakul(qint64(cinfo.image_width), qint64(cinfo.image_height))) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // Both output spaces give 4 bytes per pixel, matching Format_RGBX8888, so rows decode in
    // place; CMYK rows are converted afterwards.
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBX;
    jpeg_start_decompress(&cinfo);
    out = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGBX8888);
    // If allocation fails, the normal error path runs, so cleanup happens in one place.
    if (out.isNull())
        jpegErrorExit(reinterpret_cast<j_common_ptr>(&cinfo));
    while (cinfo.output_scanline < cinfo.output_height) {
        // Each call decodes one row straight into the image's scanline.
        JSAMPROW row = out.scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
        if (cmyk) {
            // Adobe writes CMYK inverted: each channel times K gives RGB.
            uchar *px = row;
            for (JDIMENSION x = 0; x < cinfo.output_width; ++x, px += 4) {
                const int k = px[3];
                // Example: a stored channel of 200 with k = 128 gives 200 * 128 / 255 = 100.
                px[0] = uchar(px[0] * k / 255);
                px[1] = uchar(px[1] * k / 255);
                px[2] = uchar(px[2] * k / 255);
                // The fourth byte is the X padding byte of RGBX and is set to fully opaque.
                px[3] = 255;
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

QImage JpegCoz(const QByteArray &data)
{
    QImage img;
    // If decoding fails after out was allocated, the partly filled image is discarded and a null
    // one returned.
    if (data.isEmpty() || !decodeJpeg(data, img))
        return {};
    return img;
}

QImage ResimCoz(const QByteArray &contentType, const QByteArray &body)
{
    // Example: "image/JPEG" gives "jpeg".
    const QByteArray kind = contentType.mid(6).toLower();
    if (kind == "jpeg" || kind == "jpg")
        return JpegCoz(body);
    if (kind == "bmp")
        return okuyucuylaCoz(body, "BMP");
    if (kind == "png")
        return okuyucuylaCoz(body, "PNG");
    return {};
}

QImage ResimCozIcerikten(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    // JPEG is recognised by its leading bytes; every other format is left to QImageReader's own
    // content detection.
    if (jpegMi(data))
        return JpegCoz(data);
    return okuyucuylaCoz(data, nullptr);
}

// ---- TAsyncResim -----------------------------------------------------------

struct TAsyncResim::Fetch
{
    std::atomic<bool> iptal{false}; // the only field both threads touch
    QByteArray url;                 // set before the worker starts
    // Worker-owned until the completion is queued:
    QByteArray body;
    QByteArray contentType;
    bool ok = false;
    QImage image; // decoded on the worker
    // User-interface thread only:
    QPointer<TAsyncResim> owner;
};

namespace {

// A product picture is a few hundred kilobytes; a server sending more is not sending a picture.
constexpr qsizetype MaxPictureBytes = qsizetype(16) << 20;

// Returning a count other than the one given makes libcurl abort the transfer with an error. A
// chunk that would carry the body past 16 MiB is therefore refused whole.
size_t onBody(char *data, size_t size, size_t n, void *user)
{
    auto *f = static_cast<QByteArray *>(user);
    if (f->size() + qsizetype(size * n) > MaxPictureBytes)
        return 0; // aborts the transfer: no picture
    f->append(data, qsizetype(size * n));
    return size * n;
}

// libcurl calls this periodically because NOPROGRESS is set to 0; the flag it reads is the Fetch's
// iptal.
int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<std::atomic<bool> *>(user)->load() ? 1 : 0; // non-zero aborts the transfer
}

// Atomic because it may be set from any thread while workers read it at the start of each fetch.
std::atomic<TAsyncResim::GuvenlikAyari> guvenlikAyari{nullptr};

// curl_global_init must run once per process before the first easy handle, whichever control
// starts first.
void curlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

void TAsyncResim::setGuvenlikAyari(GuvenlikAyari ayar) { guvenlikAyari = ayar; }

// An asynchronous picture defaults to being stretched proportionally, centred and transparent.
TAsyncResim::TAsyncResim(QWidget *parent) : TResim(parent)
{
    setStretch(true);
    setProportional(true);
    setCenter(true);
    setTransparent(true);
}

TAsyncResim::~TAsyncResim()
{
    // The worker only sees the shared state, so no wait is needed: it aborts
    // at its next progress call and its completion finds no owner.
    if (fCurrent)
        fCurrent->iptal = true;
}

void TAsyncResim::setUrl(const QString &url)
{
    // Setting the same address again starts no fetch. An empty address is recorded but starts none
    // either.
    if (url == FUrl)
        return;
    FUrl = url;
    if (!url.isEmpty())
        start();
}

void TAsyncResim::start()
{
    curlOnce();
    // A newer address supersedes a transfer still running.
    if (fCurrent)
        fCurrent->iptal = true;
    // The Fetch is shared by the control, the worker and the queued completion, and lives until
    // the last of them lets go.
    auto f = std::make_shared<Fetch>();
    f->url = FUrl.toUtf8();
    f->owner = this;
    fCurrent = f;
    QThreadPool::globalInstance()->start([f] {
        CURL *h = curl_easy_init();
        if (h) {
            curl_easy_setopt(h, CURLOPT_URL, f->url.constData());
            curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(h, CURLOPT_TCP_NODELAY, 1L);
            curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 15L);
            curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L); // a stalled server gives up after 60 s
            curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
            // This refuses a transfer whose declared length is too large up front; onBody enforces
            // the same limit while data streams in.
            curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(MaxPictureBytes));
            curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
            curl_easy_setopt(h, CURLOPT_WRITEDATA, &f->body);
            curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
            curl_easy_setopt(h, CURLOPT_XFERINFODATA, &f->iptal);
            // The security hook runs after every other option, so it can override any of them.
            if (const GuvenlikAyari ayar = guvenlikAyari.load())
                ayar(h, f->url);
            const CURLcode rc = curl_easy_perform(h);
            // status stays 0 if no response arrived. After redirects it is the final response's
            // code.
            long status = 0;
            curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
            char *ct = nullptr;
            curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &ct);
            if (ct)
                f->contentType = QByteArray(ct);
            f->ok = rc == CURLE_OK && status >= 200 && status < 300;
            curl_easy_cleanup(h);
        }
        // Decoded here so a large or hostile picture never stalls the window.
        if (f->ok && !f->iptal && !f->body.isEmpty())
            f->image = ResimCoz(f->contentType, f->body);
        // A cancelled fetch posts nothing back.
        if (f->iptal)
            return;
        // Queued on the application object, so the lambda runs on the user-interface thread. The
        // QPointer owner is null there once the control has been destroyed.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [f] {
                if (f->iptal || !f->owner)
                    return;
                f->owner->complete(f);
            },
            Qt::QueuedConnection);
    });
}

void TAsyncResim::complete(const std::shared_ptr<Fetch> &f)
{
    // A fetch replaced by a newer start is dropped here as well as by its iptal flag.
    if (f != fCurrent)
        return;
    fCurrent.reset();
    bool decoded = false;
    if (f->ok && !f->image.isNull()) {
        setPicture(QPixmap::fromImage(f->image));
        decoded = true;
    }
    // Geldi fires for every completed current fetch; on failure, decoded is false and the picture
    // is unchanged.
    emit Geldi(this, decoded);
}

// ---- TGifResim -------------------------------------------------------------

TGifResim::TGifResim(QWidget *parent) : TResim(parent) {}

TGifResim::~TGifResim() { dropMovie(); }

void TGifResim::dropMovie()
{
    // The movie reads from fBuffer, so it goes first and the buffer is deleted after it.
    if (fMovie) {
        fMovie->stop();
        delete fMovie;
        fMovie = nullptr;
    }
    delete fBuffer;
    fBuffer = nullptr;
}

bool TGifResim::GifMi(const QByteArray &data)
{
    QBuffer probe;
    probe.setData(data);
    probe.open(QIODevice::ReadOnly);
    // imageFormat only peeks at the content and does not decode.
    return QImageReader::imageFormat(&probe) == "gif";
}

bool TGifResim::LoadFromImage(const QImage &image)
{
    if (image.isNull())
        return false;
    dropMovie();
    fData.clear();
    setPicture(QPixmap::fromImage(image));
    return true;
}

bool TGifResim::LoadFromData(const QByteArray &bytes)
{
    if (GifMi(bytes)) {
        QBuffer probe;
        probe.setData(bytes);
        probe.open(QIODevice::ReadOnly);
        QImageReader header(&probe, "gif");
        const QSize declared = header.size();
        // An oversized GIF is refused before dropMovie, so the current picture and movie stay.
        if (declared.isValid() && !boyutMakul(declared.width(), declared.height()))
            return false;
        dropMovie();
        // The movie reads this control-owned copy through fBuffer, so it must outlive both.
        fData = bytes;
        fBuffer = new QBuffer(&fData);
        fBuffer->open(QIODevice::ReadOnly);
        fMovie = new QMovie(fBuffer, "gif");
        // Jumping to frame 0 decodes the first frame so currentPixmap has content before any
        // playback.
        if (!fMovie->isValid() || !fMovie->jumpToFrame(0)) {
            dropMovie();
            return false;
        }
        // Every new frame goes through setPicture, so Changed is emitted once per frame.
        connect(fMovie, &QMovie::frameChanged, this, [this] { setPicture(fMovie->currentPixmap()); });
        setPicture(fMovie->currentPixmap());
        return true;
    }
    // Other formats are decoded on this thread; if decoding fails, LoadFromImage returns false
    // without dropping the current picture.
    return LoadFromImage(ResimCozIcerikten(bytes));
}

bool TGifResim::LoadFromFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && LoadFromData(f.readAll());
}

bool TGifResim::isGif() const { return fMovie && !Picture().isNull(); }

bool TGifResim::isAnimating() const { return fMovie && fMovie->state() == QMovie::Running; }

void TGifResim::setAnimate(bool v)
{
    if (v == FAnimate)
        return;
    FAnimate = v;
    applyAnimation();
}

void TGifResim::applyAnimation()
{
    if (!isGif())
        return; // another kind of picture only records the flag
    // A GIF is always shown transparent. Pausing keeps the current frame on screen; resuming
    // continues from it.
    setTransparent(true);
    if (FAnimate) {
        if (fMovie->state() == QMovie::Paused)
            fMovie->setPaused(false);
        else if (fMovie->state() == QMovie::NotRunning)
            fMovie->start();
    } else if (fMovie->state() == QMovie::Running) {
        fMovie->setPaused(true);
    }
}

void TGifResim::GosterAnim()
{
    setAnimate(true);
    show();
}

void TGifResim::GizleDurdur()
{
    hide();
    setAnimate(false);
}

} // namespace kestro
