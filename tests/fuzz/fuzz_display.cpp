// Feeds generated and mutated markup to the simple HTML parser, its layout and
// output, and to a marquee HTML item, for a given number of seconds.
//
//   kestro-fuzz-display [seconds=60] [seed]
//
// Stops with a report (and exit code 1) when a round trip through InnerHTML
// changes the markup or one input takes longer than the watchdog allows;
// memory and undefined-behaviour faults are reported by the sanitizers.

#include "marquee.h"
#include "simplehtml.h"
#include "simplehtmlcolor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

namespace {

// One generator serves every random choice below. main seeds it from the command line or from
// random_device and prints the seed, so a rerun with that seed replays the same inputs in the same
// order.
std::mt19937_64 rng;

// Returns a value in [0, n). A zero or negative n is clamped to 1, so Pick(0) returns 0 instead of
// taking a modulo by zero, and callers may pass the size of an empty string.
int Pick(int n)
{
    return int(rng() % quint64(std::max(1, n)));
}

// True for about percent calls in 100. Pick(100) yields 0..99, so Chance(0) is never true and
// Chance(100) always is.
bool Chance(int percent)
{
    return Pick(100) < percent;
}

// The array length is deduced from the table, so the tables below can gain entries without any
// count being updated.
template <typename T, size_t N>
const T &OneOf(const T (&items)[N])
{
    return items[Pick(int(N))];
}

// Known tag names mixed with unknown, mixed-case and non-ASCII ones, so both recognised and
// unrecognised elements reach the parser.
const char *const kTags[] = {"b", "i", "u", "s", "strike", "strong", "font", "sup", "sub", "small",
                             "big", "a", "img", "dur", "span", "html", "x1", "FoNt", "ğ", "br"};
const char *const kAttrs[] = {"size", "color", "bgcolor", "face", "dir", "href", "src", "width",
                              "height", "hspace", "vspace", "SIZE", "Dir", "x"};
// Values at the int limits, bare signs, malformed colours, an empty value and entity text inside a
// value.
const char *const kValues[] = {"+2", "-3", "7", "0", "-2147483648", "2147483647", "99999", "abc", "#fff",
                               "#FF8000", "#ff80", "red", "btnface", "rtl", "LTR", "img", "pic", "",
                               "&amp;", "&foo;", "x&#65;y", "1e9", " 5", "+", "-"};
// Named and numeric entities, some in range and some out of it, plus unterminated and empty forms.
const char *const kEntities[] = {"&nbsp;", "&amp;", "&lt;", "&gt;", "&quot;", "&euro;", "&Dagger;", "&#0;",
                                 "&#65;", "&#65601;", "&#x41;", "&#55296;", "&foo;", "&", "&;", "&#;",
                                 "&amp;lt;", "&#99999999999999999999;"};
// Loose pieces of markup syntax, so tags, comments and quotes are left open, or closed without an
// opening.
const char *const kNoise[] = {"<", ">", "/", "&", ";", "=", "\"", "'", "<!--", "-->", "</", "/>", " ", "\t",
                              "\r\n", "<>", "< b>", "</>"};

// Builds 0 to 11 pieces, so the result may be empty. Each piece is printable ASCII, a character
// from U+00A0 up, any UTF-16 unit, a fixed Latin word, a fixed right-to-left phrase or an entity.
QString RandomText()
{
    QString s;
    const int n = Pick(12);
    for (int i = 0; i < n; ++i) {
        switch (Pick(6)) {
        case 0:
            // 0x20 plus 0..0x5e gives 0x20..0x7e, the printable ASCII range.
            s += QChar(char16_t(0x20 + Pick(0x5f)));
            break;
        case 1:
            s += QChar(char16_t(0xa0 + Pick(0x2000))); // Latin, Greek, Hebrew, Arabic, ...
            break;
        case 2:
            s += QChar(char16_t(Pick(0x10000))); // anything, lone surrogates included
            break;
        case 3:
            s += QStringLiteral("Kampanya ");
            break;
        case 4:
            s += QString::fromUtf8("שלום مرحبا ");
            break;
        default:
            s += QString::fromLatin1(OneOf(kEntities));
            break;
        }
    }
    return s;
}

QString RandomAttribute()
{
    QString a = u' ' + QString::fromLatin1(OneOf(kAttrs));
    // Pick(5) weights the forms: one in five bare, one unquoted, one single-quoted, and two in
    // five (cases 3 and 4) double-quoted.
    switch (Pick(5)) {
    case 0:
        return a;
    case 1:
        return a + QStringLiteral("=") + QString::fromUtf8(OneOf(kValues));
    case 2:
        return a + QStringLiteral("='") + QString::fromUtf8(OneOf(kValues)) + u'\'';
    default:
        return a + QStringLiteral("=\"") + QString::fromUtf8(OneOf(kValues)) + u'"';
    }
}

// Recursive: an element's content is another Generate call one level deeper. From depth 12 on, the
// element branch is refused, so kinds 3..7 fall through to noise and nesting stops there.
QString Generate(int depth)
{
    QString s;
    const int parts = 1 + Pick(6);
    for (int i = 0; i < parts; ++i) {
        // Kinds 0..2 give text (30%), 3..7 an element (50%), 8 a comment and 9 a noise fragment.
        const int kind = Pick(10);
        if (kind < 3) {
            s += RandomText();
        } else if (kind < 8 && depth < 12) {
            const QString tag = QString::fromUtf8(OneOf(kTags));
            QString open = u'<' + tag;
            for (int a = Pick(4); a > 0; --a)
                open += RandomAttribute();
            // One element in five is self-closing. The rest are closed, and 5% of those close with
            // </b> rather than their own tag, which leaves the tree unbalanced.
            if (Chance(20))
                s += open + QStringLiteral("/>");
            else
                s += open + u'>' + Generate(depth + 1) + QStringLiteral("</") + (Chance(95) ? tag : QStringLiteral("b")) + u'>';
        } else if (kind == 8) {
            // One comment in ten is left unterminated, so everything after it falls inside the
            // comment.
            s += QStringLiteral("<!--") + RandomText() + (Chance(90) ? QStringLiteral("-->") : QString());
        } else {
            s += QString::fromLatin1(OneOf(kNoise));
        }
    }
    return s;
}

// Edits its own copy one to eight times, each edit at a position inside the current text.
QString Mutate(QString s, const QList<QString> &corpus)
{
    const int edits = 1 + Pick(8);
    for (int e = 0; e < edits; ++e) {
        // An empty string has no valid index, so position 0 is used, which insert still accepts.
        const int pos = s.isEmpty() ? 0 : Pick(int(s.size()));
        switch (Pick(7)) {
        case 0:
            if (!s.isEmpty())
                s.remove(pos, 1 + Pick(8));
            break;
        case 1:
            s.insert(pos, QString::fromLatin1(OneOf(kNoise)));
            break;
        case 2:
            if (!s.isEmpty())
                s[pos] = QChar(char16_t(Pick(0x10000)));
            break;
        case 3:
            // Copies up to 63 characters of the string into itself. A start equal to size() gives
            // an empty piece.
            s.insert(pos, s.mid(Pick(int(s.size()) + 1), Pick(64)));
            break;
        case 4:
            if (!corpus.isEmpty()) {
                const QString &other = corpus[Pick(int(corpus.size()))];
                // Keeps the text before pos and appends a random tail of another corpus entry, so
                // parts of earlier inputs recombine.
                s = s.left(pos) + other.mid(Pick(int(other.size()) + 1));
            }
            break;
        case 5:
            s.insert(pos, Generate(0));
            break;
        default:
            s.insert(pos, QString::fromLatin1(OneOf(kEntities)));
            break;
        }
    }
    // Repeated duplication and splicing could grow an entry without bound. Capping it at 200000
    // characters bounds the cost of one input.
    if (s.size() > 200000)
        s.truncate(200000);
    return s;
}

// A deep or wide input now and then, to reach the limits.
QString Extreme()
{
    // Pick(7) gives 0..6, and 3 has no case label, so it takes the default branch.
    switch (Pick(7)) {
    case 4: {
        // Thousands of attributes on one element: each lookup used to scan them all.
        QString attrs;
        const int n = 1000 + Pick(20000);
        for (int i = 0; i < n; ++i)
            attrs += QStringLiteral(" a%1=%1").arg(i);
        return QStringLiteral("<font") + attrs + QStringLiteral(">x</font>");
    }
    case 5: {
        // Deep and wide: every level used to re-measure everything below it.
        const int depth = 1 + Pick(TSimpleHTML::MaxDepth - 1);
        return QStringLiteral("<b>").repeated(depth) + QStringLiteral("x<i>y</i>").repeated(1 + Pick(40000))
            + QStringLiteral("</b>").repeated(depth);
    }
    case 6:
        // More nodes than a document may hold.
        return QStringLiteral("<u>z</u>").repeated(SimpleHTMLLimits::MaxNodes + Pick(30000));
    case 0:
        // The opening and closing counts are drawn separately, so most of these inputs have
        // unclosed tags or closings without an opening.
        return QStringLiteral("<b>").repeated(Pick(400)) + u'x' + QStringLiteral("</b>").repeated(Pick(400));
    case 1:
        // Up to 49999 ampersands, and half the time a closing semicolon.
        return QStringLiteral("&").repeated(Pick(50000)) + (Chance(50) ? QStringLiteral(";") : QString());
    case 2:
        return QStringLiteral("<img src=\"p\" width=8192 height=8192 hspace=8192 vspace=8192/>").repeated(1 + Pick(600));
    default:
        return QStringLiteral("<font size=+400><big><big>") + QString(20000, u'W') + QStringLiteral("</big></big></font>");
    }
}

// Prints the reason and at most the first 4000 characters of the input, then aborts so the run
// stops on the failing input.
void Fail(const char *what, const QString &input)
{
    std::fprintf(stderr, "FAILED: %s\ninput (%lld chars): %s\n", what, qlonglong(input.size()),
                 input.left(4000).toUtf8().constData());
    // The stream is flushed by hand because abort does not flush stdio buffers.
    std::fflush(stderr);
    std::abort();
}

// Takes one input through parsing, serialisation, layout, drawing and link hit tests, and through
// the marquee item when withMarquee is set.
void Exercise(const QString &input, QImage &surface, TRealTimeMarquee &marquee, bool withMarquee)
{
    TSimpleHTML doc(input);
    if (Chance(80)) {
        // In four documents of five the image callback answers. A URI whose length is a multiple
        // of 3 gets no picture; any other gets a filled one sized from its length. For example,
        // length 5 gives (1 + 5 % 17) x (1 + 5 % 11) = 6 x 6 pixels.
        doc.OnGetImage = [](TSimpleHTML *, const QString &uri, QImage &image) {
            if (uri.size() % 3 == 0)
                return; // empty picture
            image = QImage(1 + int(uri.size() % 17), 1 + int(uri.size() % 11), QImage::Format_ARGB32);
            image.fill(Qt::darkGreen);
        };
    }
    // Only InnerHTML is checked. The outer HTML and plain text are built just to run those code
    // paths.
    const QString inner = doc.InnerHTML();
    const QString outer = doc.OuterHTML();
    const QString text = doc.InnerText();
    Q_UNUSED(outer);
    Q_UNUSED(text);
    // The raw input is not compared, since parsing may normalise it. Instead the serialised form
    // of a valid document must parse and serialise back to itself, so one pass reaches a fixed
    // point.
    if (doc.IsValid()) {
        TSimpleHTML again(inner);
        if (!again.IsValid())
            Fail("InnerHTML of a valid document does not parse", input);
        if (again.InnerHTML() != inner)
            Fail("InnerHTML round trip changed the markup", input);
    }

    surface.fill(Qt::white);
    QPainter p(&surface);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(1 + Pick(30));
    p.setFont(f);
    if (Chance(50))
        p.setBrush(QBrush(Qt::yellow));
    TCanvas canvas(p);
    if (Chance(30))
        canvas.SetFlag(TextFlag::RtlReading, true);
    // Layout must give a non-negative size and a width no larger than MaxExtent; the height has no
    // upper bound here.
    const QSize size = doc.Extend(canvas);
    if (size.width() < 0 || size.height() < 0 || size.width() > SimpleHTMLLimits::MaxExtent)
        Fail("extent out of range", input);
    // x from -10 to 39, y from -5 to 14, width 0..499 and height 0..59, so the area can start off
    // the surface or be empty.
    const QRect area(Pick(50) - 10, Pick(20) - 5, Pick(500), Pick(60));
    doc.Draw(canvas, area);
    TSimpleLinks links;
    // links starts empty, so the count CollectLinks reports must equal what the list holds.
    const int added = doc.CollectLinks(canvas, area, links);
    if (added != links.Count())
        Fail("link count mismatch", input);
    // Hit-tests each link at its own top-left corner. The answer is discarded; only the lookup is
    // exercised.
    for (int i = 0; i < links.Count(); ++i)
        (void)links.IndexOfLinkAt(links.Bounds(i).x(), links.Bounds(i).y());
    // The painter is ended before the marquee opens its own painter on the same image, because a
    // QImage allows one active painter at a time.
    p.end();

    if (withMarquee) {
        // Item 0 is the HTML-style item that main adds before the loop.
        TMarqueeItem *item = marquee.Items()->Items(0);
        item->SetText(input);
        // The ticks move the marquee by hand, since FuzzMarquee never arms a timer.
        for (int t = 0; t < 5; ++t)
            marquee.TimerTick();
        (void)marquee.LinkAtPoint(QPoint(Pick(400), Pick(30)));
        QPainter mp(&surface);
        marquee.PaintItems(mp, QRect(0, 0, 400, 30));
    }
}

// Drives ticks by hand: the fuzz loop is the clock.
class FuzzMarquee : public TRealTimeMarquee
{
protected:
    // Both overrides do nothing, so no real timer fires. The marquee advances only on the
    // TimerTick calls in Exercise, which keeps a run repeatable.
    void ArmTimer(int) override {}
    void DisarmTimer() override {}
};

}

