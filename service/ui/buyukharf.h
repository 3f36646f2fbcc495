// Line edits whose typed letters become capitals.
#pragma once

class QLineEdit;

namespace kestro {

// Turns every typed letter into a capital, keeping the cursor where it was.
void BuyukHarfZorla(QLineEdit *edit);

} // namespace kestro
