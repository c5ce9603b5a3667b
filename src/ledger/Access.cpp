#include "ledger/Access.h"

#include "ledger/LedgerContext.h"
#include "ledger/Passwords.h"
#include "ledger/Prompter.h"
#include "store/Db.h"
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
    auto q = select(ledger.store().ureg(),
                        QStringLiteral("SELECT Password FROM User WHERE Name = ? ORDER BY rowid LIMIT 1"),
                        {name});
    if (!q || !q->next())
        return std::nullopt;
    return q->value(0).isNull() ? QString() : q->value(0).toString();
}

// Writes the hash into the one row of Adim (made when the file lacks it).
bool storeAdminHash(LedgerContext& ledger, const QString& hash)
{
    QSqlDatabase& ureg = ledger.store().ureg();
    const qint64 rows = rowCount(ureg, QStringLiteral("Adim"));
    if (rows < 0)
        return false;
    if (rows == 0)
        return appendRow(ureg, QStringLiteral("Adim"), {{QStringLiteral("Password"), hash}});
    return exec(ureg,
                    QStringLiteral("UPDATE Adim SET Password = ? "
                                   "WHERE rowid = (SELECT MIN(rowid) FROM Adim)"),
                    {hash});
}
} // namespace

LoginResult checkLogin(LedgerContext& ledger, const QString& name, const QString& password)
{
    Prompter& p = ledger.prompter();
    const auto wrongPassword = [&] {
        p.message(QStringLiteral("密码错误，退出本软件"), QStringLiteral("密码错误"));
        return LoginResult::WrongPassword;
    };

    if (name == kSuperAdminName) {
        // Without a stored super-administrator password this name has no way in.
        const AppState& st = ledger.state();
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
    const auto ask = [&](const QString& prompt) {
        return p.inputBox(prompt, kPswTitle, QString(), Prompter::Echo::Secret).value_or(QString());
    };

    for (;;) {
        if (!ledger.superAdminCheck())
            return false;
        if (!st.AdimPsw.isEmpty() && !verifyPassword(st.AdimPsw, ask(kAdminPrompt))) {
            p.message(QStringLiteral("输入超级系统管理员密码不正确，退出设置"), kInputError);
            return false;
        }
        // Both questions are always asked.
        const QString first = ask(QStringLiteral("请设置超级系统管理员密码："));
        const QString second = ask(QStringLiteral("请再次设置超级系统管理员密码："));
        if (first.isEmpty())
            break;
        if (first != second) {
            p.message(QStringLiteral("两次输入密码不一致，请重新输入"), kInputError);
            continue;
        }
        const QString hash = hashPassword(first);
        if (hash.isEmpty() || !storeAdminHash(ledger, hash))
            break; // the old password stays in force
        st.AdimPsw = hash;
        p.message(QStringLiteral("恭喜！新密码设置成功"), QStringLiteral("设置成功"));
        return true;
    }
    p.message(QStringLiteral("新密码设置失败"), QStringLiteral("设置失败"));
    return false;
}

std::optional<QStringList> operatorNames(LedgerContext& ledger)
{
    QStringList names;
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
    const qint64 same =
        scalar(ureg, QStringLiteral("SELECT COUNT(*) FROM User WHERE Name = ?"), {name}, -1)
            .toLongLong();
    if (same < 0)
        return AddOperatorResult::Failed;
    if (same > 0) {
        p.message(QStringLiteral("该操作员已存在"), QStringLiteral("添加失败"));
        return AddOperatorResult::Exists;
    }
    const QString hash = hashPassword(password);
    if (hash.isEmpty()
        || !appendRow(ureg, QStringLiteral("User"),
                          {{QStringLiteral("Name"), name}, {QStringLiteral("Password"), hash}}))
        return AddOperatorResult::Failed;
    return AddOperatorResult::Added;
}

bool deleteOperator(LedgerContext& ledger, const QString& name)
{
    if (!ledger.prompter().confirm(QStringLiteral("是否删除操作员") + name + QStringLiteral("？"),
                                   QStringLiteral("删除操作员"), MsgIcon::Question))
        return false;
    return exec(ledger.store().ureg(), QStringLiteral("DELETE FROM User WHERE Name = ?"), {name});
}

} // namespace ost
