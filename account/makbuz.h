// The virtual-POS payment receipt: downloaded as a PDF into the documents
// folder under a fixed name and opened with the desktop's viewer.
#pragma once

#include <QString>

namespace kestro {

class ServerConnection;

// <documents>/sanalposodeme<sirano>.pdf
QString MakbuzDosyaYolu(int sirano);

// "PDF Al": deletes an older file, asks the server for the receipt and writes
// it only when the bytes received match the announced length; then opens the
// file if one exists. Errors inside the download are swallowed without a
// message (nothing is written); a connection that cannot be opened is
// reported by the connection check. Answers the path when a file was written;
// when no viewer can be started, a message says where the file is.
QString MakbuzIndir(ServerConnection &con, int sirano);

} // namespace kestro
