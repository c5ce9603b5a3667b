#pragma once
// How a written workbook or document is shown to the operator: the desktop's
// program for the file opens it. The windows give the desktop's way; tests give
// one that records the file and opens nothing.

#include <QUrl>
#include <functional>

namespace ost {

// Opens a file; false when nothing could show it.
using Opener = std::function<bool(const QUrl&)>;

} // namespace ost
