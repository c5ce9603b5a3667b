#pragma once
// The results page that proposes the period and the drawn numbers in the draw
// entry window: loaded over HTTP, parsed as HTML, never run.

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace ost {

// What the page proposes. Each field is set only where the page had it.
struct DrawProposal {
    std::optional<QString> qihao;              // the period as decimal text
    std::optional<QString> special;            // first two characters of cell 3
    std::array<std::optional<QString>, 6> ordinary; // boxes 1..6
};

// The rendered text of cells 1, 2 and 3 of row 1 of the table with id "main";
// nullopt for a cell (or all) that the page lacks.
struct DrawCells {
    std::optional<QString> cell1, cell2, cell3;
};
DrawCells readDrawCells(const QByteArray& html);

// The proposal from the cells, for the given calendar year.
DrawProposal proposeDraw(const DrawCells& cells, int year);

// The page's address: base followed by "/85122/kj/", the year and ".html";
// empty when no base address is configured.
QString drawPageUrl(const QString& base, int year);

// Loads a page, waiting at most timeoutMs while the event loop runs, and reading
// at most maxBytes. Returns nothing on any failure.
std::optional<QByteArray> fetchPage(const QString& url, int timeoutMs = 5000,
                                    qint64 maxBytes = 2 * 1024 * 1024);

} // namespace ost
