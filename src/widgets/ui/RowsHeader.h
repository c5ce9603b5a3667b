#pragma once
// The row header of a long list whose model is reset after most commands, a
// few rows shorter or longer. When a reset leaves fewer sections than before,
// the toolkit's header (Qt 6.4) carries its hidden sections over by asking
// every remaining section whether it is hidden: a walk over all the rows of
// the list, after each delete. With no section hidden there is nothing to
// carry, and this header only drops the sections beyond the new count, as the
// toolkit's reset does before that walk. Its reset is the toolkit's whenever
// anything else could come into it: a section hidden, the last section
// stretched, a count that does not fall, or no rows at all. The main window's
// posting list uses it.

#include <QHeaderView>

namespace ost {

class RowsHeader : public QHeaderView {
public:
    explicit RowsHeader(Qt::Orientation orientation, QWidget* parent = nullptr);

    void reset() override;
};

} // namespace ost
