/*
 * Parses a small HTML subset into a tree of TSimpleHTMLNode, then measures, draws and maps links
 * for it as one line of inline runs. TSimpleHTML is the root: its constructor runs Parse, which
 * builds element nodes and unnamed text nodes within limits on nodes, attributes and depth. The
 * root also loads and caches pictures for IMG nodes. Each node applies its tag's font and flags
 * either to the canvas (ApplyStyle) or to a font copy (ApplyFont). Measure caches one size per
 * node, and Invalidate clears it up to the root whenever children or attributes change. Draw and
 * CollectLinksInto place children one after another along the reading direction.
 */
#include "simplehtml.h"

#include "simplehtmlcolor.h"
#include "simplehtmlentities.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>

#include <algorithm>

namespace {

bool IsSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Rounded a * b / c, halves away from zero.
int MulDiv(int a, int b, int c)
{
    // Computed in 64 bits so the product cannot overflow. MulDiv(15, 70, 100) gives 1050 + 50 =
    // 1100, then /100 = 11; MulDiv(-13, 70, 100) gives -910 - 50 = -960, then /100 = -9.
    const qint64 p = qint64(a) * b;
    const qint64 r = (p >= 0 ? p + c / 2 : p - c / 2) / c;
    return int(r);
}

int FontSize(const QFont &f)
{
    // A font sized in pixels reports a point size of -1, so its pixel size is used instead.
    return f.pointSize() > 0 ? f.pointSize() : f.pixelSize();
}

void SetFontSize(QFont &f, int size)
{
    // The size is clamped first, and the font keeps its unit. Pixel fonts stay in pixels; all
    // others, including a font with neither size set, get points.
    size = std::clamp(size, SimpleHTMLLimits::MinPointSize, SimpleHTMLLimits::MaxPointSize);
    if (f.pointSize() > 0 || f.pixelSize() <= 0)
        f.setPointSize(size);
    else
        f.setPixelSize(size);
}

void ScaleFont(QFont &f, int percent)
{
    SetFontSize(f, MulDiv(FontSize(f), percent, 100));
}

int AttributeNumber(const TSimpleHTMLNode &node, const QString &name)
{
    bool ok = false;
    const int v = node.Attributes(name).trimmed().toInt(&ok);
    // A missing or non-numeric attribute gives 0. Other values are clamped to 0..MaxImageSide.
    return ok ? std::clamp(v, 0, SimpleHTMLLimits::MaxImageSide) : 0;
}

int ClampExtent(qint64 v)
{
    return int(std::clamp<qint64>(v, 0, SimpleHTMLLimits::MaxExtent));
}

// Edges of a rectangle with an exclusive right and bottom, as the layout
// arithmetic is written.
struct Edges
{
    int left, top, right, bottom;
    explicit Edges(const QRect &r) : left(r.x()), top(r.y()), right(r.x() + r.width()), bottom(r.y() + r.height()) {}
    QRect ToRect() const { return QRect(left, top, right - left, bottom - top); }
};

// Superscript runs sit on the top edge and subscript runs on the bottom; others are centred. With
// top 0, bottom 20 and height 12, the result is (0 + 20 - 12) / 2 = 4.
int VerticalPlace(const TCanvas &canvas, const Edges &e, int height)
{
    if (canvas.Superscript())
        return e.top;
    if (canvas.Subscript())
        return e.bottom - height;
    return (e.top + e.bottom - height) / 2;
}

// The part of the painter's surface in its own coordinates (clip included).
QRectF VisibleArea(const QPainter &p)
{
    // The clip's bounding rect is already in logical coordinates. Without a device, or with a
    // transform that cannot be inverted, a rectangle about 2e9 wide comes back, so nothing is
    // culled.
    if (p.hasClipping())
        return p.clipBoundingRect();
    const QPaintDevice *d = p.device();
    if (!d)
        return QRectF(-1e9, -1e9, 2e9, 2e9);
    const QRectF surface(0, 0, d->width(), d->height());
    bool invertible = false;
    const QTransform inverse = p.combinedTransform().inverted(&invertible);
    return invertible ? inverse.mapRect(surface) : QRectF(-1e9, -1e9, 2e9, 2e9);
}

// Consumes width from the reading start: the left edge moves right in left-to-right text, and the
// right edge moves left in right-to-left text. A rect at x 10, width 100, advanced by 30, becomes
// x 40, width 70.
void Advance(const TCanvas &canvas, QRect &rect, int width)
{
    Edges e(rect);
    if (canvas.RightToLeft())
        e.right -= width;
    else
        e.left += width;
    rect = e.ToRect();
}

}

