#pragma once
// A file's bytes as the tests compare them: what a step wrote, or left as it was.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace ost::test {

// The file's bytes, or "(missing)" when it cannot be read.
inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace ost::test
