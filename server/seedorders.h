// Demonstration orders that show every screen of order history and balances.
#pragma once

namespace kestro::server {

// For the dealer accounts of the demonstration users: one order in each
// processing state, partly delivered lines, open balances on several stocks,
// notes of both sides and a seller's note. Runs inside the seeding transaction.
void seedOrderShowcase(int stockCount);

} // namespace kestro::server