// ---------------------------------------------------------------- TSimpleHTMLNode

TSimpleHTMLNode::TSimpleHTMLNode(TSimpleHTMLNode *parent, const QString &tagName)
    : fParent(parent), fTagName(tagName)
{
}

TSimpleHTMLNode::~TSimpleHTMLNode() = default;

TSimpleHTML *TSimpleHTMLNode::Document() const
{
    // The root overrides this to return itself, so any attached node finds its document; a
    // detached node gets null.
    return fParent ? fParent->Document() : nullptr;
}

int TSimpleHTMLNode::Index() const
{
    // Also 0 when the node is not found among its parent's children.
    if (!fParent)
        return 0;
    for (int i = 0; i < fParent->ChildCount(); ++i)
        if (fParent->Children(i) == this)
            return i;
    return 0;
}

TSimpleHTMLNode *TSimpleHTMLNode::AddChild(const QString &tagName)
{
    Invalidate();
    // Children are held by unique_ptr, so RemoveChild and RemoveAllChildren destroy the removed
    // subtrees.
    fChildren.push_back(std::make_unique<TSimpleHTMLNode>(this, tagName));
    return fChildren.back().get();
}

void TSimpleHTMLNode::RemoveChild(int index)
{
    if (index >= 0 && index < ChildCount()) {
        Invalidate();
        fChildren.erase(fChildren.begin() + index);
    }
}

void TSimpleHTMLNode::RemoveAllChildren()
{
    Invalidate();
    fChildren.clear();
}

// Walks to the root because each ancestor's measured size includes this node's. The cache is reset
// through const pointers, so it is mutable.
void TSimpleHTMLNode::Invalidate()
{
    for (const TSimpleHTMLNode *n = this; n; n = n->fParent)
        n->fSizeCache.reset();
}

QString TSimpleHTMLNode::Attributes(const QString &name) const
{
    // Names compare case-insensitively, and a missing attribute gives an empty string.
    for (const auto &a : fAttributes)
        if (a.first.compare(name, Qt::CaseInsensitive) == 0)
            return a.second;
    return {};
}

bool TSimpleHTMLNode::HasAttribute(const QString &name) const
{
    return std::any_of(fAttributes.begin(), fAttributes.end(),
                       [&](const auto &a) { return a.first.compare(name, Qt::CaseInsensitive) == 0; });
}

void TSimpleHTMLNode::SetAttribute(const QString &name, const QString &value)
{
    Invalidate();
    for (qsizetype i = 0; i < fAttributes.size(); ++i)
        if (fAttributes[i].first.compare(name, Qt::CaseInsensitive) == 0) {
            // An empty value removes the attribute, and a new name is dropped silently once
            // MaxAttributes are stored.
            if (value.isEmpty())
                fAttributes.removeAt(i);
            else
                fAttributes[i].second = value;
            return;
        }
    if (!value.isEmpty() && fAttributes.size() < SimpleHTMLLimits::MaxAttributes)
        fAttributes.append({name, value});
}

QString TSimpleHTMLNode::InnerText() const
{
    // A leaf returns its own text. An element joins its children's text with single spaces, so "a"
    // and "b" give "a b".
    if (!HasChildren())
        return fText;
    QString result;
    for (const auto &child : fChildren) {
        if (!result.isEmpty())
            result += u' ';
        result += child->InnerText();
    }
    return result;
}

