// A money edit: shows its value as "#,###,##0.00" under Turkish settings;
// when editable, the typed text is read back exactly (ParaMetniOku) or
// refused with a message, never guessed.
#pragma once

#include <QLineEdit>

namespace kestro {

// Reads a typed amount. A comma is the decimal separator; a dot before one or
// two final digits is one too ("1500.5", "0.5"); a dot followed by exactly three
// digits separates thousands ("1.500", "1.500,5"). Anything else ("1.5000",
// "0.500", "1,500.5", "1.50,5", letters) is refused: answers false, `value` untouched.
// An empty text reads as 0.
bool ParaMetniOku(const QString &text, double &value);

// The warning shown for a text ParaMetniOku refuses.
QString ParaMetniHatasi(const QString &text);

class ParaEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ParaEdit(QWidget *parent = nullptr);

    // The typed value when it reads, else the last value that did.
    double value() const;
    void setValue(double v);
    QString displayFormat() const { return m_format; }
    void setDisplayFormat(const QString &f);

    // True when the edit is read-only or its text reads.
    bool gecerli() const;
    // When the text does not read: warns, selects the text, gives it the focus
    // and answers false.
    bool dogrula();

signals:
    void keyReleased(int key);

protected:
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    double m_value = 0.0;
    QString m_format;
    bool m_uyariyor = false;
};

} // namespace kestro
