#pragma once
// The sections of a settings file as written: section name -> key (as cased in
// the file) -> value, names unescaped.

#include "store/SettingsStore.h"

#include <QFile>
#include <QMap>
#include <QString>

namespace ost::test {

using IniSections = QMap<QString, QMap<QString, QString>>;

inline IniSections readIniSections(const QString& path)
{
    IniSections out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    QString section;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = SettingsStore::unescapeName(line.mid(1, line.size() - 2));
            out[section];
        } else if (const auto eq = line.indexOf(u'='); eq > 0) {
            out[section][SettingsStore::unescapeName(line.left(eq))] =
                SettingsStore::unescapeValue(line.mid(eq + 1));
        }
    }
    return out;
}

} // namespace ost::test
