#pragma once
// The progress dialog of the workbook import: it appears when the import takes
// more than a moment, keeps the main window painting while the rows come in and
// offers "取消", which stops the import with the tables as they were.

#include "exchange/ExchangeImport.h"

#include <QPointer>
#include <QProgressDialog>

class QWidget;

namespace ost {

class ImportProgressDialog : public ImportProgress {
public:
    explicit ImportProgressDialog(QWidget* parent);
    ~ImportProgressDialog() override;

    bool progress(qint64 done, qint64 total) override;
    void finished() override;

    // The dialog from the import's first report of progress until it has
    // finished, else null.
    QProgressDialog* dialog() const { return dialog_; }
    // Milliseconds before the dialog shows (the default leaves short imports quiet).
    void setDelay(int ms) { delay_ = ms; }

private:
    QWidget* parent_;
    QPointer<QProgressDialog> dialog_;
    int delay_ = 500;
};

} // namespace ost
