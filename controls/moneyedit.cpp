/*
 * Parses typed money text in Turkish notation and backs a line edit with it. ParaMetniOku strips
 * one minus sign, splits the text at a comma or a qualifying dot, checks the parts with the digit
 * and grouping helpers, and reads the result with the C locale. ParaEdit keeps the last accepted
 * amount in m_value and shows it through FormatFloat in m_format. When the focus leaves, valid
 * text is rewritten in that format; invalid text is warned about through dogrula once the focus
 * change has settled.
 */
#include "moneyedit.h"

#include "messages.h"
#include "numberformat.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace kestro {

namespace {

// An empty view passes, which lets an absent fraction or integer part through; the caller checks
// for both parts being empty separately.
bool rakamlar(QStringView s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// "1", "12", "1.500", "12.345.678": a first group of one to three digits (not a
// lone leading zero before a group), then groups of exactly three.
bool binlikGruplari(QStringView s)
{
    // A single group accepts any digit run, leading zeros included. With dots, "0.500" fails
    // because its first group starts with 0, and "1.50" fails because a later group is not three
    // digits.
    const QList<QStringView> groups = s.split(QLatin1Char('.'));
    if (groups.size() == 1)
        return rakamlar(s);
    const QStringView first = groups.first();
    if (first.isEmpty() || first.size() > 3 || !rakamlar(first) || first.startsWith(QLatin1Char('0')))
        return false;
    for (qsizetype i = 1; i < groups.size(); ++i)
        if (groups[i].size() != 3 || !rakamlar(groups[i]))
            return false;
    return true;
}

} // namespace

bool ParaMetniOku(const QString &text, double &value)
{
    QString t = text.trimmed();
    bool eksi = false;
    // Only one leading minus is removed, so "--5" leaves "-5", which fails the digit checks below.
    if (t.startsWith(QLatin1Char('-'))) {
        eksi = true;
        t = t.mid(1);
    }
    if (t.isEmpty()) {
        if (eksi)
            return false;
        value = 0.0;
        return true;
    }
    // Trace of "1.500,50": tam "1.500" passes the grouping check and kesir is "50". With the dots
    // removed, "1500.50" reads as 1500.5.
    if (t.count(QLatin1Char(',')) > 1)
        return false;
    QString tam, kesir;
    const qsizetype virgul = t.indexOf(QLatin1Char(','));
    if (virgul >= 0) {
        tam = t.left(virgul);
        kesir = t.mid(virgul + 1);
        if (!binlikGruplari(tam) || !rakamlar(kesir))
            return false;
    } else {
        const qsizetype noktalar = t.count(QLatin1Char('.'));
        const qsizetype son = t.lastIndexOf(QLatin1Char('.'));
        // sonra counts the characters after the last dot. "1500.5" gives 1 and is read as a
        // decimal. "1.500" gives 3 with a valid grouping and reads as 1500. "1.5000" gives 4 and
        // is refused.
        const qsizetype sonra = t.size() - son - 1;
        if (noktalar == 0) {
            tam = t;
        } else if (noktalar == 1 && sonra <= 2) {
            // A decimal dot: "1500.5", "12.50", ".5", "5."
            tam = t.left(son);
            kesir = t.mid(son + 1);
        } else if (sonra == 3 && binlikGruplari(t)) {
            tam = t;
        } else {
            return false;
        }
        if (!rakamlar(kesir) || !rakamlar(QString(tam).remove(QLatin1Char('.'))))
            return false;
    }
    tam.remove(QLatin1Char('.'));
    // Refuses "." and "," on their own, where both parts end up empty.
    if (tam.isEmpty() && kesir.isEmpty())
        return false;
    bool ok = false;
    // The C locale keeps the result independent of the system locale. An empty part becomes "0",
    // so ".5" reads as 0.5 and "5." as 5.
    const double v = QLocale::c().toDouble((tam.isEmpty() ? QStringLiteral("0") : tam) + QLatin1Char('.')
                                               + (kesir.isEmpty() ? QStringLiteral("0") : kesir),
                                           &ok);
    // A long enough digit run overflows to infinity and is refused here.
    if (!ok || !std::isfinite(v))
        return false;
    value = eksi ? -v : v;
    return true;
}

QString ParaMetniHatasi(const QString &text)
{
    return QStringLiteral("Yazılan tutar okunamadı: \"%1\"\nKuruş için virgül kullanınız, örneğin 1500,50 "
                          "ya da 1.500,50.")
        .arg(text.trimmed());
}

ParaEdit::ParaEdit(QWidget *parent) : QLineEdit(parent), m_format(QString::fromLatin1(ParaBicimi))
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValue(0.0);
}

double ParaEdit::value() const
{
    // The stored value is returned instead of re-reading the shown text, which FormatFloat may
    // have rounded.
    if (isReadOnly())
        return m_value;
    double v = 0;
    return ParaMetniOku(text(), v) ? v : m_value;
}

bool ParaEdit::gecerli() const
{
    double v = 0;
    return isReadOnly() || ParaMetniOku(text(), v);
}

bool ParaEdit::dogrula()
{
    if (gecerli())
        return true;
    // Stops a second warning if showing the first leads back here, for instance through the
    // deferred focus-out check.
    if (m_uyariyor)
        return false;
    m_uyariyor = true;
    UyariVer(ParaMetniHatasi(text()));
    m_uyariyor = false;
    setFocus();
    selectAll();
    return false;
}

void ParaEdit::setValue(double v)
{
    m_value = v;
    setText(FormatFloat(m_format, v));
}

void ParaEdit::setDisplayFormat(const QString &f)
{
    m_format = f;
    // Redraws the stored value, so text that was typed but not yet accepted is replaced.
    setValue(m_value);
}

void ParaEdit::keyReleaseEvent(QKeyEvent *e)
{
    QLineEdit::keyReleaseEvent(e);
    emit keyReleased(e->key());
}

void ParaEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    if (isReadOnly())
        return;
    if (gecerli()) {
        // Valid text becomes the stored value and is rewritten in the display format; for example,
        // "1500,5" is stored as 1500.5.
        setValue(value());
        return;
    }
    // Only when the user moves on, after the focus change is done; a closing
    // dialog does not warn about what it throws away.
    const Qt::FocusReason r = e->reason();
    if (r != Qt::TabFocusReason && r != Qt::BacktabFocusReason && r != Qt::MouseFocusReason)
        return;
    // The QPointer and the context object cover the edit being destroyed before the zero-delay
    // timer fires.
    QPointer<ParaEdit> self(this);
    QTimer::singleShot(0, this, [self] {
        // Back in the edit already (a dialog's accept has warned): nothing more to say.
        if (self && self->isVisible() && self->window()->isVisible() && !self->hasFocus())
            self->dogrula();
    });
}

} // namespace kestro