QString TSimpleHTMLNode::InnerHTML() const
{
    if (!HasChildren())
        return SimpleHTMLEntities::Encode(fText);
    QString result;
    for (const auto &child : fChildren)
        result += child->OuterHTML();
    return result;
}

QString TSimpleHTMLNode::OuterHTML() const
{
    // An unnamed text node writes only its encoded text. An element with nothing inside is written
    // self-closing, as "<BR/>".
    if (fTagName.isEmpty())
        return InnerHTML();
    QString result = u'<' + fTagName;
    for (const auto &a : fAttributes)
        result += u' ' + a.first + QStringLiteral("=\"") + SimpleHTMLEntities::Encode(a.second) + u'"';
    const QString inner = InnerHTML();
    if (inner.isEmpty())
        return result + QStringLiteral("/>");
    return result + u'>' + inner + QStringLiteral("</") + fTagName + u'>';
}

void TSimpleHTMLNode::ApplyFont(QFont &f, quint32 &flags) const
{
    auto setFlag = [&flags](quint32 flag, bool on) { flags = on ? (flags | flag) : (flags & ~flag); };
    // DIR is honoured on any tag. Values other than RTL or LTR leave the inherited direction flag
    // alone.
    if (HasAttribute(QStringLiteral("DIR"))) {
        const QString dir = Attributes(QStringLiteral("DIR"));
        if (dir.compare(u"RTL", Qt::CaseInsensitive) == 0)
            setFlag(TextFlag::RtlReading, true);
        else if (dir.compare(u"LTR", Qt::CaseInsensitive) == 0)
            setFlag(TextFlag::RtlReading, false);
    }
    const QString &t = fTagName;
    if (t == u"FONT") {
        if (HasAttribute(QStringLiteral("FACE")))
            f.setFamily(Attributes(QStringLiteral("FACE")));
        if (HasAttribute(QStringLiteral("SIZE"))) {
            const QString v = Attributes(QStringLiteral("SIZE"));
            // "+2" or "-1" adjusts the current size and a bare number replaces it, in the font's
            // own unit. Text that is not a number is ignored.
            const bool relative = v.startsWith(u'+') || v.startsWith(u'-');
            bool ok = false;
            const int n = v.toInt(&ok);
            if (ok)
                SetFontSize(f, relative ? FontSize(f) + n : n);
        }
    } else if (t == u"B" || t == u"STRONG") {
        f.setBold(true);
    } else if (t == u"I") {
        f.setItalic(true);
    } else if (t == u"U") {
        f.setUnderline(true);
    } else if (t == u"S" || t == u"STRIKE") {
        f.setStrikeOut(true);
    } else if (t == u"SUP") {
        // SUP and SUB shrink the font to 70%, so 10 becomes 7, and set the flag that VerticalPlace
        // and Draw read.
        ScaleFont(f, 70);
        setFlag(TextFlag::Superscript, true);
    } else if (t == u"SUB") {
        ScaleFont(f, 70);
        setFlag(TextFlag::Subscript, true);
    } else if (t == u"SMALL") {
        ScaleFont(f, 75);
    } else if (t == u"BIG") {
        ScaleFont(f, 125);
    }
}

void TSimpleHTMLNode::ApplyStyle(TCanvas &canvas) const
{
    QPainter &p = canvas.Painter;
    QFont f = p.font();
    ApplyFont(f, canvas.TextFlags);
    p.setFont(f);
    if (fTagName == u"FONT") {
        if (HasAttribute(QStringLiteral("COLOR"))) {
            QPen pen = p.pen();
            pen.setColor(SimpleHTMLColor::ParseColor(Attributes(QStringLiteral("COLOR")), pen.color()));
            p.setPen(pen);
        }
        if (HasAttribute(QStringLiteral("BGCOLOR"))) {
            // Giving a clear brush a colour makes it solid, so the text gets its background.
            const QColor c = SimpleHTMLColor::ParseColor(Attributes(QStringLiteral("BGCOLOR")), p.brush().color());
            p.setBrush(QBrush(c, Qt::SolidPattern));
        }
    }
}

