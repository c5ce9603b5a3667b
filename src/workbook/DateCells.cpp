#include "workbook/ReaderParts.h"

#include <algorithm>
#include <cmath>

namespace ost {

namespace {

constexpr qint64 kDaySeconds = 86400;

// The letters of a date or time part: year, month or minute, day, hour, second.
bool isDatePart(char16_t c)
{
    switch (c) {
    case u'y': case u'Y': case u'm': case u'M': case u'd': case u'D':
    case u'h': case u'H': case u's': case u'S':
        return true;
    default:
        return false;
    }
}

// What a bracket holds is an elapsed time ([h], [mm], [ss] …): one of those
// letters, once or more. Any other bracket (a colour, a locale, a condition)
// shows no part of a date.
bool isElapsed(QStringView inBracket)
{
    if (inBracket.isEmpty())
        return false;
    const char16_t first = QChar::toLower(inBracket[0].unicode());
    if (first != u'h' && first != u'm' && first != u's')
        return false;
    return std::all_of(inBracket.begin(), inBracket.end(),
                       [&](QChar c) { return QChar::toLower(c.unicode()) == first; });
}

// The length of the morning and afternoon marks of a 12-hour clock (AM/PM,
// A/P, any letter case) at the start of a format's text, else 0: their M is
// no month.
qsizetype clockMarks(QStringView text)
{
    for (const QLatin1String marks : {QLatin1String("AM/PM"), QLatin1String("A/P")})
        if (text.startsWith(marks, Qt::CaseInsensitive))
            return marks.size();
    return 0;
}

// The first day of the date system's count for a number of whole seconds
// from its epoch (see WorkbookDate).
QDate epochOf(qint64 seconds, bool date1904)
{
    if (date1904)
        return QDate(1904, 1, 1);
    return seconds >= 0 && seconds < 61 * kDaySeconds ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
}

// The day's number in the date system: the count whose date epochOf gives back.
qint64 dayNumber(QDate day, bool date1904)
{
    if (date1904)
        return QDate(1904, 1, 1).daysTo(day);
    const bool beforeTheDayThatNeverWas = day >= QDate(1899, 12, 31) && day < QDate(1900, 3, 1);
    return (beforeTheDayThatNeverWas ? QDate(1899, 12, 31) : QDate(1899, 12, 30)).daysTo(day);
}

// A run of exactly n digits at pos, read into value; pos moves past it.
bool digits(QStringView text, qsizetype& pos, int n, int& value)
{
    value = 0;
    for (int i = 0; i < n; ++i, ++pos) {
        if (pos >= text.size() || text[pos].unicode() < u'0' || text[pos].unicode() > u'9')
            return false;
        value = value * 10 + (text[pos].unicode() - u'0');
    }
    return true;
}

bool at(QStringView text, qsizetype pos, char16_t c) { return pos < text.size() && text[pos] == c; }

// "hh:mm", "hh:mm:ss" or "hh:mm:ss.fff…" at pos, into seconds of the day.
bool isoTime(QStringView text, qsizetype& pos, double& seconds)
{
    int h = 0, m = 0, s = 0;
    if (!digits(text, pos, 2, h) || !at(text, pos++, u':') || !digits(text, pos, 2, m) || h > 23 || m > 59)
        return false;
    seconds = h * 3600.0 + m * 60.0;
    if (!at(text, pos, u':'))
        return true;
    ++pos;
    if (!digits(text, pos, 2, s) || s > 59)
        return false;
    seconds += s;
    if (at(text, pos, u'.') || at(text, pos, u',')) {
        double unit = 0.1;
        for (++pos; pos < text.size() && text[pos].unicode() >= u'0' && text[pos].unicode() <= u'9'; ++pos) {
            seconds += unit * (text[pos].unicode() - u'0');
            unit /= 10;
        }
    }
    return true;
}

// A zone after the time ("Z", "+08:00", "-0500"), passed over: the date
// shown is the one written.
bool isoZone(QStringView text, qsizetype& pos)
{
    if (at(text, pos, u'Z')) {
        ++pos;
        return true;
    }
    if (!at(text, pos, u'+') && !at(text, pos, u'-'))
        return true;
    int h = 0, m = 0;
    ++pos;
    if (!digits(text, pos, 2, h))
        return false;
    if (at(text, pos, u':'))
        ++pos;
    return digits(text, pos, 2, m);
}

} // namespace

FormatShows builtInFormatShows(uint id)
{
    // 14 to 22 and 45 to 47 in every language: 22 a date and a time, 14 to
    // 17 dates alone, 18 to 21, 45 (mm:ss) and 47 (mmss.0) times alone, 46
    // ([h]:mm:ss) an elapsed time; 27 to 36 and 50 to 58 the East Asian dates
    // and times (年月日, 时分秒, 上午/下午), of which, in Chinese, 32 to 35, 55
    // and 56 are times alone and the others dates alone.
    if (id == 22)
        return FormatShows::DateAndTime;
    if (id == 46)
        return FormatShows::Elapsed;
    if ((id >= 18 && id <= 21) || id == 45 || id == 47 || (id >= 32 && id <= 35) || id == 55 || id == 56)
        return FormatShows::Time;
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return FormatShows::Date;
    return FormatShows::Number;
}

// Only the first section counts (the one for positive numbers, which dates
// are); quoted texts, escaped characters, the characters after _ (a space as
// wide) and * (repeated to fill), a 12-hour clock's AM/PM and brackets other
// than elapsed times show no date part. An m is the minutes where it follows
// an hour or comes before a second, else the month. A format that shows a
// year, a month or a day shows a date, with a time of day where it also
// shows an hour, a minute or a second; else one that shows those shows a
// time of day, or an elapsed time where one of them is in brackets.
FormatShows formatCodeShows(QStringView code)
{
    QString parts; // the letters of the parts shown, in order, a run of one letter once
    bool elapsed = false;
    const auto part = [&](QChar c) {
        const QChar letter = c.toLower();
        if (parts.isEmpty() || parts.back() != letter)
            parts += letter;
    };
    for (qsizetype i = 0; i < code.size(); ++i) {
        const char16_t c = code[i].unicode();
        if (c == u';')
            break;
        switch (c) {
        case u'"':
            i = code.indexOf(u'"', i + 1);
            if (i < 0)
                return FormatShows::Number;
            break;
        case u'\\':
        case u'_':
        case u'*':
            ++i;
            break;
        case u'[': {
            const qsizetype end = code.indexOf(u']', i + 1);
            if (end < 0)
                return FormatShows::Number;
            if (isElapsed(code.mid(i + 1, end - i - 1))) {
                part(code[i + 1]);
                elapsed = true;
            }
            i = end;
            break;
        }
        default:
            if (const qsizetype marks = clockMarks(code.mid(i)); marks > 0)
                i += marks - 1;
            else if (isDatePart(c))
                part(code[i]);
        }
    }
    bool date = false, time = false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const char16_t c = parts[i].unicode();
        const bool afterHour = i > 0 && parts[i - 1] == u'h';
        const bool beforeSecond = i + 1 < parts.size() && parts[i + 1] == u's';
        const bool minutes = c == u'm' && (afterHour || beforeSecond);
        if (c == u'y' || c == u'd' || (c == u'm' && !minutes))
            date = true;
        else
            time = true;
    }
    if (date)
        return time ? FormatShows::DateAndTime : FormatShows::Date;
    if (time)
        return elapsed ? FormatShows::Elapsed : FormatShows::Time;
    return FormatShows::Number;
}

