#pragma once

#include "shell/Ledger.h"

#include <QMainWindow>

namespace ost {

class MainWindow : public QMainWindow, public LedgerView {
    Q_OBJECT
public:
    explicit MainWindow(Ledger& ledger, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Runs the start-up; false when the program must end.
    bool startUp();

private:
    Ledger& ledger_;
};

} // namespace ost
