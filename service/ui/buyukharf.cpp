#include "buyukharf.h"

#include <QLineEdit>

namespace kestro {

void BuyukHarfZorla(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString &text) {
        // Locale-free upper case: "i" becomes "I", as user names are stored.
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int pos = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(qMin(pos, int(upper.size())));
    });
}

} // namespace kestro