TSimpleHTMLNode::ImageBox TSimpleHTMLNode::ImageBoxOf() const
{
    // A node without a document measures and draws as this empty picture.
    static const QImage kEmpty;
    TSimpleHTML *doc = Document();
    const QImage *image = doc ? &doc->GetImage(Attributes(QStringLiteral("SRC"))) : &kEmpty;
    const int side = SimpleHTMLLimits::MaxImageSide;
    // A WIDTH or HEIGHT that is present but not numeric gives 0, so the picture is not drawn. An
    // absent one uses the picture's own size, capped at MaxImageSide.
    ImageBox box{image,
                 HasAttribute(QStringLiteral("WIDTH")) ? AttributeNumber(*this, QStringLiteral("WIDTH"))
                                                       : std::min(image->width(), side),
                 HasAttribute(QStringLiteral("HEIGHT")) ? AttributeNumber(*this, QStringLiteral("HEIGHT"))
                                                        : std::min(image->height(), side),
                 AttributeNumber(*this, QStringLiteral("HSPACE")), AttributeNumber(*this, QStringLiteral("VSPACE"))};
    return box;
}

QSize TSimpleHTMLNode::MeasureStyled(const QFont &font, quint32 flags, const QPaintDevice *device) const
{
    if (HasChildren()) {
        // Children sit side by side: widths add up in 64 bits before clamping, and the height is
        // the tallest child's.
        qint64 width = 0;
        int height = 0;
        for (const auto &child : fChildren) {
            const QSize s = child->Measure(font, flags, device);
            width += s.width();
            height = std::max(height, s.height());
        }
        return QSize(ClampExtent(width), height);
    }
    if (fTagName == u"IMG") {
        const ImageBox b = ImageBoxOf();
        return QSize(b.width + 2 * b.hspace, b.height + 2 * b.vspace);
    }
    if (fText.isEmpty())
        return QSize(0, 0);
    const QFontMetrics fm(font, const_cast<QPaintDevice *>(device));
    return QSize(ClampExtent(fm.horizontalAdvance(fText)), fm.height());
}

QSize TSimpleHTMLNode::Measure(const QFont &font, quint32 flags, const QPaintDevice *device) const
{
    const int dpi = device ? device->logicalDpiY() : 0;
    // The DPI is compared as well as the device pointer, alongside the incoming font and flags.
    if (fSizeCache && fSizeCache->flags == flags && fSizeCache->device == device && fSizeCache->dpi == dpi
        && fSizeCache->font == font)
        return fSizeCache->size;
    // Only the font decides a size: measuring styles a copy of it, never the painter.
    QFont styled = font;
    quint32 styledFlags = flags;
    ApplyFont(styled, styledFlags);
    const QSize size = MeasureStyled(styled, styledFlags, device);
    // The key stores the unstyled font and flags the caller passed, matching the comparison above.
    fSizeCache = SizeCache{font, flags, device, dpi, size};
    return size;
}

QSize TSimpleHTMLNode::Extend(TCanvas &canvas) const
{
    return Measure(canvas.Painter.font(), canvas.TextFlags, canvas.Painter.device());
}

