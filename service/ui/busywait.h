// The window's wait for a direct server call: it keeps painting, shows that it
// is busy (cursor, and a small indicator when the wait goes on), and takes no
// input until the call has ended; input given meanwhile follows it in order.
#pragma once

#include <functional>

namespace kestro {

// Makes server calls of the user-interface thread wait this way (once; idempotent).
void PencereBekletmeyiKur();

// The wait itself: runs until `finished` answers true.
void BeklerkenBoya(const std::function<bool()> &finished);

} // namespace kestro
