#pragma once
// The columns that the stake rows of every kind begin with.

#include "posting/PostingDraft.h"
#include "ledger/AppState.h"
#include "store/Db.h"

namespace ost {

inline const QString kTema = QStringLiteral("Tema");

// Time and Name, the columns every stake row begins with.
inline Row stakeRow(const PostingDraft& d)
{
    return {{QStringLiteral("Time"), d.betTime}, {QStringLiteral("Name"), d.name}};
}

// A Tema row of a kind: its common columns at the special-number odds.
inline Row temaRow(const PostingDraft& d, int type)
{
    const OddsSet& o = d.st.odds;
    return {{QStringLiteral("Time"), d.betTime},
            {QStringLiteral("Type"), type},
            {QStringLiteral("Name"), d.name},
            {QStringLiteral("Peilv"), o.TmPeilv()},
            {QStringLiteral("Huishui"), o.TmHuishui()}};
}

inline void addOdds(Row& r, std::int16_t peilv, std::int16_t huishui)
{
    r.emplace_back(QStringLiteral("Peilv"), peilv);
    r.emplace_back(QStringLiteral("Huishui"), huishui);
}

} // namespace ost
