#include "workbook/ReaderParts.h"

#include "store/FileKind.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ost {

namespace {

QString megabytes(qint64 bytes) { return QString::number(bytes >> 20); }

QString resolveTarget(const QString& target)
{
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(QStringLiteral("xl/") + target);
}

// minizip's open of the file (zopen64_file): open with O_NONBLOCK, so that a
// named pipe put at the name does not hold the reader, then fstat: a plain
// file, the very one the look found (opaque, a FileLook) when it found one;
// else no handle, which unzOpen2_64 takes for a file it cannot open. The
// other functions stay fill_fopen64_filefunc's, on the FILE it makes.
voidpf ZCALLBACK openPlainFile(voidpf opaque, const void* filename, int mode)
{
    if (!filename || (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    const int fd = ::open(static_cast<const char*>(filename), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    const FileLook& found = *static_cast<const FileLook*>(opaque);
    const FileLook now = lookAt(fd);
    const bool same = found.kind != FileKind::Plain || (now.device == found.device && now.inode == found.inode);
    const int flags = ::fcntl(fd, F_GETFL);
    const bool plain = now.kind == FileKind::Plain && same && flags >= 0
        && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0; // reads wait for the disk as usual
    FILE* file = plain ? ::fdopen(fd, "rb") : nullptr;
    if (!file)
        ::close(fd);
    return file;
}

// The workbook opened through openPlainFile.
unzFile openZip(const QString& path, const FileLook& found)
{
    zlib_filefunc64_def io;
    fill_fopen64_filefunc(&io);
    io.zopen64_file = openPlainFile;
    io.opaque = const_cast<FileLook*>(&found);
    return unzOpen2_64(QFile::encodeName(path).constData(), &io);
}

// The file the look found opened through openPlainFile, to read its bytes
// (fread); nullptr when it cannot be.
std::unique_ptr<FILE, int (*)(FILE*)> openFound(const QString& path, const FileLook& found)
{
    void* file = openPlainFile(const_cast<FileLook*>(&found), QFile::encodeName(path).constData(),
                               ZLIB_FILEFUNC_MODE_READ | ZLIB_FILEFUNC_MODE_EXISTING);
    return {static_cast<FILE*>(file), &std::fclose};
}

} // namespace

QString unreadablePacking(unzFile zip)
{
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return QString(); // unzOpenCurrentFile tells
    // The methods of the zip format that minizip, as built here, does not unpack.
    static const std::pair<uLong, const char*> kNamed[] = {
        {9, "Deflate64"}, {12, "bzip2"}, {14, "LZMA"}, {93, "Zstandard"}, {95, "XZ"}, {98, "PPMd"}, {99, "AES"},
    };
    if (info.compression_method == 0 || info.compression_method == Z_DEFLATED)
        return QString();
    for (const auto& [method, name] : kNamed)
        if (info.compression_method == method)
            return QString::fromLatin1(name);
    return QStringLiteral("第%1种").arg(info.compression_method);
}

WorkbookReader::WorkbookReader(QString path, WorkbookLimits limits)
    : path_(std::move(path)), limits_(limits), shared_(std::make_shared<SharedTexts>()),
      styles_(std::make_shared<Styles>())
{
}

WorkbookReader::WorkbookReader(const WorkbookReader& parent, int)
    : path_(parent.path_), look_(parent.look_), limits_(parent.limits_), names_(parent.names_), parts_(parent.parts_),
      labels_(parent.labels_), texts_(parent.texts_), shared_(parent.shared_), styles_(parent.styles_), budgetUsed_(parent.budgetUsed_)
{
    zip_ = std::make_unique<Zip>();
    zip_->file = openZip(path_, look_);
    if (!zip_->file) {
        zip_.reset();
        fail(QStringLiteral("不是可以读取的EXCEL表格（.xlsx）"));
    }
}

WorkbookReader::~WorkbookReader() { ahead_.reset(); }

QString WorkbookReader::overBudget(qint64 cap) const
{
    return QStringLiteral("解压后的数据超过%1 MB").arg(megabytes(std::min(cap, limits_.unzippedBytes)));
}

bool WorkbookReader::fail(const QString& why)
{
    if (error_.isEmpty())
        error_ = why;
    return false;
}

void WorkbookReader::describeSheet(int sheet, const QString& label)
{
    if (sheet >= 0 && sheet < labels_.size())
        labels_[sheet] = label;
}

void WorkbookReader::boundColumns(int sheet, std::vector<ColumnText> columns, ColumnText others)
{
    const auto within = [&](ColumnText& text) { text.length = std::min(text.length, limits_.textLength); };
    for (ColumnText& column : columns)
        within(column);
    within(others);
    texts_[sheet] = {std::move(columns), std::move(others)};
}

qint64 WorkbookReader::declaredSize(int sheet) const
{
    if (!zip_ || sheet < 0 || sheet >= parts_.size())
        return 0;
    unz_file_info64 info;
    if (unzLocateFile(zip_->file, parts_[sheet].toUtf8().constData(), 0) != UNZ_OK
        || unzGetCurrentFileInfo64(zip_->file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return 0;
    return qint64(std::min<quint64>(info.uncompressed_size, quint64(1) << 50)); // no sum of them overflows
}

qint64 WorkbookReader::declaredBytes(const std::vector<int>& sheets) const
{
    qint64 bytes = budgetUsed_;
    for (int sheet : sheets)
        bytes += declaredSize(sheet);
    return bytes;
}

bool WorkbookReader::open()
{
    const QString unreadable = QStringLiteral("不是可以读取的EXCEL表格（.xlsx）");
    // A name that stands for no plain file is refused unopened (lstat, stat):
    // opened, a named pipe would hold the reader for ever, and a device be
    // read as long as it gives bytes. Every handle on the file, the threads'
    // reading ahead among them, opens it through openPlainFile, which refuses
    // what was put at the name since.
    look_ = lookAt(path_);
    if (!isUsable(look_.kind))
        return fail(unreadable + QStringLiteral("：") + notAPlainFile(path_, look_.kind));
    // What is no .xlsx, no zip that holds the workbook's list of sheets, is
    // named for what it is (an .ods, an .xls, a .csv …), never by a part of a
    // workbook it lacks; an .xlsx that lacks another part is named by it.
    zip_ = std::make_unique<Zip>();
    zip_->file = openZip(path_, look_);
    if (!zip_->file) {
        const auto file = openFound(path_, look_);
        return fail(file ? notAWorkbook(file.get()) : unreadable);
    }
    if (unzLocateFile(zip_->file, "xl/workbook.xml", 0) != UNZ_OK)
        return fail(notAWorkbook(zip_->file));
    QHash<QString, QString> targets;
    QString styles = QStringLiteral("xl/styles.xml"); // where the relations do not name it
    {
        Part rels(*this, QStringLiteral("xl/_rels/workbook.xml.rels"), kListPartBytes);
        if (!rels.open())
            return false;
        while (rels.next()) {
            if (!rels.isStart("Relationship"))
                continue;
            targets.insert(rels.attribute("Id"), rels.attribute("Target"));
            if (rels.attribute("Type").endsWith(QLatin1String("/styles")))
                styles = resolveTarget(rels.attribute("Target"));
        }
        if (!error_.isEmpty() || !rels.finish())
            return false;
    }
    return readSheetList(targets) && readSharedTexts() && readStyles(styles);
}

bool WorkbookReader::readSheetList(const QHash<QString, QString>& targets)
{
    Part book(*this, QStringLiteral("xl/workbook.xml"), kListPartBytes);
    if (!book.open())
        return false;
    QHash<QString, int> seenNames, seenParts; // folded name, part -> the sheet (from 0)
    while (book.next()) {
        if (book.isStart("workbookPr")) {
            const QString system = book.attribute("date1904");
            styles_->date1904 = system == QLatin1String("1") || system == QLatin1String("true");
            continue;
        }
        if (!book.isStart("sheet"))
            continue;
        QString rid;
        for (const auto& a : book.xml.attributes())
            if (a.name() == QLatin1String("id"))
                rid = a.value().toString();
        const QString name = book.attribute("name");
        const QString target = targets.value(rid);
        if (target.isEmpty())
            return fail(QStringLiteral("第%1张工作表“%2”没有内容").arg(names_.size() + 1).arg(name));
        const QString part = resolveTarget(target);
        // One sheet listed twice would bring its rows twice; two names
        // that differ only in letter case are one name to a spreadsheet.
        const QString folded = name.toCaseFolded();
        if (const int first = seenNames.value(folded, -1); first >= 0)
            return fail(QStringLiteral("第%1张工作表“%2”和第%3张工作表“%4”的名称重复（不分大小写）："
                                       "请把其中一张改名或删除后再导入")
                            .arg(QString::number(first + 1), names_[first], QString::number(names_.size() + 1),
                                 name));
        if (const int first = seenParts.value(part, -1); first >= 0)
            return fail(QStringLiteral("第%1张工作表“%2”和第%3张工作表“%4”重复，是同一张工作表的内容："
                                       "请在电子表格软件中删除其中一张后再导入")
                            .arg(QString::number(first + 1), names_[first], QString::number(names_.size() + 1),
                                 name));
        seenNames.insert(folded, int(names_.size()));
        seenParts.insert(part, int(names_.size()));
        names_ << name;
        parts_ << part;
        labels_ << QStringLiteral("第%1张工作表“%2”").arg(names_.size()).arg(name);
    }
    return error_.isEmpty() && book.finish();
}

bool WorkbookReader::SharedTexts::add(QStringView text)
{
    const QByteArray bytes = text.toUtf8();
    if (qint64(end()) + bytes.size() >= qint64(kTooLong))
        return false;
    utf8_ += bytes;
    ends_.append(quint32(utf8_.size()));
    return true;
}

QString WorkbookReader::SharedTexts::text(qsizetype i) const
{
    const quint32 from = i == 0 ? 0 : ends_[i - 1] & ~kTooLong;
    const quint32 to = ends_[i] & ~kTooLong;
    return to > from ? QString::fromUtf8(utf8_.constData() + from, qsizetype(to - from)) : QString();
}

bool WorkbookReader::readSharedTexts()
{
    const QString name = QStringLiteral("xl/sharedStrings.xml");
    if (unzLocateFile(zip_->file, name.toUtf8().constData(), 0) != UNZ_OK)
        return true; // a workbook without shared texts; no cell may then refer to one
    Part part(*this, name, limits_.sharedTextBytes);
    if (!part.open())
        return false;
    QString text;
    bool tooLong = false, inText = false;
    int phonetic = 0; // inside a reading guide, which is not the cell's text
    while (part.next()) {
        if (part.isStart("si")) {
            text.clear();
            tooLong = false;
        } else if (part.isStart("rPh")) {
            ++phonetic;
        } else if (part.isEnd("rPh")) {
            --phonetic;
        } else if (part.isStart("t")) {
            inText = phonetic == 0;
        } else if (part.isEnd("t")) {
            inText = false;
        } else if (inText && part.xml.isCharacters() && !tooLong) {
            // A text longer than any cell may hold is only marked, never kept.
            if (text.size() + part.xml.text().size() > limits_.textLength) {
                tooLong = true;
                text.clear();
            } else {
                text += part.xml.text();
            }
        } else if (part.isEnd("si")) {
            if (tooLong)
                shared_->addTooLong();
            else if (!shared_->add(text))
                return fail(QStringLiteral("%1的文字超过2048 MB").arg(name));
        }
    }
    return error_.isEmpty() && part.finish();
}

std::optional<std::vector<Sheet>> readWorkbook(const QString& path)
{
    WorkbookReader reader(path);
    if (!reader.open())
        return std::nullopt;
    std::vector<Sheet> sheets;
    for (int k = 0; k < reader.sheetNames().size(); ++k) {
        Sheet sheet;
        const bool read = reader.readSheet(k, [&](int row, const SheetRow& cells) {
            if (int(sheet.size()) <= row)
                sheet.resize(std::size_t(row) + 1);
            sheet[std::size_t(row)] = cells;
            return true;
        });
        if (!read)
            return std::nullopt;
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

} // namespace ost
