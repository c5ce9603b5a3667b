#include "exchange/ui/ImportProgressDialog.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace ost {

namespace {
constexpr int kSteps = 1000;
}

ImportProgressDialog::ImportProgressDialog(QWidget* parent) : parent_(parent) {}

ImportProgressDialog::~ImportProgressDialog() { delete dialog_; }

bool ImportProgressDialog::progress(qint64 done, qint64 total)
{
    // Made at the first report, so it never shows over the file dialog.
    if (!dialog_) {
        dialog_ = new QProgressDialog(QStringLiteral("正在导入下注数据……"), QStringLiteral("取消"), 0, kSteps,
                                      parent_);
        dialog_->setWindowTitle(QStringLiteral("导入"));
        // No other window may write while the import's transaction is open.
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->setMinimumDuration(delay_);
        dialog_->setValue(0);
    }
    const int step = total > 0 ? int(std::min(done, total) * kSteps / total) : 0;
    if (step != dialog_->value())
        dialog_->setValue(step);
    // The windows keep painting and the cancel button keeps working; before the
    // dialog shows, the operator's input waits.
    QCoreApplication::processEvents(dialog_->isVisible() ? QEventLoop::AllEvents
                                                         : QEventLoop::ExcludeUserInputEvents);
    return !dialog_->wasCanceled();
}

// Closed for good: a hidden dialog would come back when its show timer runs,
// over the import's closing message, and take that message's first click.
void ImportProgressDialog::finished()
{
    delete dialog_;
}

} // namespace ost
