/*
 * Implements the deep copy and the append path of TextStore. Each cell is stored by appending its
 * UTF-8 bytes to one growing buffer and recording their start and length.
 */
#include "textstore.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace kestro {

TextStore::TextStore(const TextStore &o) { *this = o; }

TextStore &TextStore::operator=(const TextStore &o)
{
    if (this == &o)
        return *this;
    m_refs = o.m_refs;
    m_used = o.m_used;
    // The copy's buffer is sized to the used bytes only, without the source's spare capacity.
    m_capacity = o.m_used;
    m_bytes.reset(m_used ? new char[m_used] : nullptr);
    if (m_used)
        std::memcpy(m_bytes.get(), o.m_bytes.get(), m_used);
    return *this;
}

TextStore::Ref TextStore::storeBytes(const char *data, size_t bytes)
{
    // Offsets and lengths are 32-bit, so the whole buffer must stay below 4 GB.
    if (m_used + bytes > std::numeric_limits<uint32_t>::max())
        throw std::length_error("text column over 4 GB");
    if (m_used + bytes > m_capacity) {
        // For example, an empty store receiving 10 bytes allocates 4096, and later growth at least
        // doubles.
        const size_t capacity = std::max({m_capacity * 2, m_used + bytes, size_t(4096)});
        std::unique_ptr<char[]> bigger(new char[capacity]); // not zero-filled
        if (m_used)
            std::memcpy(bigger.get(), m_bytes.get(), m_used);
        m_bytes = std::move(bigger);
        m_capacity = capacity;
    }
    if (bytes)
        std::memcpy(m_bytes.get() + m_used, data, bytes);
    const Ref r{uint32_t(m_used), uint32_t(bytes)};
    m_used += bytes;
    return r;
}

TextStore::Ref TextStore::store(QStringView s)
{
    const QByteArray u = s.toUtf8();
    return storeBytes(u.constData(), size_t(u.size()));
}

} // namespace kestro
