#include "store/PendingFile.h"
#include "workbook/Workbook.h"
#include "workbook/WriteFailure.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <dlfcn.h>
#include <minizip/zip.h>
#include <xlsxwriter.h>

// libxlsxwriter packs each part of a workbook at zlib's default level, and offers
// no other. For a large workbook that packing, on one thread as the workbook
// closes, costs more than everything else the export does, while the fastest
// level packs the sheets' XML about three times as fast into a file a quarter
// larger. The library opens each part through minizip's zipOpenNewFileInZip4_64:
// the program defines that function itself, so the library's calls come here,
// and hands each call on to minizip's own, the default level made the fastest.
// Nothing else in the program writes a zip file.
extern "C" int ZEXPORT zipOpenNewFileInZip4_64(zipFile file, const char* filename, const zip_fileinfo* zipfi,
                                               const void* extrafield_local, uInt size_extrafield_local,
                                               const void* extrafield_global, uInt size_extrafield_global,
                                               const char* comment, int method, int level, int raw, int windowBits,
                                               int memLevel, int strategy, const char* password,
                                               uLong crcForCrypting, uLong versionMadeBy, uLong flagBase, int zip64)
{
    using Open = decltype(&zipOpenNewFileInZip4_64);
    static const auto minizipOpen = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "zipOpenNewFileInZip4_64"));
    if (!minizipOpen)
        return ZIP_INTERNALERROR;
    if (method == Z_DEFLATED && level == Z_DEFAULT_COMPRESSION)
        level = Z_BEST_SPEED;
    return minizipOpen(file, filename, zipfi, extrafield_local, size_extrafield_local, extrafield_global,
                       size_extrafield_global, comment, method, level, raw, windowBits, memLevel, strategy, password,
                       crcForCrypting, versionMadeBy, flagBase, zip64);
}

namespace ost {

bool WorkbookSheet::number(int row, int col, double value)
{
    auto* ws = static_cast<lxw_worksheet*>(ws_);
    return ok_ = ok_ && worksheet_write_number(ws, lxw_row_t(row), lxw_col_t(col), value, nullptr) == LXW_NO_ERROR;
}

bool WorkbookSheet::text(int row, int col, std::string_view utf8)
{
    auto* ws = static_cast<lxw_worksheet*>(ws_);
    return ok_ = ok_ && worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(col), utf8.data(), nullptr) == LXW_NO_ERROR;
}

bool WorkbookSheet::boolean(int row, int col, bool value)
{
    auto* ws = static_cast<lxw_worksheet*>(ws_);
    return ok_ = ok_ && worksheet_write_boolean(ws, lxw_row_t(row), lxw_col_t(col), value, nullptr) == LXW_NO_ERROR;
}

struct WorkbookWriter::Book {
    explicit Book(const QString& path) : file(path) {}
    PendingFile file; // the new workbook until putInPlace() links or renames it to its name
    QByteArray tmpDir;
    lxw_workbook* wb = nullptr;
    std::deque<WorkbookSheet> sheets; // every sheet added; the last is the writer's own
    WorkbookSheet* ws = nullptr;       // the sheet the writer's own cells go to
    bool ok = false;
    int writeError = 0; // the system's error number where writing the file failed

    bool check(lxw_error err)
    {
        ok = ok && err == LXW_NO_ERROR;
        return ok;
    }
};

WorkbookWriter::WorkbookWriter(const QString& path) : book_(std::make_unique<Book>(path))
{
    Book& b = *book_;
    // The sheets' temporary files go beside the workbook, not into a /tmp that
    // may be held in memory.
    b.tmpDir = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = b.tmpDir.data();
    options.use_zip64 = LXW_TRUE; // parts beyond 4 GB
    b.wb = b.file.isOpen() ? workbook_new_opt(b.file.writePath().constData(), &options) : nullptr;
    b.ok = b.wb != nullptr;
    b.writeError = b.file.error();
}

WorkbookWriter::~WorkbookWriter()
{
    if (book_->wb) { // never closed: nothing of it stays
        book_->ok = false;
        close();
    }
}

bool WorkbookWriter::addSheet(const QString& name)
{
    Book& b = *book_;
    if (!b.ok)
        return false;
    const QByteArray n = name.toUtf8();
    b.sheets.push_back(WorkbookSheet(workbook_add_worksheet(b.wb, n.isEmpty() ? nullptr : n.constData())));
    b.ws = &b.sheets.back();
    b.ok = b.ws->ok();
    return b.ok;
}

WorkbookSheet* WorkbookWriter::addSheetApart(const QString& name)
{
    if (!addSheet(name))
        return nullptr;
    WorkbookSheet* apart = book_->ws;
    book_->ws = nullptr; // the writer's own cells wait for a sheet of their own
    return apart;
}

bool WorkbookWriter::number(int row, int col, double value)
{
    Book& b = *book_;
    return b.ok && b.ws && (b.ok = b.ws->number(row, col, value));
}

bool WorkbookWriter::text(int row, int col, std::string_view utf8)
{
    Book& b = *book_;
    return b.ok && b.ws && (b.ok = b.ws->text(row, col, utf8));
}

bool WorkbookWriter::boolean(int row, int col, bool value)
{
    Book& b = *book_;
    return b.ok && b.ws && (b.ok = b.ws->boolean(row, col, value));
}

bool WorkbookWriter::cell(int row, int col, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return book_->ok;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return boolean(row, col, v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return number(row, col, v.toDouble());
    default: {
        const QByteArray utf8 = v.toString().toUtf8();
        return text(row, col, std::string_view(utf8.constData(), std::size_t(utf8.size())));
    }
    }
}

bool WorkbookWriter::close()
{
    Book& b = *book_;
    if (!b.wb)
        return false;
    if (b.ok && b.sheets.empty())
        b.ok = workbook_add_worksheet(b.wb, nullptr) != nullptr; // a workbook has a sheet
    for (const WorkbookSheet& sheet : b.sheets)
        b.ok = b.ok && sheet.ok();
    // The library packs the workbook into its file only now (workbook_close);
    // where that fails, the system's error number is the write's (it says so
    // itself).
    const bool wasOk = b.ok;
    errno = 0;
    b.check(workbook_close(b.wb));
    if (wasOk && !b.ok)
        b.writeError = errno;
    b.wb = nullptr;
    b.ws = nullptr;
    // Replace the old file only now that the new one is complete, in one step:
    // the old one stays whole until the new one is renamed over it.
    if (b.ok && !b.file.putInPlace()) {
        b.ok = false;
        b.writeError = b.file.error();
    }
    return b.ok;
}

int WorkbookWriter::error() const { return book_->writeError; }

bool WorkbookWriter::diskFull() const { return diskFullError(book_->writeError); }

bool writeWorkbook(const QString& path, const std::vector<Sheet>& sheets, const QStringList& names, int* error)
{
    WorkbookWriter out(path);
    for (std::size_t k = 0; k < sheets.size(); ++k) {
        out.addSheet(k < std::size_t(names.size()) ? names[int(k)] : QString());
        for (std::size_t r = 0; r < sheets[k].size(); ++r)
            for (std::size_t c = 0; c < sheets[k][r].size(); ++c)
                out.cell(int(r), int(c), sheets[k][r][c]);
    }
    const bool written = out.close();
    if (error)
        *error = written ? 0 : out.error();
    return written;
}

} // namespace ost
