#pragma once
// The odds grid of the odds dialogs: 17 rows of an item label, an odds and a
// rebate cell. A digit typed on the grid opens a borderless edit box over the
// current cell with that digit; Enter writes a number into the cell the box
// covers. No other key changes a cell.

#include "customers/OddsCells.h"

#include <QPersistentModelIndex>
#include <QTableWidget>

class QLineEdit;

namespace ost {

class Prompter;

class OddsGridEditor : public QTableWidget {
    Q_OBJECT
public:
    explicit OddsGridEditor(Prompter& prompter, QWidget* parent = nullptr);

    // The item labels, odds and rebates; and the cells as they now read.
    void setCells(const OddsCells& cells);
    OddsCells cells() const;
    void setOdds(const OddsSet& odds) { setCells(cellsFromOdds(odds)); }

    // Makes the odds (col 1) or rebate (col 2) cell of key-table row 1..17 current.
    void setCurrentOddsCell(int row, int col);
    int currentOddsRow() const { return currentRow() + 1; }

    QLineEdit* editBox() const { return box_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opens the edit box on the current cell with a new value of typed digits;
    // any other text opens nothing.
    void startValue(const QString& digits);
    void Showtextbox();
    void confirmEdit();

    Prompter& prompter_;
    QLineEdit* box_;
    QPersistentModelIndex editing_; // the cell the box covers
};

} // namespace ost
