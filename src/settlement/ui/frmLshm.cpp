/*
 * Runs the draw entry dialog: a period box, the special-number box, six ordinary-number boxes and
 * a confirm button. Enter moves through the boxes in boxesInOrder order and confirms only from the
 * last box. Leaving a number box checks its text once the focus has settled. The first constructor
 * asks for the results page in the background and fills only boxes the operator has not edited.
 * The second holds a refused draw and loads nothing. showDrawEntry runs either one modally and
 * returns confirmed_, which is empty unless the button was used.
 */
#include "settlement/ui/frmLshm.h"

#include "settlement/DrawPage.h"
#include "settlement/ui/ResultGrid.h"
#include "ledger/LedgerContext.h"
#include "ledger/Prompter.h"

#include <QDate>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace ost {

frmLshm::frmLshm(LedgerContext& ledger, QWidget* parent) : QDialog(parent), ledger_(ledger)
{
    // build must come first, because prefill's callback writes into the boxes that build creates.
    build();
    prefill();
}

frmLshm::frmLshm(LedgerContext& ledger, const DrawEntry& typed, QWidget* parent)
    : QDialog(parent), ledger_(ledger)
{
    build();
    // Set after build, so the typed period replaces the design text "2012054".
    txtQihao->setText(typed.strQihao);
    for (int i = 0; i < 7; ++i)
        txtKaiJiang[std::size_t(i)]->setText(typed.KaijiangHm[std::size_t(i)]);
}

