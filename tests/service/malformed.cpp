/*
 * Builds raw HTTP/1.1 response bytes for service tests. answer() wraps a JSON body in a 200
 * response with a matching Content-Length, and platformAnswer() and tableAnswer() supply two
 * fixed, well-formed replies. knownCases() lists hand-written broken or unusual responses.
 * mutate() derives further variants from any seed, drawing every choice from a caller-owned
 * splitmix64 state. The same seed bytes and starting state therefore give the same output, so a
 * failing case can be replayed, while reusing one state variable across calls yields different
 * mutations.
 */
#include "malformed.h"

namespace malformed {

namespace {

// Each call advances s through the reference by a fixed increment, then mixes the result with
// shift-xor-multiply rounds.
uint64_t next(uint64_t &s)
{
    // splitmix64: cheap and reproducible from a seed.
    uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Reduces by modulo into [0, n), slightly biased for large n. For n of zero or less it returns 0
// without touching the state.
int below(uint64_t &s, int n) { return n <= 0 ? 0 : int(next(s) % uint64_t(n)); }

} // namespace

// extraHeaders is spliced in verbatim, so each of its headers must carry its own trailing \r\n. A
// body of "{}" gives Content-Length: 2.
QByteArray answer(const QByteArray &body, const QByteArray &extraHeaders)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + extraHeaders
        + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray platformAnswer() { return answer(R"J({"result":["Kestro B2B Sunucusu (Linux)"]})J"); }

QByteArray tableAnswer()
{
    return answer(R"J({"result":[{"table":[["STOKNO",6,0,0,0,4,0,0,false,false,0,false,false],)J"
                  R"J(["FIYAT",7,0,0,0,8,0,0,false,false,0,false,false]],"STOKNO":[1],"FIYAT":[2.5]}]})J");
}

QList<QByteArray> knownCases()
{
    QList<QByteArray> c;
    // The length is passed explicitly so that exactly these 15 bytes are taken.
    c << QByteArray("HTTP/Fr\n \r7:\nF}", 15);
    // A line starting with a space or tab is an obsolete folded header continuation.
    c << "HTTP/1.1 200 OK\r\n X-Folded: y\r\nContent-Length: 2\r\n\r\n{}";
    c << "HTTP/1.1 200 OK\r\n X-Folded: y\r\n\r\n";
    c << "HTTP/1.1 200 OK\r\n\tX-Folded: y\r\nContent-Type: application/json\r\n\r\n{\"result\":[\"x\"]}";
    c << "HTTP/1.1 200 OK\r\nA: b\r\n  folded\r\n continued\r\nContent-Length: 0\r\n\r\n";
    c << " HTTP/1.1 200 OK\r\n\r\n";
    c << "HTTP/1.1 200 OK\n \n \n\n";
    c << "HTTP/1.1 200 OK\r\n\r\n"; // no length: body until close
    c << "";
    c << "HTTP/1.1";
    c << "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"result\":[";
    // The next three cases give a negative, an overflowing and a duplicated conflicting
    // Content-Length.
    c << "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n{}";
    c << "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n{}";
    c << "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 7\r\n\r\n{}";
    // The next three cases give a non-hex chunk size, a chunk size too large for 64 bits, and
    // chunked framing combined with Content-Length.
    c << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n";
    c << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFF\r\n{}";
    c << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n2\r\n{}\r\n0\r\n\r\n";
    c << "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 6\r\n\r\nnotgz!";
    c << "HTTP/1.1 200 OK\r\nContent-Encoding: zstd\r\nContent-Length: 6\r\n\r\n(\xb5/\xfd\0\0";
    c << "HTTP/1.1 200 OK\r\nContent-Encoding: br, gzip, deflate, zstd\r\nContent-Length: 2\r\n\r\n{}";
    c << "HTTP/1.1 100 Continue\r\n\r\n";
    c << "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
    c << "HTTP/1.1 999 Nope\r\nContent-Length: 2\r\n\r\n{}";
    c << "HTTP/1.1 301 Moved\r\nLocation: http://127.0.0.1:1/x\r\nContent-Length: 0\r\n\r\n";
    c << "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Negotiate\r\nWWW-Authenticate: NTLM\r\nContent-Length: 0\r\n\r\n";
    c << "HTTP/1.1 500 Error\r\nContent-Length: 20\r\n\r\n{\"error\":12345678901}";
    c << "HTTP/1.1 200 OK\r\nSet-Cookie: a=b; Domain=..; Path=\r\nContent-Length: 2\r\n\r\n{}";
    c << "HTTP/1.1 200 OK\r\nAlt-Svc: h3=\":1\"\r\nStrict-Transport-Security: max-age=-1\r\nContent-Length: 2\r\n\r\n{}";
    // An array plus sizeof minus the terminator keeps the embedded NULs, which a plain char
    // pointer would cut off.
    static const char nuls[] = "HTTP/1.1 200 OK\r\nX: \0\0\0\r\nContent-Length: 2\r\n\r\n{}";
    c << QByteArray(nuls, sizeof nuls - 1);
    // The next cases give oversized input: one 200000-byte header line, 3000 spaces of leading
    // whitespace, 5000 bare newlines and 5000 folded headers.
    c << "HTTP/1.1 200 OK\r\n" + QByteArray(200000, 'A') + "\r\n\r\n";
    c << "HTTP/1.1 200 OK\r\n" + QByteArray(3000, ' ') + "x\r\n\r\n";
    c << "HTTP/1.1 200 OK\r\n" + QByteArray(5000, '\n');
    QByteArray many = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < 5000; ++i)
        many += " X-" + QByteArray::number(i) + ": y\r\n";
    c << many + "\r\n";
    c << "HTTP/2 200\r\nContent-Length: 2\r\n\r\n{}";
    c << "HTTP/1.1 200 OK\r\nConnection: close, upgrade\r\nUpgrade: h2c\r\n\r\n";
    c << "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03";
    c << "ICY 200 OK\r\n\r\n{}";
    c << "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 9\r\n\r\n{\"result\"";
    return c;
}

QByteArray mutate(const QByteArray &seed, uint64_t &state)
{
    QByteArray out = seed;
    // Each call applies 1 to 6 edits.
    const int edits = 1 + below(state, 6);
    static const char *const pieces[] = {" ", "\t", "\r", "\n", "\r\n", "\r\n ", ":", "HTTP/", "0", "\xff",
                                         "\0", "Content-Length: 9999\r\n", "Transfer-Encoding: chunked\r\n",
                                         "Content-Encoding: gzip\r\n", "\r\n\r\n"};
    for (int e = 0; e < edits; ++e) {
        // The position ranges up to size inclusive so inserts can append. For example, a size of
        // 10 gives 0..10.
        const int at = below(state, int(out.size()) + 1);
        switch (below(state, 6)) {
        case 0: // flip a byte
            if (!out.isEmpty())
                out[qMin(at, int(out.size()) - 1)] = char(next(state));
            break;
        case 1: { // insert a piece, often at a line start
            const char *p = pieces[below(state, int(std::size(pieces)))];
            const int lineStart = int(out.indexOf('\n', at));
            // Half the time the piece goes just after the next newline at or after at, so it
            // starts a line.
            const int where = (below(state, 2) && lineStart >= 0) ? lineStart + 1 : at;
            // Only the "\0" piece has p[0] zero; QByteArray(p) would be empty, so a single NUL
            // byte is inserted instead.
            out.insert(where, p[0] ? QByteArray(p) : QByteArray(1, '\0'));
            break;
        }
        case 2: // truncate
            out.truncate(at);
            break;
        case 3: // drop a span
            // Removes 0 to 15 bytes; a span running past the end removes only up to the end.
            out.remove(at, below(state, 16));
            break;
        case 4: // repeat a span
            // Copies up to 63 bytes from at and inserts the copy in front of them, doubling that
            // span.
            out.insert(at, out.mid(at, below(state, 64)));
            break;
        default: { // swap the line ends for bare ones
            // One draw picks whether every CRLF becomes a bare LF or a bare CR.
            out.replace("\r\n", below(state, 2) ? "\n" : "\r");
            break;
        }
        }
    }
    return out;
}

} // namespace malformed
