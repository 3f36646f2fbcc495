// Demonstration statement of the dealer account that BAYI signs in to.
#pragma once

namespace kestro::server {

// Invoices with lines, a return, collections in cash and by virtual POS and a
// payment for account 100, dated between its opening and today. Needs the
// stocks and the account's opening in place.
void seedDealerStatement(int stockCount);

} // namespace kestro::server