std::optional<WorkbookDate> serialDate(double serial, bool date1904, FormatShows shows)
{
    // Within four million days of the epoch lie the years 1 to 9999, and the
    // seconds fit in 64 bits.
    if (!(std::fabs(serial) < 4e6))
        return std::nullopt;
    const qint64 seconds = qint64(std::floor(serial * double(kDaySeconds) + 0.5));
    const qint64 days = seconds >= 0 ? seconds / kDaySeconds : -((-seconds + kDaySeconds - 1) / kDaySeconds);
    const QDate day = epochOf(seconds, date1904).addDays(days);
    if (day.year() < 1 || day.year() > 9999)
        return std::nullopt;
    const QTime time = QTime(0, 0).addSecs(int(seconds - days * kDaySeconds));
    WorkbookDate date{serial, QDateTime(day, time, Qt::UTC)};
    using Shows = WorkbookDate::Shows;
    date.shows = shows == FormatShows::Date      ? Shows::Date
                 : shows == FormatShows::Time    ? Shows::Time
                 : shows == FormatShows::Elapsed ? Shows::Elapsed
                                                 : Shows::DateAndTime;
    if (seconds < 0)
        date.day = WorkbookDate::Day::BeforeEpoch;
    else if (days == 0 && !date1904)
        date.day = WorkbookDate::Day::January0;
    else if (days == 60 && !date1904)
        date.day = WorkbookDate::Day::February29;
    return date;
}

