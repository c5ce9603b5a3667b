/*
 * Checks logins, changes the super-administrator password, and adds, lists and deletes operators
 * in the Ureg database. It uses the store's select, exec, appendRow and forEachRow helpers and
 * reports each outcome through the ledger's prompter. An operator's hash is read from the User
 * table at each login, while the super-administrator's hash comes from the in-memory AppState.
 * changeSuperAdminPassword updates that AppState value only after the Adim row has been written.
 * Each refusal from the store is shown with its reason under the command's text through
 * withReason.
 */
#include "ledger/Access.h"

#include "ledger/LedgerContext.h"
#include "ledger/Passwords.h"
#include "ledger/Prompter.h"
#include "store/Db.h"
#include "store/FailureWords.h"
#include "store/Store.h"

namespace ost {

namespace {
const QString kAdminPrompt = QStringLiteral("请输入超级系统管理员密码：");
const QString kPswTitle = QStringLiteral("密码设置");
const QString kInputError = QStringLiteral("输入错误");

// The stored password hash of an operator, looked up by name without regard to
// letter case. nullopt: no such operator or the store cannot be read; a null
// stored password gives "" (which matches no answer).
std::optional<QString> storedOperatorHash(LedgerContext& ledger, const QString& name)
{
    // Several rows may share a name; ORDER BY rowid LIMIT 1 makes the earliest stored row decide
    // the login.
    auto q = select(ledger.store().ureg(),
                        QStringLiteral("SELECT Password FROM User WHERE Name = ? ORDER BY rowid LIMIT 1"),
                        {name});
    // A failed query and an empty result both give nullopt, so checkLogin reports an unreadable
    // store as an unknown operator.
    if (!q || !q->next())
        return std::nullopt;
    return q->value(0).isNull() ? QString() : q->value(0).toString();
}

// Writes the hash into the one row of Adim (made when the file lacks it);
// false, and why in why, when Ureg refuses.
bool storeAdminHash(LedgerContext& ledger, const QString& hash, QString& why)
{
    QSqlDatabase& ureg = ledger.store().ureg();
    auto rows = select(ureg, QStringLiteral("SELECT COUNT(*) FROM Adim"), {}, &why);
    if (!rows || !rows->next())
        return false;
    // A missing row is appended; otherwise only the lowest-rowid row is rewritten, so any extra
    // rows keep their old hashes.
    if (rows->value(0).toLongLong() == 0)
        return appendRow(ureg, QStringLiteral("Adim"), {{QStringLiteral("Password"), hash}}, &why);
    return exec(ureg,
                QStringLiteral("UPDATE Adim SET Password = ? "
                               "WHERE rowid = (SELECT MIN(rowid) FROM Adim)"),
                {hash}, &why);
}

// An operator not added or deleted: the command's text, the reason under it.
void tellRefused(LedgerContext& ledger, const QString& text, const QString& title, const QString& why)
{
    ledger.prompter().message(withReason(text, why), title, MsgIcon::Warning);
}
} // namespace

LoginResult checkLogin(LedgerContext& ledger, const QString& name, const QString& password)
{
    Prompter& p = ledger.prompter();
    const auto wrongPassword = [&] {
        p.message(QStringLiteral("密码错误，退出本软件"), QStringLiteral("密码错误"));
        return LoginResult::WrongPassword;
    };

    // The comparison is exact, so the same name in another letter case is looked up in the User
    // table like any operator.
    if (name == kSuperAdminName) {
        // Without a stored super-administrator password this name has no way in.
        const AppState& st = ledger.state();
        // A hash that could not be loaded is never checked, and an empty stored hash refuses every
        // password.
        if (st.adimReadable && !st.AdimPsw.isEmpty() && verifyPassword(st.AdimPsw, password))
            return LoginResult::LoggedIn;
        return wrongPassword();
    }

    const auto hash = storedOperatorHash(ledger, name);
    if (!hash) {
        p.message(QStringLiteral("操作员不存在，退出本软件"), QStringLiteral("用户错误"));
        return LoginResult::UnknownOperator;
    }
    if (!verifyPassword(*hash, password))
        return wrongPassword();
    return LoginResult::LoggedIn;
}

bool changeSuperAdminPassword(LedgerContext& ledger)
{
    Prompter& p = ledger.prompter();
    AppState& st = ledger.state();
    // A cancelled box gives an empty string, which the dialogue below treats as an empty answer.
    const auto ask = [&](const QString& prompt) {
        return p.inputBox(prompt, kPswTitle, QString(), Prompter::Echo::Secret).value_or(QString());
    };

    QString why; // the store's reason, when it refused the new password
    for (;;) {
        // The check runs again at the start of every round, including after two answers that
        // differ.
        if (!ledger.superAdminCheck())
            return false;
        if (!st.AdimPsw.isEmpty() && !verifyPassword(st.AdimPsw, ask(kAdminPrompt))) {
            p.message(QStringLiteral("输入超级系统管理员密码不正确，退出设置"), kInputError);
            return false;
        }
        // Both questions are always asked.
        const QString first = ask(QStringLiteral("请设置超级系统管理员密码："));
        const QString second = ask(QStringLiteral("请再次设置超级系统管理员密码："));
        // An empty first answer leaves the loop with why still empty, so the failure message
        // carries no store reason.
        if (first.isEmpty())
            break;
        if (first != second) {
            p.message(QStringLiteral("两次输入密码不一致，请重新输入"), kInputError);
            continue;
        }
        const QString hash = hashPassword(first);
        // An empty hash from hashPassword fails like a refused write. AppState changes only after
        // the store accepts the hash, so the in-memory password never differs from the file's.
        if (hash.isEmpty() || !storeAdminHash(ledger, hash, why))
            break; // the old password stays in force
        st.AdimPsw = hash;
        p.message(QStringLiteral("恭喜！新密码设置成功"), QStringLiteral("设置成功"));
        return true;
    }
    p.message(withReason(QStringLiteral("新密码设置失败"), why), QStringLiteral("设置失败"));
    return false;
}

std::optional<QStringList> operatorNames(LedgerContext& ledger)
{
    QStringList names;
    // A failed walk returns nullopt and drops any names gathered before the failure.
    const bool ok = forEachRow(ledger.store().ureg(), QStringLiteral("User"),
                                   [&](const QSqlRecord& r) {
                                       names << r.value(QStringLiteral("Name")).toString();
                                       return true;
                                   });
    if (!ok)
        return std::nullopt;
    return names;
}

AddOperatorResult addOperator(LedgerContext& ledger, const QString& name, const QString& password)
{
    Prompter& p = ledger.prompter();
    if (name.isEmpty() || password.isEmpty()) {
        p.message(QStringLiteral("用户名或密码为空，无效的操作用户名或密码！"), QStringLiteral("添加无效"));
        return AddOperatorResult::Empty;
    }
    QSqlDatabase& ureg = ledger.store().ureg();
    const QString notAdded = QStringLiteral("添加操作员失败，操作员列表未改变。");
    QString why;
    // Checked before the insert; a count that cannot be read is reported as Failed rather than
    // taken as a free name.
    auto same = select(ureg, QStringLiteral("SELECT COUNT(*) FROM User WHERE Name = ?"), {name}, &why);
    if (!same || !same->next()) {
        tellRefused(ledger, notAdded, QStringLiteral("添加失败"), why);
        return AddOperatorResult::Failed;
    }
    if (same->value(0).toLongLong() > 0) {
        p.message(QStringLiteral("该操作员已存在"), QStringLiteral("添加失败"));
        return AddOperatorResult::Exists;
    }
    const QString hash = hashPassword(password);
    // An empty hash is refused before any write, with why left empty.
    if (hash.isEmpty()
        || !appendRow(ureg, QStringLiteral("User"),
                      {{QStringLiteral("Name"), name}, {QStringLiteral("Password"), hash}}, &why)) {
        tellRefused(ledger, notAdded, QStringLiteral("添加失败"), why);
        return AddOperatorResult::Failed;
    }
    return AddOperatorResult::Added;
}

bool deleteOperator(LedgerContext& ledger, const QString& name)
{
    // Cancelling returns false without touching Ureg.
    if (!ledger.prompter().confirm(QStringLiteral("是否删除操作员") + name + QStringLiteral("？"),
                                   QStringLiteral("删除操作员"), MsgIcon::Question))
        return false;
    QString why;
    // True means the DELETE ran, even when no row matched the name.
    if (exec(ledger.store().ureg(), QStringLiteral("DELETE FROM User WHERE Name = ?"), {name}, &why))
        return true;
    tellRefused(ledger, QStringLiteral("删除操作员失败，操作员列表未改变。"), QStringLiteral("删除操作员"), why);
    return false;
}

} // namespace ost
