// Reads the first sheet of an .xlsx file: the zip opened with zlib, the
// workbook, sheet, shared string and style XML read with Qt. The file may come
// from anywhere, so every offset and size is checked and nothing unpacks
// beyond a fixed cap.
#pragma once

#include <QMap>
#include <QString>

namespace kestro {

struct XlsxCell
{
    QString type;   // "" or "n" number, "inlineStr"/"s"/"str" text, "b" boolean
    QString value;  // the number or text as stored
    QString format; // the cell's number format code, empty for General
};

// Cells by reference ("A1"); empty when the file cannot be read.
QMap<QString, XlsxCell> readXlsxSheet(const QString &path);

// "B12" -> column 1, row 11 (both from 0); false for anything else.
bool xlsxCellPosition(const QString &ref, int *column, int *row);

} // namespace kestro