void TSimpleHTMLNode::Draw(TCanvas &canvas, const QRect &area) const
{
    // DUR used to stall drawing for half a second while pumping window messages;
    // inside a paint under the marquee's lock that only invites re-entrancy, so
    // it is laid out like any other element.
    TCanvasRecall recall(&canvas);
    // Style accumulates on the canvas, so each child draws over its ancestors' font, colours and
    // flags.
    ApplyStyle(canvas);
    QPainter &p = canvas.Painter;

    if (HasChildren()) {
        // Children wholly outside what the painter can show are only stepped over.
        const QRectF seen = VisibleArea(p);
        QRect rect = area;
        for (const auto &child : fChildren) {
            // The child is measured with the canvas as this node has styled it; the child applies
            // its own style to a copy.
            const int width = child->Extend(canvas).width();
            const Edges e(rect);
            const int left = canvas.RightToLeft() ? e.right - width : e.left;
            if (left < seen.right() && left + width > seen.left())
                child->Draw(canvas, rect);
            // The rectangle advances for every child, drawn or skipped, so later children keep
            // their places.
            Advance(canvas, rect, width);
        }
        return;
    }

    const Edges e(area);
    if (fTagName == u"IMG") {
        const ImageBox b = ImageBoxOf();
        // In right-to-left text the picture is placed against the right edge, keeping hspace on
        // the reading side.
        const int left = canvas.RightToLeft() ? e.right - b.width - b.hspace : e.left + b.hspace;
        int top;
        if (canvas.Superscript())
            top = e.top + b.vspace;
        else if (canvas.Subscript())
            top = e.bottom - b.height - b.vspace;
        else
            top = (e.top + e.bottom - b.height) / 2;
        // A null picture, or a zero width or height, draws nothing but still occupies its measured
        // space.
        if (!b.image->isNull() && b.width > 0 && b.height > 0)
            p.drawImage(QRect(left, top, b.width, b.height), *b.image);
        return;
    }

    if (fText.isEmpty())
        return;
    const QFontMetrics fm = p.fontMetrics();
    const int width = fm.horizontalAdvance(fText);
    const int height = fm.height();
    const QRect box(canvas.RightToLeft() ? e.right - width : e.left, VerticalPlace(canvas, e, height), width, height);
    // A solid brush comes from a BGCOLOR on an enclosing FONT and fills the run's box before the
    // text is drawn.
    if (p.brush().style() == Qt::SolidPattern)
        p.fillRect(box, p.brush().color());
    // The direction is forced to match the canvas, and the box is not clipped.
    const int flags = Qt::TextSingleLine | Qt::TextDontClip | Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignTop
        | (canvas.RightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
    p.drawText(box, flags, fText);
}

void TSimpleHTMLNode::CollectLinksInto(TCanvas &canvas, const QRect &area, TSimpleLinks &links, int &added) const
{
    TCanvasRecall recall(&canvas);
    ApplyStyle(canvas);
    if (fTagName == u"A" && HasAttribute(QStringLiteral("HREF"))) {
        // MeasureStyled is used because the painter's font already carries this node's style. The
        // whole link, children included, becomes one rectangle, and its children are not visited.
        const QSize s = MeasureStyled(canvas.Painter.font(), canvas.TextFlags, canvas.Painter.device());
        const Edges e(area);
        const int left = canvas.RightToLeft() ? e.right - s.width() : e.left;
        links.Add(Attributes(QStringLiteral("HREF")),
                  QRect(left, VerticalPlace(canvas, e, s.height()), s.width(), s.height()));
        ++added;
        return;
    }
    if (!HasChildren())
        return;
    QRect rect = area;
    for (const auto &child : fChildren) {
        child->CollectLinksInto(canvas, rect, links, added);
        // Advances by the same measured width that Draw uses, so link rectangles line up with the
        // drawn runs.
        Advance(canvas, rect, child->Extend(canvas).width());
    }
}

// ---------------------------------------------------------------- TSimpleHTML

TSimpleHTML::TSimpleHTML(const QString &html) : TSimpleHTMLNode(nullptr, QStringLiteral("HTML"))
{
    // fParsed holds whether the whole text was accepted. A text refused part-way keeps the nodes
    // built before the failing point.
    fParsed = Parse(html);
}

TSimpleHTML::~TSimpleHTML() = default;

TSimpleHTML *TSimpleHTML::Document() const
{
    return const_cast<TSimpleHTML *>(this);
}

int TSimpleHTML::CollectLinks(TCanvas &canvas, const QRect &rect, TSimpleLinks &links)
{
    int added = 0;
    CollectLinksInto(canvas, rect, links, added);
    return added;
}

const QImage &TSimpleHTML::GetImage(const QString &source)
{
    auto it = fImages.find(source);
    if (it != fImages.end())
        return it.value();
    // An empty placeholder is stored before the handler runs, so a handler that asks for the same
    // source gets it back instead of recursing. A failed load stays cached as empty.
    it = fImages.insert(source, QImage());
    QImage picture;
    DoGetImage(source, picture);
    // Re-find: a handler may itself have asked for other pictures.
    it = fImages.find(source);
    it.value() = picture;
    return it.value();
}

void TSimpleHTML::DoGetImage(const QString &uri, QImage &image)
{
    if (OnGetImage) {
        // When OnGetImage is set it alone supplies the picture, and the file loader is not tried.
        OnGetImage(this, uri, image);
        return;
    }
    LoadImageFile(uri, image);
}

void LoadImageFile(const QString &uri, QImage &image)
{
    // Only plain files of picture size: a source naming a device or a FIFO
    // would otherwise block the paint.
    const QFileInfo info(uri);
    if (uri.isEmpty() || !info.isFile() || info.size() > SimpleHTMLLimits::MaxImageFileBytes)
        return;
    QImageReader reader(uri);
    QImage loaded;
    // A failed read leaves the caller's image unchanged.
    if (reader.read(&loaded))
        image = loaded;
}

bool TSimpleHTML::Parse(const QString &s)
{
    TSimpleHTMLNode *cur = this;
    int depth = 0;
    int nodes = 0;
    QString pending;
    const qsizetype n = s.size();
    qsizetype i = 0;
    qsizetype last = 0;  // start of the characters not yet added to pending
    qsizetype semi = -1; // next ';' after the current '&' (n when there is none)

    // Text before a closing tag becomes the element's own text when it has no children, so
    // "<B>hi</B>" is one B node with text "hi". Otherwise it becomes an unnamed child, as "x" does
    // in "<B><I>y</I>x</B>".
    auto storePending = [&](bool closingNext) {
        if (pending.isEmpty())
            return;
        if (!cur->HasChildren() && closingNext) {
            cur->SetText(pending);
        } else {
            cur->AddChild(QString())->SetText(pending);
            ++nodes;
        }
        pending.clear();
    };
    auto skipSpace = [&] {
        while (i < n && IsSpace(s.at(i)))
            ++i;
    };
    auto readName = [&]() -> QString {
        const qsizetype start = i;
        while (i < n && s.at(i).isLetterOrNumber())
            ++i;
        return s.mid(start, i - start);
    };

    while (i < n) {
        const QChar c = s.at(i);
        if (c == u'&') {
            // semi is reused while it still lies ahead, so a run of '&' with no ';' scans for ';'
            // once rather than once per '&'.
            if (semi <= i) {
                semi = s.indexOf(u';', i + 1);
                if (semi < 0)
                    semi = n;
            }
            if (semi < n) {
                // An unknown entity stays as written: last does not move, so the '&' and its name
                // are later copied unchanged.
                if (auto ch = SimpleHTMLEntities::Decode(QStringView(s).mid(i + 1, semi - i - 1))) {
                    pending += QStringView(s).mid(last, i - last);
                    pending += *ch;
                    i = semi + 1;
                    last = i;
                    continue;
                }
            }
            ++i;
            continue;
        }
        if (c != u'<') {
            ++i;
            continue;
        }

        pending += QStringView(s).mid(last, i - last);
        storePending(i + 1 < n && s.at(i + 1) == u'/');
        // Checked at each tag, after the preceding text is stored, so the count covers both
        // element and text child nodes.
        if (nodes >= SimpleHTMLLimits::MaxNodes)
            return false;
        ++i;
        const bool closing = i < n && s.at(i) == u'/';
        if (closing)
            ++i;

        // Comments are dropped, and one without "-->" makes the parse fail.
        if (!closing && QStringView(s).mid(i, 3) == u"!--") {
            const qsizetype end = s.indexOf(u"-->", i + 3);
            if (end < 0)
                return false;
            i = end + 3;
            last = i;
            continue;
        }

        // Tag names are letters and digits, upper-cased to match the tag tests elsewhere. Text
        // such as "1 < 2" fails the parse.
        const QString name = readName().toUpper();
        if (name.isEmpty())
            return false;
        skipSpace();

        if (closing) {
            // A closing tag must name the innermost open element, so "<B><I></B>" fails, as does a
            // closing tag at the root.
            if (i >= n || s.at(i) != u'>' || name != cur->TagName() || !cur->Parent())
                return false;
            cur = cur->Parent();
            --depth;
            ++i;
            last = i;
            continue;
        }

        QList<QPair<QString, QString>> attributes;
        // Follows the same rules as SetAttribute: a repeated name takes the later value, an empty
        // value removes the name, and names past MaxAttributes are dropped.
        auto setAttribute = [&](const QString &attr, const QString &value) {
            for (qsizetype k = 0; k < attributes.size(); ++k)
                if (attributes[k].first.compare(attr, Qt::CaseInsensitive) == 0) {
                    if (value.isEmpty())
                        attributes.removeAt(k);
                    else
                        attributes[k].second = value;
                    return;
                }
            if (!value.isEmpty() && attributes.size() < SimpleHTMLLimits::MaxAttributes)
                attributes.append({attr, value});
        };
        while (i < n && s.at(i) != u'>' && s.at(i) != u'/') {
            const QString attr = readName();
            if (attr.isEmpty())
                return false;
            skipSpace();
            QString value;
            if (i < n && s.at(i) == u'=') {
                ++i;
                // Only spaces are skipped after "=", not tabs or newlines.
                while (i < n && s.at(i) == u' ')
                    ++i;
                if (i >= n || s.at(i) == u'>')
                    return false;
                const QChar q = s.at(i);
                if (q == u'"' || q == u'\'') {
                    const qsizetype close = s.indexOf(q, i + 1);
                    if (close < 0)
                        return false;
                    value = s.mid(i + 1, close - i - 1);
                    i = close + 1;
                } else {
                    const qsizetype start = i++;
                    // An unquoted value ends at a space or '>', so it may contain '/', as in
                    // SRC=a/b.png. Reaching the end of the text fails the parse.
                    while (i < n && s.at(i) != u' ' && s.at(i) != u'>')
                        ++i;
                    if (i >= n)
                        return false;
                    value = s.mid(start, i - start);
                }
                skipSpace();
            }
            // An attribute written without "=" has an empty value. It is not stored, and it
            // removes any earlier attribute of the same name.
            setAttribute(attr, SimpleHTMLEntities::DecodeAttribute(value));
        }
        if (i >= n)
            return false;
        const bool selfClosing = s.at(i) == u'/';
        if (selfClosing && (i + 1 >= n || s.at(i + 1) != u'>'))
            return false;
        // Nesting is bounded so measuring and drawing, which recurse, stay on the stack.
        if (!selfClosing && depth >= MaxDepth)
            return false;
        TSimpleHTMLNode *element = cur->AddChild(name);
        ++nodes;
        for (const auto &a : attributes)
            element->SetAttribute(a.first, a.second);
        if (selfClosing) {
            // A self-closing tag steps over "/>" and stays at the current level. An opening tag
            // becomes the element that new children go into.
            i += 2;
        } else {
            cur = element;
            ++depth;
            ++i;
        }
        last = i;
    }

    // Any element still open at the end makes the parse fail.
    if (cur != this)
        return false;
    // Trailing text follows storePending's rule: the root's own text if it has no children,
    // otherwise an unnamed child.
    pending += QStringView(s).mid(last);
    if (!pending.isEmpty()) {
        if (!HasChildren())
            SetText(pending);
        else
            AddChild(QString())->SetText(pending);
    }
    return true;
}
