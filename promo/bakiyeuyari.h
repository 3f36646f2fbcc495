// The overdue-balance warning under the cart, fetched on a thread of its own
// every time the cart tab is shown.
#pragma once

#include <QtGlobal>

class QLabel;

namespace kestro {

class ServerConnection;

// Starts the check for `carino` on a new thread; when it ends, the label
// shows the server's text (empty on any failure, without a message). When
// several checks overlap, the last one to finish sets the label.
void CariBakiyeUyariBak(const ServerConnection &bagc, qint32 carino, QLabel *lbluyarbakiye);

} // namespace kestro
