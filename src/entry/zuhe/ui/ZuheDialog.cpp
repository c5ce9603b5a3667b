#include "entry/zuhe/ui/ZuheDialog.h"

#include "model/Numbers.h"
#include "ledger/AppState.h"
#include "ledger/LedgerContext.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ost {

namespace {

// The wave colours of the number captions (&HFF, &HFF0000, &HFF00).
QColor waveColour(int n)
{
    switch (colourOf(n)) {
    case 0: return QColor(255, 0, 0);
    case 1: return QColor(0, 0, 255);
    default: return QColor(0, 255, 0);
    }
}

QString objectNameOf(const ZuheBox& box)
{
    switch (box.group) {
    case ZuheGroup::Zodiac: return QStringLiteral("Check1_%1").arg(box.index);
    case ZuheGroup::Tail: return QStringLiteral("Check2_%1").arg(box.index);
    case ZuheGroup::Head: return QStringLiteral("Check3_%1").arg(box.index);
    case ZuheGroup::Big: return QStringLiteral("chkBig");
    case ZuheGroup::Small: return QStringLiteral("chkSml");
    case ZuheGroup::Odd: return QStringLiteral("chkDan");
    case ZuheGroup::Even: return QStringLiteral("chkShg");
    case ZuheGroup::HeDan: return QStringLiteral("chkHd");
    case ZuheGroup::HeShuang: return QStringLiteral("chkHs");
    case ZuheGroup::Red: return QStringLiteral("chkHb");
    case ZuheGroup::Blue: return QStringLiteral("chkLb");
    case ZuheGroup::Green: return QStringLiteral("chkVb");
    }
    return QString();
}

// A toggle as wide as its caption needs: the style's usual minimum width of a
// push button would make the 36 toggles wider than the screen.
class FilterButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    QSize sizeHint() const override
    {
        QSize s = QPushButton::sizeHint();
        s.setWidth(std::min(s.width(), fontMetrics().horizontalAdvance(text()) + 2 * fontMetrics().height()));
        return s;
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace

// The frames of the filter toggles and the rows and grids that hold them.
struct ZuheDialog::FilterFrames {
    QGroupBox* numbers = nullptr; // "组合下注": the property toggles and "全部清除" under the numbers
    QGroupBox* zodiacs = nullptr;
    QGroupBox* tails = nullptr;
    QGroupBox* heads = nullptr;
    QGridLayout* zodiacGrid = nullptr;
    QGridLayout* tailGrid = nullptr;
    QHBoxLayout* headRow = nullptr;
    QHBoxLayout* propertyRow = nullptr;
};

ZuheDialog::ZuheDialog(bool ign49, const std::array<QString, 13>& sxNames, QWidget* parent)
    : QDialog(parent), picker_(ign49)
{
    setWindowTitle(QStringLiteral("组合投注"));
    setObjectName(QStringLiteral("frmZuhe"));
    auto* root = new QVBoxLayout(this);

    FilterFrames frames = addFilterFrames(addNumberBoxes());
    addFilterToggles(frames, sxNames);
    addClearButton(frames);
    QGroupBox* logic = addLogicChoice();
    addOkCancel();
    arrange(root, frames, logic);
    showPicked();
}

// "组合下注": the number boxes, ten to a row, in their wave colours.
QGroupBox* ZuheDialog::addNumberBoxes()
{
    auto* numbers = new QGroupBox(QStringLiteral("组合下注"), this);
    auto* grid = new QGridLayout(numbers);
    for (int n = 1; n <= kNumbers; ++n) {
        auto* box = new QCheckBox(QString::number(n), numbers);
        box->setObjectName(QStringLiteral("chkNum%1").arg(n));
        QPalette pal = box->palette();
        pal.setColor(QPalette::WindowText, waveColour(n));
        box->setPalette(pal);
        // The boxes only show the picked set: a tick by hand would not be picked.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(box, (n - 1) / 10, (n - 1) % 10);
        chkNum_[std::size_t(n)] = box;
    }
    return numbers;
}

// "生肖选择", "尾段选择", "头段选择" and the row of the property toggles under the numbers.
ZuheDialog::FilterFrames ZuheDialog::addFilterFrames(QGroupBox* numbers)
{
    FilterFrames frames;
    frames.numbers = numbers;
    frames.zodiacs = new QGroupBox(QStringLiteral("生肖选择"), this);
    frames.tails = new QGroupBox(QStringLiteral("尾段选择"), this);
    frames.heads = new QGroupBox(QStringLiteral("头段选择"), this);
    frames.zodiacGrid = new QGridLayout(frames.zodiacs);
    frames.tailGrid = new QGridLayout(frames.tails);
    frames.headRow = new QHBoxLayout(frames.heads);
    frames.propertyRow = new QHBoxLayout;
    return frames;
}

// One toggle per filter, in its frame; a click picks or drops what it covers.
void ZuheDialog::addFilterToggles(FilterFrames& frames, const std::array<QString, 13>& sxNames)
{
    const auto& all = zuheBoxes();
    filters_.resize(all.size(), nullptr);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const ZuheBox box = all[i];
        auto* b = new FilterButton(zuheCaption(box, sxNames), frameOf(frames, box.group));
        b->setObjectName(objectNameOf(box));
        b->setCheckable(true);
        connect(b, &QPushButton::clicked, this, [this, box](bool ticked) {
            picker_.click(box, ticked);
            showPicked();
        });
        placeToggle(frames, box, b);
        filters_[i] = b;
    }
}

QWidget* ZuheDialog::frameOf(const FilterFrames& frames, ZuheGroup group)
{
    switch (group) {
    case ZuheGroup::Zodiac: return frames.zodiacs;
    case ZuheGroup::Tail: return frames.tails;
    case ZuheGroup::Head: return frames.heads;
    default: return frames.numbers;
    }
}

// Zodiacs six to a row, tails five to a row, heads and properties in one row each.
void ZuheDialog::placeToggle(FilterFrames& frames, const ZuheBox& box, QPushButton* toggle)
{
    switch (box.group) {
    case ZuheGroup::Zodiac: frames.zodiacGrid->addWidget(toggle, (box.index - 1) / 6, (box.index - 1) % 6); break;
    case ZuheGroup::Tail: frames.tailGrid->addWidget(toggle, box.index / 5, box.index % 5); break;
    case ZuheGroup::Head: frames.headRow->addWidget(toggle); break;
    default: frames.propertyRow->addWidget(toggle); break;
    }
}

// "全部清除" ends the row of the property toggles: it drops the pick and every toggle.
void ZuheDialog::addClearButton(FilterFrames& frames)
{
    command10_ = new QPushButton(QStringLiteral("全部清除"), frames.numbers);
    command10_->setObjectName(QStringLiteral("Command10"));
    frames.propertyRow->addWidget(command10_);
    static_cast<QGridLayout*>(frames.numbers->layout())->addLayout(frames.propertyRow, 5, 0, 1, 10);
    connect(command10_, &QPushButton::clicked, this, [this] {
        picker_.clearAll();
        for (QPushButton* b : filters_)
            b->setChecked(false);
        showPicked();
    });
}

// "组合逻辑选择": "逻辑或" (the first) or "逻辑和".
QGroupBox* ZuheDialog::addLogicChoice()
{
    auto* logic = new QGroupBox(QStringLiteral("组合逻辑选择"), this);
    auto* logicRow = new QHBoxLayout(logic);
    optLj_[0] = new QRadioButton(QStringLiteral("逻辑或"), logic);
    optLj_[1] = new QRadioButton(QStringLiteral("逻辑和"), logic);
    for (int i = 0; i < 2; ++i) {
        optLj_[std::size_t(i)]->setObjectName(QStringLiteral("optLj%1").arg(i));
        logicRow->addWidget(optLj_[std::size_t(i)]);
        connect(optLj_[std::size_t(i)], &QRadioButton::clicked, this,
                [this] { picker_.setAndMode(optLj_[1]->isChecked()); });
    }
    optLj_[0]->setChecked(true);
    return logic;
}

void ZuheDialog::addOkCancel()
{
    cmdOK_ = new QPushButton(QStringLiteral("确定(&K)"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdCancle_ = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancle_->setObjectName(QStringLiteral("cmdCancle"));
    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancle_, &QPushButton::clicked, this, &QDialog::reject);
}

// The numbers on top; below them the zodiacs and the tails, and beside those
// the heads, the logic and the two buttons.
void ZuheDialog::arrange(QVBoxLayout* root, const FilterFrames& frames, QGroupBox* logic)
{
    auto* lower = new QHBoxLayout;
    lower->addWidget(frames.zodiacs, 2);
    lower->addWidget(frames.tails, 2);
    auto* side = new QVBoxLayout;
    side->addWidget(frames.heads);
    side->addWidget(logic);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancle_);
    side->addLayout(buttons);
    lower->addLayout(side, 1);
    root->addWidget(frames.numbers);
    root->addLayout(lower);
}

QPushButton* ZuheDialog::filterButton(const ZuheBox& box) const
{
    const auto& all = zuheBoxes();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] == box)
            return filters_[i];
    return nullptr;
}

void ZuheDialog::showPicked()
{
    for (int n = 1; n <= kNumbers; ++n)
        chkNum_[std::size_t(n)]->setChecked(picker_.picked()[std::size_t(n)]);
}

void showZuhe(LedgerContext& ledger, QWidget* parent)
{
    Command8Click(ledger, [&]() -> std::optional<NumberSet> {
        const AppState& st = ledger.state();
        ZuheDialog dialog(st.bolIgn49, st.SxName, parent);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt; // "取消(&C)" or the close box
        return dialog.picker().picked();
    });
}

} // namespace ost