// Font fallback warnings for random scripts would drown the report.
void QuietMessages(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    // Prints only fatal and critical messages; warnings, debug and info messages are dropped.
    if (type == QtFatalMsg || type == QtCriticalMsg)
        std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
}

int main(int argc, char **argv)
{
    // Must be set before QApplication is built, so the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietMessages);
    QApplication app(argc, argv);
    // atoi yields 0 for a non-number, and a zero budget ends the loop before any input.
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const quint64 seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : quint64(std::random_device{}());
    rng.seed(seed);
    std::printf("seed %llu, %d s\n", (unsigned long long)seed, seconds);
    std::fflush(stdout);

    FuzzMarquee marquee;
    marquee.resize(400, 30);
    // Exercise writes into item 0, so this single HTML item must exist before the loop starts.
    marquee.Items()->Add()->SetStyle(msHTML);
    marquee.SetStep(7);
    marquee.show();
    marquee.SetActive(true);

    // A watchdog: one input must never take this long.
    std::atomic<qint64> started{0};
    // Catches an input that never returns, which the 10 s check after Exercise cannot see. started
    // holds the input's start time in steady-clock milliseconds, and 0 while idle.
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        using namespace std::chrono;
        while (!done) {
            // Polls every 500 ms, so a hang is reported within about 20.5 s of its start.
            std::this_thread::sleep_for(milliseconds(500));
            const qint64 s = started.load();
            const qint64 now = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
            if (s != 0 && now - s > 20000) {
                std::fprintf(stderr, "FAILED: input running for over 20 s (hang)\n");
                std::abort();
            }
        }
    });

    QImage surface(400, 60, QImage::Format_RGB32);
    QList<QString> corpus;
    QElapsedTimer clock;
    clock.start();
    quint64 inputs = 0, valid = 0;
    // The budget is computed in qint64 so that a large second count cannot overflow int.
    while (clock.elapsed() < qint64(seconds) * 1000) {
        QString input;
        // 2% extreme inputs, 43% fresh ones and 55% mutations of corpus entries. Fresh inputs are
        // always used while the corpus is empty.
        const int how = Pick(100);
        if (how < 2)
            input = Extreme();
        else if (how < 45 || corpus.isEmpty())
            input = Generate(0);
        else
            input = Mutate(corpus[Pick(int(corpus.size()))], corpus);
        started = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch()).count();
        QElapsedTimer took;
        took.start();
        // The marquee runs on every eighth input, starting with the first.
        Exercise(input, surface, marquee, inputs % 8 == 0);
        // Reset at once so the watchdog does not time the bookkeeping between inputs.
        started = 0;
        // Layout work is bounded. Quadratic paths took minutes on such inputs;
        // this limit leaves room for the sanitizers and a busy machine.
        if (took.elapsed() > 10000)
            Fail("one input took over 10 s", input);
        // Parses the input a second time only to count the valid ones for the final report.
        if (TSimpleHTML(input).IsValid())
            ++valid;
        // The corpus grows to 2000 entries of under 5000 characters. Once it is full, each short
        // input replaces a random entry; long inputs are never kept.
        if (corpus.size() < 2000 && input.size() < 5000)
            corpus.append(input);
        else if (input.size() < 5000)
            corpus[Pick(int(corpus.size()))] = input;
        ++inputs;
        if (inputs % 20000 == 0) {
            std::printf("%llu inputs, %lld s\n", (unsigned long long)inputs, qlonglong(clock.elapsed() / 1000));
            std::fflush(stdout);
        }
        // Colour names go through the application palette: exercise that path too.
        (void)SimpleHTMLColor::ParseColor(input.left(12), Qt::black);
    }
    // Setting done before join lets the watchdog leave its loop within one 500 ms sleep.
    done = true;
    watchdog.join();
    std::printf("done: %llu inputs (%llu valid) in %.1f s, seed %llu\n", (unsigned long long)inputs,
                (unsigned long long)valid, clock.elapsed() / 1000.0, (unsigned long long)seed);
    return 0;
}
