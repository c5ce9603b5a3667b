#pragma once
// A web page's bytes as text, in the character set a browser set up for a
// Chinese reader reads it in: the byte order mark first, else the charset of
// its Content-Type, else the one its <meta> names near its top; a page that
// names none (or only names nothing decodes) is read as UTF-8 when its bytes
// are UTF-8, else as GB18030, the default of the WHATWG encoding standard for a
// zh-CN reader (old Chinese sites send GBK without saying so). Names of a
// character set are read as browsers read them: gb2312 and gbk are read as GBK
// (by the GB18030 table, which holds it), big5 as Big5-HKSCS, latin1 and ascii
// as windows-1252. Bytes that do not belong to the character set read as
// U+FFFD. The results page loader (settlement/DrawPageLoad.cpp) decodes the
// page once here and hands the text on; it knows nothing of the ledger.

#include <QByteArray>
#include <QString>

namespace ost {

// How far into a page its <meta> is looked for, when its head is longer.
constexpr qsizetype kMetaScanBytes = 64 * 1024;

// The character set named in a Content-Type ("text/html; charset=GBK" names
// "GBK"), empty when it names none.
QByteArray charsetOfContentType(const QByteArray& contentType);

// The character set that a <meta charset> or <meta http-equiv="Content-Type"
// content="...; charset=..."> names in the page's first kMetaScanBytes, before
// its body; empty when none does. Comments and the text of scripts and styles
// are passed over.
QByteArray charsetOfMeta(const QByteArray& page);

// The page as text, as a browser decodes it (above); contentType is the
// answer's Content-Type, empty for a page that came without one.
QString pageText(const QByteArray& page, const QByteArray& contentType = {});

} // namespace ost
