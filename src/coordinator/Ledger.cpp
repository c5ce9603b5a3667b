#include "coordinator/Ledger.h"

#include "exposure/Computation.h"
#include "model/Amount.h"
#include "model/Numbers.h"
#include "ledger/Passwords.h"
#include "ledger/Prompter.h"
#include "store/SettingsKeys.h"
#include "store/SettingsStore.h"
#include "store/Db.h"
#include "store/FailureWords.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "store/PendingFile.h"

#include <QDate>
#include <QSqlRecord>

namespace ost {

namespace {
const QString kMissing = QStringLiteral("\x01");

const QString kAdminPrompt = QStringLiteral("请输入超级系统管理员密码：");
const QString kAdminTitle = QStringLiteral("密码输入");
const QString kAdminWrong = QStringLiteral("超级系统管理员密码不不正确，退出设置");
const QString kInputError = QStringLiteral("输入错误");
const QString kNeedNumber = QStringLiteral("请输入数字");

// A missing key gives the default; a value that does not convert leaves the
// variable as it was.
template <typename T>
void readWhole(const SettingsStore& s, const QString& key, T def, T& target)
{
    const QString text = s.value(kTumvecApp, kCustomSection, key, kMissing);
    if (text == kMissing) {
        target = def;
        return;
    }
    const auto v = parseNumber(text);
    if (!v)
        return;
    if constexpr (sizeof(T) == 2) {
        if (auto i = toInt16(*v))
            target = *i;
    } else {
        if (auto i = toInt32(*v))
            target = *i;
    }
}

int currentYear() { return QDate::currentDate().year(); }
} // namespace

Ledger::Ledger(AppState& state, Store& store, SettingsStore& settings, Prompter& prompter)
    : LedgerContext(state, store, settings, prompter)
{
}

// --- switches -------------------------------------------------------------

void Ledger::readSwitch(const QString& section, bool& flag)
{
    const QString text = settings_.value(kQelvarApp, section, kSwitchKey, QStringLiteral("True"))
                             .trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        flag = true;
    else if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        flag = false;
    else if (const auto v = parseNumber(text))
        flag = *v != 0;
    view().showSwitches();
}

bool Ledger::writeSwitch(const QString& section, bool value)
{
    return settingsSaved(settings_.setValue(kQelvarApp, section, kSwitchKey,
                                            value ? QStringLiteral("True") : QStringLiteral("False")));
}

bool Ledger::settingsSaved(bool written)
{
    if (!written)
        prompter_.message(settings_.failure(), QStringLiteral("保存设置"), MsgIcon::Warning);
    return written;
}

void Ledger::SxRHmCkd() { readSwitch(kSxRHmSwitch, st_.bolSxRHm); }
void Ledger::Ign49Ckd() { readSwitch(kIgn49Switch, st_.bolIgn49); }
void Ledger::Szty() { readSwitch(kSztySwitch, st_.bolSzty); }

// --- start-up ---------------------------------------------------------------

void Ledger::readAdmin()
{
    st_.AdimPsw.clear();
    st_.adimReadable = false;
    auto q = select(store_.ureg(), QStringLiteral("SELECT Password FROM Adim ORDER BY rowid LIMIT 1"));
    if (!q)
        return;
    st_.adimReadable = true;
    if (q->next() && !q->value(0).isNull())
        st_.AdimPsw = q->value(0).toString();
}

// What the program that ended while writing a workbook or a settings file
// left under a hidden name goes (the program holds the data folder's lock by
// now; one still written by another program is held locked (flock) and
// stays). A data folder or a ledger file the program cannot write is told at
// once, by what is read-only and what that stops, not at the first posting
// or password; so is a settings file the store does not use (too large to
// read, not text it reads, one it cannot read, or no plain file, such as a
// named pipe), or the settings folder, once, when it is a link that leads
// nowhere: the program runs on the defaults.
void Ledger::tellUnusableFiles()
{
    removeUnfinishedFiles(store_.folder());
    removeUnfinishedFiles(settings_.folder());
    if (!store_.readOnlyText().isEmpty())
        prompter_.message(store_.readOnlyText(), QStringLiteral("数据文件"), MsgIcon::Warning);
    QStringList refusals;
    for (const QString& app : {kTumvecApp, kQelvarApp})
        if (const QString why = settings_.refusal(app); !why.isEmpty() && !refusals.contains(why))
            refusals << why;
    for (const QString& why : refusals)
        prompter_.message(why, QStringLiteral("设置文件"), MsgIcon::Warning);
}

// Steps 8 and 9, 11 and 12: the year and the limits, the digit limits and
// the precision.
void Ledger::readCustomSettings()
{
    readWhole<std::int16_t>(settings_, kYearKey, std::int16_t(currentYear()), st_.Year);
    readWhole<std::int32_t>(settings_, kXianEKey, 50000, st_.XianE);
    readWhole<std::int32_t>(settings_, kPtXianEKey, 50000, st_.PtXianE);
    readWhole<std::int32_t>(settings_, kPtlXianEKey, 50000, st_.PtlXianE);
    readWhole<std::int32_t>(settings_, kXianEPerKey, 500, st_.XianEPer);
    readWhole<std::int16_t>(settings_, kWsBsDxdsKey, 5, st_.WsBsDxds);
    readWhole<std::int16_t>(settings_, kWsDxdsKey, 5, st_.WsDxds);
    readWhole<std::int16_t>(settings_, kWsMaKey, 5, st_.WsMa);
    readWhole<std::int16_t>(settings_, kWsSxKey, 5, st_.WsSx);
    readWhole<std::int16_t>(settings_, kTzJqKey, 0, st_.TzJq);
    st_.JqFormat = jqFormatFor(st_.TzJq);
    if (st_.JqFormat.isEmpty())
        st_.JqFormat = QStringLiteral("0"); // amounts still format with no precision ticked
}

bool Ledger::startUp(const std::function<bool()>& login)
{
    tellUnusableFiles();

    // Steps 1 and 2: the switches (the window has loaded already).
    SxRHmCkd();
    Ign49Ckd();
    Szty();

    // Steps 3 and 4: the access-control store and the super-administrator password.
    readAdmin();

    // Steps 5 and 6: an operator must log in when dbProc's User holds a row
    // (or cannot be read).
    const qint64 users = rowCount(store_.proc(), QStringLiteral("User"));
    st_.loginRequired = users != 0;
    if (st_.loginRequired && !(login && login()))
        return false;

    readCustomSettings();

    // Step 10: the register in its own order; the first customer is current.
    st_.customers.clear();
    forEachRow(store_.main(), kRegisterTable, [&](const QSqlRecord& r) {
        const QVariant v = r.value(QStringLiteral("Name"));
        if (!v.isNull())
            st_.customers << v.toString();
        return true;
    });
    st_.CusName = st_.customers.isEmpty() ? QString() : st_.customers.first();

    // Step 13: the current customer's odds and rebates.
    st_.odds = readOdds(settings_, st_.CusName);
    view().showCustomers();

    // Steps 14 and 15: the zodiac names (the colour table is built in).
    st_.SxName = buildSxNames(st_.Year);
    view().showZodiacNames();
    view().showSwitches();

    // The stake rows in memory for the computation.
    reloadStakes();

    // Step 16: the first computation and display.
    refreshByView();
    return true;
}

bool Ledger::reloadStakes()
{
    if (mirror_.load(store_.main()))
        return true;
    // Why, naming the file (a damaged file is said to be damaged, and no
    // restart mends that), else a start again is asked for.
    const QString why = mirror_.loadError();
    const QString incomplete = QStringLiteral("下注数据未能全部读出，显示的金额可能不完整");
    prompter_.message(why.isEmpty() ? incomplete + QStringLiteral("，请重新启动程序。")
                                    : withReason(incomplete + u'。', why),
                      QStringLiteral("数据文件"), MsgIcon::Warning);
    return false;
}

void Ledger::loadCustomer(const QString& name)
{
    st_.CusName = name;
    st_.odds = readOdds(settings_, name);
}

// --- computation and list, by view --------------------------------------------

void Ledger::XianShiFlex() { view().showPostingList(); }
void Ledger::XianShiFlexCustom() { view().showPostingList(); }

void Ledger::recompute()
{
    computeByView();
    view().showComputation();
}

void Ledger::refreshByView()
{
    recompute();
    listByView();
}

void Ledger::computeByView()
{
    if (st_.bolCustomView)
        ost::JisuanCustom(st_, mirror_, settings_, store_.main());
    else
        ost::Jisuan(st_, mirror_, settings_, store_.main());
}

void Ledger::showRefreshed()
{
    view().showComputation();
    listByView();
}

void Ledger::listByView()
{
    if (st_.bolCustomView)
        XianShiFlexCustom();
    else
        XianShiFlex();
}

// --- settings menus --------------------------------------------------------------

bool Ledger::superAdminCheck()
{
    if (st_.adimReadable && st_.AdimPsw.isEmpty())
        return true;
    bool ok = false;
    if (st_.adimReadable) {
        const auto answer = prompter_.inputBox(kAdminPrompt, kAdminTitle, QString(), Prompter::Echo::Secret);
        ok = answer && verifyPassword(st_.AdimPsw, *answer);
    }
    if (!ok)
        prompter_.message(kAdminWrong, kInputError);
    return ok;
}

void Ledger::mnuIgnoreClick()
{
    if (!writeSwitch(kIgn49Switch, !st_.bolIgn49))
        return;
    st_.bolIgn49 = !st_.bolIgn49;
    Ign49Ckd();
}

void Ledger::mnuSxHmClick()
{
    if (!writeSwitch(kSxRHmSwitch, !st_.bolSxRHm))
        return;
    st_.bolSxRHm = !st_.bolSxRHm;
    SxRHmCkd();
}

void Ledger::mnuTyjsClick()
{
    if (!writeSwitch(kSztySwitch, !st_.bolSzty))
        return;
    st_.bolSzty = !st_.bolSzty;
    Szty();
}

void Ledger::mnuJqwClick(int index)
{
    if (index < 0 || index > 2)
        return;
    if (!settingsSaved(settings_.setValue(kTumvecApp, kCustomSection, kTzJqKey, QString::number(index))))
        return;
    st_.TzJq = std::int16_t(index);
    st_.JqFormat = jqFormatFor(index);
    view().showSwitches();
}

void Ledger::askLimit(const QString& prompt, const QString& key, std::int32_t& limit, AfterLimit after)
{
    if (!superAdminCheck())
        return;
    const auto answer = prompter_.inputBox(prompt, QStringLiteral("设置限额"), QString::number(limit));
    if (!answer || answer->isEmpty())
        return;
    const auto v = typedNumber(*answer);
    const auto whole = v ? toInt32(*v) : std::nullopt;
    if (!whole) {
        prompter_.message(kNeedNumber, kInputError);
        return;
    }
    if (!settingsSaved(settings_.setValue(kTumvecApp, kCustomSection, key, QString::number(*whole))))
        return;
    limit = *whole;
    if (after == AfterLimit::RefreshView)
        refreshByView();
    else
        recompute();
}

void Ledger::mnuMaxClick()
{
    askLimit(QStringLiteral("请输入亏损最大限额："), kXianEKey, st_.XianE, AfterLimit::Recompute);
}
void Ledger::mnuPtMaxClick()
{
    askLimit(QStringLiteral("请输入亏损最大限额："), kPtXianEKey, st_.PtXianE, AfterLimit::Recompute);
}
void Ledger::mnuPtlMaxClick()
{
    askLimit(QStringLiteral("请输入亏损最大限额："), kPtlXianEKey, st_.PtlXianE, AfterLimit::Recompute);
}
void Ledger::mnuMaxPerClick()
{
    askLimit(QStringLiteral("请输入单码最大限额："), kXianEPerKey, st_.XianEPer, AfterLimit::RefreshView);
}

void Ledger::askDigits(const QString& key, std::int16_t& digits)
{
    if (!superAdminCheck())
        return;
    const auto answer = prompter_.inputBox(QStringLiteral("请输入输入位数最值："),
                                           QStringLiteral("设置输入位数最值"), QString::number(digits));
    if (!answer || answer->isEmpty())
        return;
    const auto v = typedNumber(*answer);
    const auto whole = v ? toInt16(*v) : std::nullopt;
    if (!whole) {
        prompter_.message(kNeedNumber, kInputError);
        return;
    }
    if (!settingsSaved(settings_.setValue(kTumvecApp, kCustomSection, key, QString::number(*whole))))
        return;
    digits = *whole;
}

void Ledger::mnuWsMaClick() { askDigits(kWsMaKey, st_.WsMa); }
void Ledger::mnuWsSxClick() { askDigits(kWsSxKey, st_.WsSx); }
void Ledger::mnuWsDxdsClick() { askDigits(kWsDxdsKey, st_.WsDxds); }
void Ledger::mnuWsBsDxdsClick() { askDigits(kWsBsDxdsKey, st_.WsBsDxds); }

void Ledger::mnuYearSetClick()
{
    if (!superAdminCheck())
        return;
    const auto answer = prompter_.inputBox(QStringLiteral("请输入年份（2000~2099），生肖将作相应变化："),
                                           QStringLiteral("设置年份"), QString::number(currentYear()));
    if (!answer || answer->isEmpty())
        return;
    const auto v = typedNumber(*answer);
    if (!v) {
        prompter_.message(kNeedNumber, kInputError);
        return;
    }
    if (!(*v > 999 && *v < 3000)) {
        prompter_.message(QStringLiteral("请输入正确的年份"), kInputError);
        return;
    }
    const auto year = std::int16_t(roundHalfEven(*v));
    if (settingsSaved(settings_.setValue(kTumvecApp, kCustomSection, kYearKey, QString::number(year))))
        st_.Year = year;
}

} // namespace ost
