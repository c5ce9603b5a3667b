#include "display/print/Workbook.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <minizip/unzip.h>
#include <xlsxwriter.h>

namespace ost {

bool writeWorkbook(const QString& path, const std::vector<Sheet>& sheets)
{
    const QString tmp = path + QStringLiteral(".tmp.xlsx");
    QFile::remove(tmp);
    const QByteArray tmpName = QFile::encodeName(tmp);
    lxw_workbook* wb = workbook_new(tmpName.constData());
    if (!wb)
        return false;
    bool ok = true;
    for (const Sheet& sheet : sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        if (!ws) {
            ok = false;
            break;
        }
        for (size_t r = 0; r < sheet.size() && ok; ++r) {
            const SheetRow& row = sheet[r];
            for (size_t c = 0; c < row.size(); ++c) {
                const QVariant& v = row[c];
                lxw_error err = LXW_NO_ERROR;
                if (!v.isValid() || v.isNull())
                    continue;
                switch (v.typeId()) {
                case QMetaType::Bool:
                    err = worksheet_write_boolean(ws, lxw_row_t(r), lxw_col_t(c), v.toBool(), nullptr);
                    break;
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::ULongLong:
                case QMetaType::Double:
                case QMetaType::Float:
                case QMetaType::Short:
                case QMetaType::UShort:
                    err = worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
                    break;
                default: {
                    const QByteArray text = v.toString().toUtf8();
                    err = worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), text.constData(), nullptr);
                }
                }
                if (err != LXW_NO_ERROR) {
                    ok = false;
                    break;
                }
            }
        }
    }
    if (sheets.empty())
        workbook_add_worksheet(wb, nullptr);
    const lxw_error closed = workbook_close(wb);
    ok = ok && closed == LXW_NO_ERROR;
    if (!ok) {
        QFile::remove(tmp);
        return false;
    }
    // Replace the old file only now that the new one is complete.
    if (QFile::exists(path) && !QFile::remove(path)) {
        QFile::remove(tmp);
        return false;
    }
    if (!QFile::rename(tmp, path)) {
        QFile::remove(tmp);
        return false;
    }
    return true;
}

namespace {

class Zip {
public:
    explicit Zip(const QString& path) { file_ = unzOpen64(QFile::encodeName(path).constData()); }
    ~Zip()
    {
        if (file_)
            unzClose(file_);
    }
    bool ok() const { return file_ != nullptr; }
    std::optional<QByteArray> read(const QString& name, qint64 cap = 256 * 1024 * 1024)
    {
        if (unzLocateFile(file_, name.toUtf8().constData(), 0) != UNZ_OK)
            return std::nullopt;
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(file_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return std::nullopt;
        if (qint64(info.uncompressed_size) > cap)
            return std::nullopt;
        if (unzOpenCurrentFile(file_) != UNZ_OK)
            return std::nullopt;
        QByteArray out;
        char buf[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(file_, buf, sizeof buf)) > 0) {
            out.append(buf, n);
            if (out.size() > cap)
                break;
        }
        unzCloseCurrentFile(file_);
        if (n < 0 || out.size() > cap)
            return std::nullopt;
        return out;
    }

private:
    unzFile file_ = nullptr;
};

// "B12" -> row 11, column 1 (from 0).
bool cellRef(QStringView ref, int& row, int& col)
{
    int i = 0;
    col = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    row = ref.mid(i).toInt(&ok) - 1;
    --col;
    return ok && row >= 0 && col >= 0;
}

QString readTextRuns(QXmlStreamReader& xml, const QString& endElement)
{
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("t"))
            text += xml.readElementText();
        else if (xml.isEndElement() && xml.name() == endElement)
            break;
    }
    return text;
}

QString resolveTarget(const QString& target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

} // namespace

std::optional<std::vector<Sheet>> readWorkbook(const QString& path)
{
    Zip zip(path);
    if (!zip.ok())
        return std::nullopt;
    const auto workbook = zip.read(QStringLiteral("xl/workbook.xml"));
    const auto rels = zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!workbook || !rels)
        return std::nullopt;

    QHash<QString, QString> targets;
    {
        QXmlStreamReader xml(*rels);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship"))
                targets.insert(xml.attributes().value(QLatin1String("Id")).toString(),
                               xml.attributes().value(QLatin1String("Target")).toString());
        }
    }
    QStringList sheetFiles;
    {
        QXmlStreamReader xml(*workbook);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
                QString rid;
                for (const auto& a : xml.attributes())
                    if (a.name() == QLatin1String("id"))
                        rid = a.value().toString();
                sheetFiles << resolveTarget(targets.value(rid));
            }
        }
        if (xml.hasError())
            return std::nullopt;
    }

    QStringList shared;
    if (const auto ss = zip.read(QStringLiteral("xl/sharedStrings.xml"))) {
        QXmlStreamReader xml(*ss);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si"))
                shared << readTextRuns(xml, QStringLiteral("si"));
        }
    }

    std::vector<Sheet> sheets;
    for (const QString& file : sheetFiles) {
        Sheet sheet;
        const auto data = zip.read(file);
        if (!data)
            return std::nullopt;
        QXmlStreamReader xml(*data);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement() || xml.name() != QLatin1String("c"))
                continue;
            int row = 0, col = 0;
            const QString ref = xml.attributes().value(QLatin1String("r")).toString();
            const QString type = xml.attributes().value(QLatin1String("t")).toString();
            if (!cellRef(ref, row, col))
                continue;
            QString raw;
            bool haveValue = false;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("v")) {
                    raw = xml.readElementText();
                    haveValue = true;
                } else if (xml.isStartElement() && xml.name() == QLatin1String("is")) {
                    raw = readTextRuns(xml, QStringLiteral("is"));
                    haveValue = true;
                } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
                    break;
                }
            }
            if (!haveValue)
                continue;
            QVariant v;
            if (type == QLatin1String("s"))
                v = shared.value(raw.toInt());
            else if (type == QLatin1String("b"))
                v = raw.trimmed() == QLatin1String("1");
            else if (type == QLatin1String("str") || type == QLatin1String("inlineStr"))
                v = raw;
            else
                v = raw.toDouble();
            if (int(sheet.size()) <= row)
                sheet.resize(row + 1);
            if (int(sheet[row].size()) <= col)
                sheet[row].resize(col + 1);
            sheet[row][col] = v;
        }
        if (xml.hasError())
            return std::nullopt;
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

} // namespace ost