std::optional<WorkbookDate> isoDate(QStringView text, bool date1904)
{
    text = text.trimmed();
    qsizetype pos = 0;
    double seconds = 0;
    const bool dated = text.size() >= 10 && text[4] == u'-';
    if (!dated) {
        // A time alone, "T" before it or not: the fraction of a day, as a
        // spreadsheet counts it.
        pos = at(text, 0, u'T') ? 1 : 0;
        if (!isoTime(text, pos, seconds) || !isoZone(text, pos) || pos != text.size())
            return std::nullopt;
        return serialDate(seconds / double(kDaySeconds), date1904, FormatShows::Time);
    }
    int y = 0, m = 0, d = 0;
    if (!digits(text, pos, 4, y) || !at(text, pos++, u'-') || !digits(text, pos, 2, m) || !at(text, pos++, u'-')
        || !digits(text, pos, 2, d) || !QDate::isValid(y, m, d) || y < 1)
        return std::nullopt;
    const bool timed = pos < text.size();
    if (timed) {
        if (!at(text, pos, u'T') && !at(text, pos, u' '))
            return std::nullopt;
        ++pos;
        if (!isoTime(text, pos, seconds))
            return std::nullopt;
    }
    if (!isoZone(text, pos) || pos != text.size())
        return std::nullopt;
    const QDateTime shown = QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC).addSecs(qint64(std::floor(seconds + 0.5)));
    if (shown.date().year() > 9999)
        return std::nullopt;
    // A day written out is a day of the calendar, whatever the date system
    // counts it as.
    WorkbookDate date{double(dayNumber(QDate(y, m, d), date1904)) + seconds / double(kDaySeconds), shown};
    date.shows = timed ? WorkbookDate::Shows::DateAndTime : WorkbookDate::Shows::Date;
    return date;
}

// The styles part: the workbook's own number formats (numFmts, which stands
// before the cell formats in every styles part) and, for each cell format
// (cellXfs), what its number format shows. A workbook without one has no
// dates among its numbers.
bool WorkbookReader::readStyles(const QString& name)
{
    if (unzLocateFile(zip_->file, name.toUtf8().constData(), 0) != UNZ_OK)
        return true;
    Part part(*this, name, kListPartBytes);
    if (!part.open())
        return false;
    using Own = std::pair<uint, FormatShows>;
    std::vector<Own> own; // the workbook's own formats: id, and what it shows
    const auto byId = [](const Own& a, const Own& b) { return a.first < b.first; };
    bool inFormats = false;
    int inCellFormats = 0; // levels open inside cellXfs
    const auto shows = [&](uint id) {
        const auto it = std::lower_bound(own.begin(), own.end(), Own(id, FormatShows::Number), byId);
        return it != own.end() && it->first == id ? it->second : builtInFormatShows(id);
    };
    while (part.next()) {
        if (inCellFormats > 0) {
            if (part.xml.isStartElement() && inCellFormats++ == 1 && part.localName() == QLatin1String("xf"))
                styles_->add(shows(part.attribute("numFmtId").toUInt()));
            else if (part.xml.isEndElement())
                --inCellFormats;
        } else if (part.isStart("cellXfs")) {
            inCellFormats = 1;
            std::stable_sort(own.begin(), own.end(), byId); // a format named twice: the first
        } else if (part.isStart("numFmts")) {
            inFormats = true;
        } else if (inFormats && part.isStart("numFmt")) {
            own.emplace_back(part.attribute("numFmtId").toUInt(), formatCodeShows(part.attribute("formatCode")));
        } else if (part.isEnd("numFmts")) {
            inFormats = false;
        }
    }
    return error_.isEmpty() && part.finish();
}

} // namespace ost
