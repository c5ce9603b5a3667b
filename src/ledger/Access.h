#pragma once
// Access control without windows: the operator's login, the super-administrator
// password and the operator list of the access-control store (Ureg). Passwords
// are kept only as hashes; names are compared without regard to letter case and
// always reach SQL as bound values.

#include <QString>
#include <QStringList>
#include <optional>

namespace ost {

class LedgerContext;

// The name at login that stands for the super-administrator (exact letter case).
inline const QString kSuperAdminName = QStringLiteral("Overwatchuser");

enum class LoginResult {
    LoggedIn,
    UnknownOperator, // "操作员不存在，退出本软件": the program must end
    WrongPassword,   // "密码错误，退出本软件": the program must end
};

// One login attempt (the login dialog's "确定"). Shows the message of a refused
// login; a result other than LoggedIn means the program must end.
LoginResult checkLogin(LedgerContext& ledger, const QString& name, const QString& password);

// "系统密码(&S)": the super-administrator check, the current password once more
// when one is set, then the new password twice. Two different answers start the
// whole dialogue again. An empty first answer, or one Ureg refuses to store,
// shows "新密码设置失败", the second with the store's reason under it (which
// file or folder refused, and why). Returns true when a new password was stored.
bool changeSuperAdminPassword(LedgerContext& ledger);

// The operators' names in stored order, or nullopt when Ureg cannot be read.
std::optional<QStringList> operatorNames(LedgerContext& ledger);

enum class AddOperatorResult {
    Added,
    Empty,   // name or password box empty (message shown)
    Exists,  // the name is registered already, in any letter case (message shown)
    Failed,  // Ureg could not be read or written: "添加操作员失败，操作员列表未改变。"
             // with the store's reason under it (message shown)
};

// "添加(&A)" of the operator list: stores the name with the hash of the password.
AddOperatorResult addOperator(LedgerContext& ledger, const QString& name, const QString& password);

// A double click on an operator's name: asks "是否删除操作员<name>？" and, on OK,
// deletes every row of that name in any letter case; a delete Ureg refuses
// shows "删除操作员失败，操作员列表未改变。" with the store's reason under it.
// Returns true when the delete ran.
bool deleteOperator(LedgerContext& ledger, const QString& name);

} // namespace ost