void frmLshm::build()
{
    setObjectName(QStringLiteral("frmLshm"));
    setWindowTitle(QStringLiteral("历史号码输入"));
    setFixedSize(tw(4350), tw(5640));
    const QFont font = songFont(10.5);

    const auto label = [&](const QString& text, int top) {
        auto* l = new QLabel(text, this);
        l->setFont(font);
        l->setGeometry(twRect(600, top, 1215, 495));
        return l;
    };
    const auto box = [&](int top) {
        auto* e = new QLineEdit(this);
        e->setFont(font);
        e->setGeometry(twRect(1440, top, 1095, 495));
        return e;
    };

    label(QStringLiteral("期号："), 360);
    txtQihao = box(240);
    txtQihao->setObjectName(QStringLiteral("txtQihao"));
    // setText leaves the box unmodified, so a page that arrives later still replaces this design
    // text.
    txtQihao->setText(QStringLiteral("2012054"));

    label(QStringLiteral("特码号："), 960);
    // The special-number box shares its row with the confirm button.
    txtKaiJiang[0] = box(960);

    Command1 = new QPushButton(QStringLiteral("确定输入(&I)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Enter never presses the button: it is reached by a click or Alt+I.
    Command1->setAutoDefault(false);
    Command1->setGeometry(twRect(3000, 960, 1215, 495));
    connect(Command1, &QPushButton::clicked, this, &frmLshm::Command1Click);

    auto* tip = new QLabel(QStringLiteral("提示：如果不使用平特肖功能，以下平码开奖号可以不用填写"), this);
    // The tip is wider than the window in this toolkit's font: it wraps onto a
    // second line in the space above the first ordinary-number box.
    tip->setGeometry(twRect(120, 1500, 4215, 495));
    tip->setWordWrap(true);
    QPalette pal = tip->palette();
    pal.setColor(QPalette::WindowText, pal.color(QPalette::Highlight));
    tip->setPalette(pal);

    // The six ordinary-number boxes stand 600 twips (40 pixels) apart, starting under the tip.
    const int tops[6] = {2040, 2640, 3240, 3840, 4440, 5040};
    for (int i = 1; i <= 6; ++i) {
        label(QStringLiteral("平%1码：").arg(i), tops[i - 1]);
        txtKaiJiang[std::size_t(i)] = box(tops[i - 1]);
    }
    for (int i = 0; i < 7; ++i) {
        txtKaiJiang[std::size_t(i)]->setObjectName(QStringLiteral("txtKaiJiang%1").arg(i));
        // All eight boxes are filtered, for Enter and for loss of focus.
        txtKaiJiang[std::size_t(i)]->installEventFilter(this);
    }
    txtQihao->installEventFilter(this);
    // Tab goes period, special number, button, then ordinary 1..6; Enter follows the same order
    // but skips the button.
    setTabOrder(txtQihao, txtKaiJiang[0]);
    setTabOrder(txtKaiJiang[0], Command1);
    setTabOrder(Command1, txtKaiJiang[1]);
    for (int i = 1; i < 6; ++i)
        setTabOrder(txtKaiJiang[std::size_t(i)], txtKaiJiang[std::size_t(i + 1)]);
}

std::array<QLineEdit*, 8> frmLshm::boxesInOrder() const
{
    return {txtQihao,       txtKaiJiang[0], txtKaiJiang[1], txtKaiJiang[2],
            txtKaiJiang[3], txtKaiJiang[4], txtKaiJiang[5], txtKaiJiang[6]};
}

// Enter walks the boxes, never the button, so a draw half typed is never taken
// for the whole; Enter in the last box confirms.
void frmLshm::enterIn(QLineEdit* box)
{
    const auto boxes = boxesInOrder();
    // An Enter from an object not in the list moves nothing; the filter has already swallowed the
    // key.
    const auto it = std::find(boxes.begin(), boxes.end(), box);
    if (it == boxes.end())
        return;
    if (it + 1 == boxes.end()) {
        Command1Click();
        return;
    }
    (*(it + 1))->setFocus(Qt::TabFocusReason);
}

void frmLshm::prefill()
{
    const int year = QDate::currentDate().year();
    const QString url = drawPageUrl(ledger_.settings(), year);
    // With no page configured, the boxes keep their design texts and pageLoading stays false.
    if (url.isEmpty())
        return;
    pageLoading_ = true;
    // The callback runs after the constructor has returned and may come while the operator is
    // already typing, hence the check of isModified in fillFromPage.
    proposeDrawLater(url, year, kPageBudgetMs, this, [this](const DrawProposal& p) { fillFromPage(p); });
}

// A box the operator has typed in keeps what he typed.
void frmLshm::fillFromPage(const DrawProposal& p)
{
    pageLoading_ = false;
    // A field the page did not give (nullopt) leaves its box as it stands.
    const auto fill = [](QLineEdit* box, const std::optional<QString>& text) {
        if (text && !box->isModified())
            box->setText(*text);
    };
    fill(txtQihao, p.qihao);
    for (int i = 1; i <= 6; ++i)
        fill(txtKaiJiang[std::size_t(i)], p.ordinary[std::size_t(i - 1)]);
    fill(txtKaiJiang[0], p.special);
}

bool frmLshm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            enterIn(qobject_cast<QLineEdit*>(watched));
            // Enter is swallowed in every watched box, so QDialog's default-button handling never
            // sees it.
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Only a move of the focus within the window counts as leaving the box.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (int i = 0; i < 7; ++i) {
                if (watched == txtKaiJiang[std::size_t(i)]) {
                    // Checked once the focus has moved on, so the message does not
                    // interrupt the move itself.
                    QPointer<frmLshm> self(this);
                    QTimer::singleShot(0, this, [self, i] {
                        if (self && self->isVisible())
                            self->txtKaiJiangLostFocus(i);
                    });
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmLshm::txtKaiJiangLostFocus(int index)
{
    // An index outside 0..6 is ignored.
    if (index < 0 || index > 6)
        return;
    const QString message = drawBoxMessage(txtKaiJiang[std::size_t(index)]->text());
    // An empty message means the text passes the check.
    if (!message.isEmpty())
        ledger_.prompter().message(message, QStringLiteral("输入错误"), MsgIcon::None);
}

void frmLshm::Command1Click()
{
    DrawEntry entry;
    // The texts are copied as typed and are not checked here; the settlement checks the draw after
    // the dialog closes.
    for (int i = 0; i < 7; ++i)
        entry.KaijiangHm[std::size_t(i)] = txtKaiJiang[std::size_t(i)]->text();
    entry.strQihao = txtQihao->text();
    // Stored before accept, so confirmed() holds it once exec returns.
    confirmed_ = entry;
    accept();
}

std::optional<DrawEntry> showDrawEntry(LedgerContext& ledger, QWidget* parent, const std::optional<DrawEntry>& typed)
{
    // The unique_ptr owns the dialog, which is not deleted on close, so confirmed() can still be
    // read after exec before the dialog is destroyed.
    std::unique_ptr<frmLshm> dialog = typed ? std::make_unique<frmLshm>(ledger, *typed, parent)
                                            : std::make_unique<frmLshm>(ledger, parent);
    dialog->exec();
    return dialog->confirmed();
}

} // namespace ost
