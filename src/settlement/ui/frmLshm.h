#pragma once
// The draw entry window "历史号码输入": the period and the seven drawn numbers,
// proposed from the results page when one is configured, confirmed with
// "确定输入(&I)".

#include "settlement/Settlement.h"

#include <QDialog>
#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ost {

class LedgerContext;
struct DrawProposal;

class frmLshm : public QDialog {
    Q_OBJECT
public:
    // Opens at once with the designed texts and starts loading the results page
    // (setting "KjUrl" of section "Custom" of Tumvec). Should the page arrive in
    // time, it fills the boxes the operator has not typed in.
    frmLshm(LedgerContext& ledger, QWidget* parent = nullptr);
    // Opens holding a draw typed before (one the settlement refused), to be
    // corrected: the results page is not loaded, so nothing typed is replaced.
    frmLshm(LedgerContext& ledger, const DrawEntry& typed, QWidget* parent = nullptr);

    // How long the page may take to arrive and be read.
    static constexpr int kPageBudgetMs = 5000;

    // Whether the results page is still awaited.
    bool pageLoading() const { return pageLoading_; }

    // The boxes as they stood when "确定输入(&I)" was pressed; empty otherwise.
    const std::optional<DrawEntry>& confirmed() const { return confirmed_; }

    // The check of drawn-number box i (0 the special number, 1..6 the others).
    void txtKaiJiangLostFocus(int index);

    QLineEdit* txtQihao = nullptr;
    std::array<QLineEdit*, 7> txtKaiJiang{};
    QPushButton* Command1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    // The boxes in the order Enter walks them: period, special, ordinary 1..6.
    std::array<QLineEdit*, 8> boxesInOrder() const;
    void enterIn(QLineEdit* box);
    void prefill();
    void fillFromPage(const DrawProposal& p);
    void Command1Click();

    LedgerContext& ledger_;
    std::optional<DrawEntry> confirmed_;
    bool pageLoading_ = false;
};

// Shows the window modally; the confirmed draw, or nothing when it was closed.
// With typed, the window opens holding that draw instead of loading the page.
std::optional<DrawEntry> showDrawEntry(LedgerContext& ledger, QWidget* parent,
                                       const std::optional<DrawEntry>& typed = std::nullopt);

} // namespace ost
