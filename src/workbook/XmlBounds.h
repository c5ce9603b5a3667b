#pragma once
// The bounds of one XML token, held as the bytes of a workbook's part come
// unzipped, before the XML reader sees them. The reader holds a token whole
// until its end, and reads a comment again from its start with each piece
// added, so a long token would cost its size twice in memory, or time that
// grows with its square. Here each byte is looked at once:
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
//     element, so a part nested without end would cost its length in memory.
// Used by the workbook reader's parts (ReaderParts.h) only.

#include <QByteArray>
#include <QString>

namespace ost {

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
    // Whether count characters are within the bound (the token's closing
    // marks, counted with it, aside); else the fault names the token.
    bool within(qint64 count, qint64 bound, const char* what, int closing = 0);
    bool refuse(const char* what, qint64 bound, const char* unit);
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
    qint64 line_ = 1;
    QString fault_;
};

} // namespace ost
