// "Tekrar Sipariş Ver": the lines of a sent order into the cart again, priced
// by the server as of today; the stocks no longer sold are named to the user.
#pragma once

namespace kestro {

class ServerConnection;
class TSonucBilgisi;

// One server call for the whole order, then one message. True when at least
// one line went into the cart (the caller reloads the cart).
bool TekrarSiparisVer(ServerConnection &bagc, const TSonucBilgisi &sbilgi, int idno);

} // namespace kestro
