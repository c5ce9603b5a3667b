#pragma once
// Workbooks (.xlsx): written with libxlsxwriter, read back with minizip and an
// XML reader. A sheet is a grid of cells, row by row, each a text, a number, a
// yes/no value or empty (an invalid QVariant).

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace ost {

using SheetRow = std::vector<QVariant>;
using Sheet = std::vector<SheetRow>;

// Writes the sheets (named "Sheet1", "Sheet2" … in order) to path. The workbook
// is written to a temporary name beside it and then replaces the old file, so a
// failure never destroys the previous file. Returns false on failure.
bool writeWorkbook(const QString& path, const std::vector<Sheet>& sheets);

// Reads every sheet of a workbook in sheet order; nullopt when the file is not a
// readable workbook. Cells come back as text (QString), number (double) or yes/no
// (bool); rows and columns keep their positions, gaps are empty QVariants.
std::optional<std::vector<Sheet>> readWorkbook(const QString& path);

} // namespace ost
