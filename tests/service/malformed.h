// Malformed HTTP answers for the transport: known killers and seeded mutations
// of a well-formed answer. Shared by the CTest suite and the fuzz driver.
#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace malformed {

// A well-formed answer with `body` as JSON content.
QByteArray answer(const QByteArray &body, const QByteArray &extraHeaders = {});
// The platform-name answer a server gives the open.
QByteArray platformAnswer();
// A one-row table answer of the stock search.
QByteArray tableAnswer();

// Answers that crashed or confused clients, and the edge cases around them.
QList<QByteArray> knownCases();

// A mutation of `seed` chosen by the deterministic generator state `state`.
QByteArray mutate(const QByteArray &seed, uint64_t &state);

} // namespace malformed
