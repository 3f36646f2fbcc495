// Demonstration content of the promotional screens: the news strip markup,
// announcements and opening advertisements with their pictures.
#pragma once

namespace kestro::server {

// Replaces the news text and the announcement rows; runs inside the seed's transaction.
void seedPromoContent();

} // namespace kestro::server
