#pragma once
// The operator list (frmUserMsg): every operator with his password masked, a
// box to add one, and a double click on a row to delete that operator. Not
// modal; it reads the list afresh after every change it makes.

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ost {

class Ledger;

class UserMsgWindow : public QWidget {
    Q_OBJECT
public:
    explicit UserMsgWindow(Ledger& ledger, QWidget* parent = nullptr);

    // Fills the grid from the store.
    void refresh();

    QTableWidget* DataGrid1() const { return grid_; }
    QLineEdit* Text1() const { return text1_; }
    QLineEdit* Text2() const { return text2_; }
    QPushButton* Command1() const { return command1_; }

private:
    void Command1Click();
    void DataGrid1DblClick(int row);

    Ledger& ledger_;
    QTableWidget* grid_;
    QLineEdit* text1_;
    QLineEdit* text2_;
    QPushButton* command1_;
};

} // namespace ost
