/*
 * Builds the ranking window and keeps its grid current. Each activation of the window calls
 * refill, which takes the ranked pairs from rankByResult and writes one row per pair under its
 * position. showRanking reuses the window already parented to the caller, or creates and centres
 * one, then shows and activates it, and that activation runs a refill.
 */
#include "settlement/ui/frmYkarr.h"

#include "settlement/History.h"
#include "settlement/ui/ResultGrid.h"
#include "ledger/LedgerContext.h"
#include "widgets/ui/WindowPlacement.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>

namespace ost {

frmYkarr::frmYkarr(LedgerContext& ledger, QWidget* parent) : QWidget(parent, Qt::Window), ledger_(ledger)
{
    setObjectName(QStringLiteral("frmYkarr"));
    // Deleted on close, so showRanking's findChild no longer finds it and the next call builds a
    // new window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("盈亏排序"));
    resize(tw(4725), tw(8490));
    MSFlexGrid1 = new QTableWidget(49, 3, this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setGeometry(twRect(0, 0, 4695, 8415));
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->verticalHeader()->hide();
    MSFlexGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("序号"), QStringLiteral("号码"), QStringLiteral("盈亏")});
}

void frmYkarr::refill()
{
    const auto ranked = rankByResult(ledger_);
    // Never fewer than 49 rows: 60 ranked pairs give 60 rows, 10 give 49.
    MSFlexGrid1->setRowCount(std::max(49, int(ranked.size())));
    // Column widths in twips, turned to pixels by tw.
    const int widths[3] = {1000, 1200, 1600};
    for (int c = 0; c < 3; ++c)
        MSFlexGrid1->setColumnWidth(c, tw(widths[c]));
    for (int k = 0; k < int(ranked.size()); ++k) {
        // The position starts at 1: the first ranked pair is shown as 1.
        const QString cells[3] = {QString::number(k + 1), QString::number(ranked[std::size_t(k)].first),
                                  QString::number(ranked[std::size_t(k)].second)};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 0) // the index column is fixed, like a header
                item->setFlags(Qt::ItemIsEnabled);
            MSFlexGrid1->setItem(k, c, item);
        }
    }
}

bool frmYkarr::event(QEvent* event)
{
    // Every activation reruns the ranking, including the one caused by activateWindow in
    // showRanking.
    if (event->type() == QEvent::WindowActivate)
        refill();
    return QWidget::event(event);
}

frmYkarr* showRanking(LedgerContext& ledger, QWidget* parent)
{
    frmYkarr* w = parent ? parent->findChild<frmYkarr*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!w) {
        w = new frmYkarr(ledger, parent);
        // Opens in the middle of the main window.
        centreIn(w, parent ? parent->window()->frameGeometry() : workAreaOf(w));
    }
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace ost
