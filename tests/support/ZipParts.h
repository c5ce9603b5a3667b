#pragma once
// The parts of a zip file (a workbook) read into memory and written back, so a
// test can take a workbook the program wrote and break one part of it.

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace ost::test {

using ZipParts = std::vector<std::pair<QString, QByteArray>>;

// Every part in the file's order; empty when the file is not a zip file.
ZipParts readZipParts(const QString& path);

// Writes the parts, in order, as a new zip file.
bool writeZipParts(const QString& path, const ZipParts& parts);

// The part of that name (nullptr when missing).
QByteArray* zipPart(ZipParts& parts, const QString& name);

} // namespace ost::test
