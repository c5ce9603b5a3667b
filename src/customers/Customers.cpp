#include "customers/Customers.h"

#include "customers/OddsDialogs.h"

#include "model/Names.h"
#include "ledger/LedgerContext.h"
#include "ledger/Prompter.h"
#include "store/SettingsKeys.h"
#include "store/SettingsStore.h"
#include "store/Db.h"
#include "store/FailureWords.h"
#include "store/Schema.h"
#include "store/Store.h"

namespace ost {

namespace {
const QString kEmptyName = QStringLiteral("用户名为空，请输入一个用户名。");
const QString kEmptyNameTitle = QStringLiteral("用户名错误！");
const QString kDuplicate = QStringLiteral("该用户名已经存在，请输入另外一个名字（或代号）以区分。");
const QString kDuplicateTitle = QStringLiteral("用户重名");
const QString kStoreFailed = QStringLiteral("无法保存新客户，请检查数据文件。");
const QString kStoreFailedTitle = QStringLiteral("添加用户");
const QString kNotFound = QStringLiteral("该用户名不存在，是否新建该用户。");
const QString kNotFoundTitle = QStringLiteral("用户新建");
const QString kNoCurrent = QStringLiteral("请选择要删除的用户");
const QString kNoCurrentTitle = QStringLiteral("选择用户");
const QString kConfirmDelete = QStringLiteral("确认删除该用户吗？");
const QString kConfirmDeleteTitle = QStringLiteral("删除用户");
const QString kDeleteFailed = QStringLiteral("无法删除该用户，请检查数据文件。");
const QString kTotalRowName = QStringLiteral("总计");
const QString kReserved = QStringLiteral("“总计”是结算和历史盈亏的合计行名称，不能用作用户名，请输入另外一个名字。");
const QString kReservedTitle = QStringLiteral("用户名错误！");
const QString kBlanks = QStringLiteral("用户名的开头或结尾有空格，请去掉空格后重新输入。");
const QString kNotText = QStringLiteral("用户名中含有无效的字符，请重新输入。");
const QString kHidden = QStringLiteral("用户名中含有看不见的字符（%1），请重新输入。");
const QString kTooLong = QStringLiteral("用户名最长%1个字符，这个用户名有%2个字符，请输入一个较短的名字。");

const QString kUnreadable = QStringLiteral("无法读取客户列表，请检查数据文件。");
const QString kChooseTitle = QStringLiteral("用户选择");

// Whether a read of the register finds a row that matches; a read that fails
// is no answer, never "not registered".
template <typename Match>
InRegister findInRegister(std::optional<QSqlQuery> q, QString* failure, Match&& matches)
{
    if (!q)
        return InRegister::Unreadable;
    while (q->next())
        if (matches(*q))
            return InRegister::Yes;
    if (!q->lastError().isValid())
        return InRegister::No;
    if (failure)
        *failure = failureText(*q);
    return InRegister::Unreadable;
}

// A hidden character as the operator can look it up: "U+200B".
QString characterCode(char32_t c)
{
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

// The start of a name too long to show whole in a message, as it looks; never
// half of a surrogate pair at its end.
QString nameStart(const QString& name)
{
    QString start = visibleName(name).left(20);
    if (!start.isEmpty() && start.back().isHighSurrogate())
        start.chop(1);
    return start;
}

void showUnreadable(Prompter& prompter, const QString& failure, const QString& title)
{
    prompter.message(withReason(kUnreadable, failure), title, MsgIcon::Warning);
}
} // namespace

void showEmptyName(Prompter& prompter) { prompter.message(kEmptyName, kEmptyNameTitle); }

void showNoCustomer(Prompter& prompter)
{
    prompter.message(QStringLiteral("请选择一个用户"), kChooseTitle);
}

bool isReservedName(const QString& name) { return visibleName(name).trimmed() == kTotalRowName; }

NameFault nameFault(const QString& name)
{
    if (characterCount(name) > kMaxNameLength)
        return NameFault::TooLong;
    if (isReservedName(name))
        return NameFault::Reserved;
    if (name.trimmed() != name)
        return NameFault::Blanks;
    if (!QStringView(name).isValidUtf16())
        return NameFault::NotText;
    if (hiddenCharacter(name))
        return NameFault::Hidden;
    return NameFault::None;
}


bool refuseUnfitName(Prompter& prompter, const QString& name)
{
    switch (nameFault(name)) {
    case NameFault::None:
        return false;
    case NameFault::TooLong:
        prompter.message(kTooLong.arg(kMaxNameLength).arg(characterCount(name)), kReservedTitle, MsgIcon::Warning);
        break;
    case NameFault::Reserved:
        prompter.message(kReserved, kReservedTitle, MsgIcon::Warning);
        break;
    case NameFault::Blanks:
        prompter.message(kBlanks, kReservedTitle, MsgIcon::Warning);
        break;
    case NameFault::NotText:
        prompter.message(kNotText, kReservedTitle, MsgIcon::Warning);
        break;
    case NameFault::Hidden:
        prompter.message(kHidden.arg(characterCode(*hiddenCharacter(name))), kReservedTitle, MsgIcon::Warning);
        break;
    }
    return true;
}

QString unfitImportedName(const QString& name)
{
    switch (nameFault(name)) {
    case NameFault::None:
        break;
    case NameFault::TooLong:
        return QStringLiteral("用户名“%1…”有%2个字符，用户名最长%3个字符，不能用作用户名。")
            .arg(nameStart(name))
            .arg(characterCount(name))
            .arg(kMaxNameLength);
    case NameFault::Reserved:
        return QStringLiteral("用户名“%1”是结算和历史盈亏的合计行名称，不能用作用户名。").arg(name);
    case NameFault::Blanks:
        return QStringLiteral("用户名“%1”的开头或结尾有空格，不能用作用户名。").arg(name);
    case NameFault::NotText:
        return QStringLiteral("用户名“%1”中含有无效的字符，不能用作用户名。").arg(QString::fromUtf8(name.toUtf8()));
    case NameFault::Hidden:
        return QStringLiteral("用户名“%1”中含有看不见的字符（%2），不能用作用户名。")
            .arg(visibleName(name), characterCode(*hiddenCharacter(name)));
    }
    return QString();
}

QString nameCondition() { return QStringLiteral("Name = ?"); }

InRegister isRegistered(LedgerContext& ledger, const QString& name, QString* failure)
{
    // The register is searched with the letter case counting, and the name as
    // stored must be the name sought: SQLite drops a byte-order mark at the
    // start of a bound text, so "\uFEFF张三" would find 张三.
    return findInRegister(select(ledger.store().main(),
                                 QStringLiteral("SELECT Name FROM Custom WHERE Name = ? COLLATE BINARY"), {name},
                                 failure),
                          failure, [&](const QSqlQuery& q) { return q.value(0).toString() == name; });
}

InRegister isRegisteredIgnoringCase(LedgerContext& ledger, const QString& name, QString* failure)
{
    // Folded as the settings store folds section names (beyond ASCII too).
    const QString folded = name.toCaseFolded();
    return findInRegister(select(ledger.store().main(), QStringLiteral("SELECT Name FROM Custom"), {}, failure),
                          failure, [&](const QSqlQuery& q) { return q.value(0).toString().toCaseFolded() == folded; });
}

void Combo1Click(LedgerContext& ledger, const QString& name)
{
    ledger.loadCustomer(name);
    ledger.refreshByView();
}

Combo1Check Combo1Validate(LedgerContext& ledger, const QString& text)
{
    if (text.isEmpty()) {
        showEmptyName(ledger.prompter());
        return Combo1Check::EmptyName;
    }
    // A registered name is chosen whatever it holds (a customer registered
    // before names were checked stays reachable); a new one must be fit to register.
    QString failure;
    switch (isRegistered(ledger, text, &failure)) {
    case InRegister::Yes:
        if (text == ledger.state().CusName)
            return Combo1Check::Unchanged;
        Combo1Click(ledger, text);
        return Combo1Check::Chosen;
    case InRegister::Unreadable:
        showUnreadable(ledger.prompter(), failure, kChooseTitle);
        return Combo1Check::Unreadable;
    case InRegister::No:
        break;
    }
    if (refuseUnfitName(ledger.prompter(), text))
        return Combo1Check::Reserved;
    if (!ledger.prompter().confirm(kNotFound, kNotFoundTitle, MsgIcon::None))
        return Combo1Check::CreateDeclined;
    return Combo1Check::CreateAccepted;
}

AddResult addCustomer(LedgerContext& ledger, const QString& name, const OddsCells& cells)
{
    Prompter& prompter = ledger.prompter();
    if (name.isEmpty()) {
        showEmptyName(prompter);
        return AddResult::EmptyName;
    }
    if (refuseUnfitName(prompter, name))
        return AddResult::Reserved;
    QString failure;
    switch (isRegisteredIgnoringCase(ledger, name, &failure)) {
    case InRegister::Yes:
        prompter.message(kDuplicate, kDuplicateTitle);
        return AddResult::Duplicate;
    case InRegister::Unreadable:
        showUnreadable(prompter, failure, kStoreFailedTitle);
        return AddResult::StoreFailed;
    case InRegister::No:
        break;
    }
    const auto odds = readOddsGrid(prompter, cells);
    if (!odds)
        return AddResult::OutOfRange;
    // The register row is kept only once his odds are written: a customer whose
    // row is missing would be gone at the next start, one whose odds are missing
    // would post at the default odds.
    QSqlDatabase& db = ledger.store().main();
    Transaction tx(db);
    if (!tx.ok() || !appendRow(db, kRegisterTable, {{QStringLiteral("Name"), name}}, &failure)) {
        prompter.message(withReason(kStoreFailed, tx.ok() ? failure : tx.error()), kStoreFailedTitle,
                         MsgIcon::Warning);
        return AddResult::StoreFailed;
    }
    SettingsStore& settings = ledger.settings();
    SettingsStore::Batch batch(settings);
    writeOdds(settings, name, *odds, kDialogCasings);
    // Written beside the key table with the colour big/small pair; nothing reads them.
    settings.setValue(kTumvecApp, name, kBsDxDsPeilvKey, QString::number(odds->peilv[RowBsDx]));
    settings.setValue(kTumvecApp, name, kBsDxDsHuishuiKey, QString::number(odds->huishui[RowBsDx]));
    if (!ledger.settingsSaved(batch.finish()))
        return AddResult::SettingsFailed;
    if (!tx.commit()) {
        prompter.message(withReason(kStoreFailed, tx.error()), kStoreFailedTitle, MsgIcon::Warning);
        return AddResult::StoreFailed;
    }

    // He joins the customer box and becomes current as a name picked there
    // does: his odds read back from the settings, the figures and the list
    // redone for him.
    ledger.state().customers << name;
    Combo1Click(ledger, name);
    ledger.view().showCustomers();
    return AddResult::Added;
}

std::optional<QString> deleteCurrentCustomer(LedgerContext& ledger)
{
    AppState& st = ledger.state();
    Prompter& prompter = ledger.prompter();
    if (st.CusName.isEmpty()) {
        prompter.message(kNoCurrent, kNoCurrentTitle);
        return std::nullopt;
    }
    if (!prompter.confirm(kConfirmDelete, kConfirmDeleteTitle, MsgIcon::None))
        return std::nullopt;

    // A register that refuses the deletion keeps him whole: current, in the
    // box and with his postings.
    const QString name = st.CusName;
    QString why;
    if (!exec(ledger.store().main(), QStringLiteral("DELETE FROM Custom WHERE ") + nameCondition(), {name}, &why)) {
        prompter.message(withReason(kDeleteFailed, why), kConfirmDeleteTitle, MsgIcon::Warning);
        return std::nullopt;
    }
    return name;
}

void dropDeletedCustomer(LedgerContext& ledger, const QString& name)
{
    AppState& st = ledger.state();
    st.customers.removeAll(name);
    ledger.loadCustomer(st.customers.isEmpty() ? QString() : st.customers.first());
    ledger.view().showCustomers();
    ledger.refreshByView();
}

} // namespace ost
