#include "exposure/StakeMirror.h"

namespace ost {

bool StakeMirror::load(QSqlDatabase&) { return true; }
void StakeMirror::append(const QString&, const db::Row&) {}
void StakeMirror::clear() {}

} // namespace ost
