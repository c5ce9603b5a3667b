#pragma once
// The bounds of one XML token, held as the bytes of a workbook's part come
// unzipped, before the XML reader (QXmlStreamReader) sees them. The reader
// holds a token whole until its end, and reads a comment again from its start
// with each piece added, so a long token would cost its size twice in memory,
// or time that grows with its square. Here each byte is looked at once:
//   - a text between marks (a cell's value among them) is cut after one
//     character more than a cell may hold: it is too long either way, and the
//     reader's own checks refuse it where a cell uses it;
//   - an attribute's value, a comment and a processing instruction may hold as
//     many characters as a cell (at least 256: the format's own addresses are
//     that long), a tag or a declaration sixteen times as many; past that the
//     part is refused at once, while the token is read;
//   - blanks between a tag's attributes are cut as a text's are;
//   - elements may stand open inside one another as many levels deep as the
//     bound says, and no deeper: the XML reader holds a name for each open
//     element, so a part nested without end would cost its length in memory;
//   - a character XML does not allow is refused where it stands, with its
//     line and column: a control character written as it is (NUL among
//     them), another such character (U+FFFE), one a character reference
//     names ("&#0;"), and bytes that are no UTF-8. A part written in UTF-16
//     is the XML reader's to check.
// Used by the workbook reader's parts (ReaderParts.h) only.

#include <QByteArray>
#include <QString>

namespace ost {

// Whether XML allows the character of that code in a document: tab, line
// feed, carriage return, and the rest from space on but the surrogates,
// U+FFFE and U+FFFF.
bool isXmlCharacter(uint code);

// Such a character as the operator is told of it: "XML不允许的字符U+FFFE".
QString notXmlCharacterText(uint code);

class XmlBounds {
public:
    // textLength: the characters a cell may hold; levels: the elements that
    // may stand open at once.
    XmlBounds(int textLength, int levels);

    // Appends to out what the XML reader is to have of these bytes, the next
    // of the part. False when a token passed its bound: fault() then says
    // which, in which line of the part.
    bool pass(const char* bytes, qsizetype n, QByteArray& out);
    const QString& fault() const { return fault_; }

private:
    enum class State { Text, Open, Bang, Tag, Comment, Instruction, Section, Declaration };
    // What a '&' is in a token: the start of a reference, or a character of a
    // section's text like any other.
    enum class Ampersand { StartsReference, Plain };

    qsizetype plainRun(const char* bytes, qsizetype i, qsizetype n, char*& to);
    bool step(unsigned char b, char*& to);
    bool opening(unsigned char b);
    bool bang(unsigned char b);
    bool marked(unsigned char b, const char* what, unsigned char mark, int marks);
    bool section(unsigned char b, char*& to);
    bool text(unsigned char b, Ampersand amp, int room = 0);
    bool tag(unsigned char b);
    bool declaration(unsigned char b);
    bool closes(unsigned char b, unsigned char mark, int marks);
    bool nest();
    void reference(); // after a reference's ';'
    // The bytes of a text dropped, from i up to its next mark; returns where
    // that is. Each is looked at as the kept ones are.
    qsizetype dropRun(const char* bytes, qsizetype i, qsizetype n);
    bool advance(unsigned char b);
    // Whether count characters are within the bound (the token's closing
    // marks, counted with it, aside); else the fault names the token.
    bool within(qint64 count, qint64 bound, const char* what, int closing = 0);
    bool refuse(const char* what, qint64 bound, const char* unit);
    bool refuseAt(qint64 line, qint64 column, const QString& what);
    int units(unsigned char b, Ampersand amp);
    void toText(); // after a mark's end
    void toMark(); // after its '<'

    const qint64 keep_;    // characters of a text kept
    const int mark_;       // characters of an attribute, a comment, an instruction
    const qint64 tagMax_;  // characters of a tag or a declaration
    const int levels_;     // elements open at once
    State state_ = State::Text;
    qint64 count_ = 0;     // characters of the text, value, comment or instruction
    qint64 total_ = 0;     // characters of the tag or declaration
    qint64 blanks_ = 0;    // blanks in a row between a tag's attributes
    int marks_ = 0;        // closing marks in a row ('-', '?' or ']')
    int depth_ = 0;        // brackets open in a declaration
    int open_ = 0;         // elements open
    int refLeft_ = 0;      // bytes a character reference may still take
    char quote_ = 0;       // the quote of the attribute value being read
    bool dropping_ = false, afterCr_ = false;
    bool endTag_ = false;  // the tag being read closes an element
    bool slash_ = false;   // the tag's last byte outside its quotes was a '/'
    char ref_[12] = {};    // the reference being read, after its '&'
    int refSize_ = 0;
    qint64 refLine_ = 0, refColumn_ = 0; // where its '&' stands
    qint64 line_ = 1;
    qint64 column_ = 0;    // characters of the line up to the byte being read
    int utf8Left_ = 0;     // bytes still to come of a character of several
    unsigned char utf8Low_ = 0x80, utf8High_ = 0xBF; // the range of the next of them
    uint code_ = 0;        // the character they make
    bool started_ = false; // the part's first bytes seen
    bool utf16_ = false;   // a part written in UTF-16
    QString fault_;
};

} // namespace ost
