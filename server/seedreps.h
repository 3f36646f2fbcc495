// Demonstration data for the representatives' screens.
#pragma once

namespace kestro::server {

// Gives the TEMSILCI representative customers in every order state and with
// cart lines. Runs inside the demonstration seed's transaction.
void seedRepresentativeDemo();

} // namespace kestro::server
