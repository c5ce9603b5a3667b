#include "model/Odds.h"

#include "model/Amount.h"
#include "store/SettingsKeys.h"
#include "store/SettingsStore.h"

namespace ost {

const std::array<OddsKey, kOddsRows + 1>& oddsKeys()
{
    static const std::array<OddsKey, kOddsRows + 1> keys = {{
        {"", "", 0, "", 0},
        {"特码", "TmPeilv", 4000, "TmHuishui", 10},
        {"波色", "BsPeilv", 250, "BsHuishui", 10},
        {"大小", "DxPeilv", 180, "DxmHuishui", 3},
        {"单双", "DsPeilv", 180, "DsHuishui", 3},
        {"和数单双", "HeDxPeilv", 180, "HeDxmHuishui", 3},
        {"4肖", "DuoXiao4Peilv", 250, "DuoXiao4Huishui", 3},
        {"5肖", "DuoXiao5Peilv", 200, "DuoXiao5Huishui", 3},
        {"6肖", "DuoXiao6Peilv", 180, "DuoXiao6Huishui", 3},
        {"波色单双", "BsDsPeilv", 500, "BsDsHuishui", 10},
        {"波色大小", "BsDxPeilv", 500, "BsDxHuishui", 10},
        {"大小单双", "DxDsPeilv", 340, "DxDsHuishui", 3},
        {"平特肖", "PtSxPeilv", 206, "PtSxHuishui", 2},
        {"生肖", "SxPeilv", 1000, "SxHuishui", 5},
        {"5码肖", "SxPeilv5", 800, "SxHuishui5", 5},
        {"2连肖", "2PtlSxPeilv", 400, "2PtlSxHuishui", 0},
        {"3连肖", "3PtlSxPeilv", 1200, "3PtlSxHuishui", 0},
        {"4连肖", "4PtlSxPeilv", 3200, "4PtlSxHuishui", 0},
    }};
    return keys;
}

OddsSet OddsSet::defaults()
{
    OddsSet s;
    for (int r = 1; r <= kOddsRows; ++r) {
        s.peilv[r] = oddsKeys()[r].peilvDefault;
        s.huishui[r] = oddsKeys()[r].huishuiDefault;
    }
    return s;
}

static std::int16_t readValue(const SettingsStore& settings, const QString& customer,
                              const char* key, std::int16_t def)
{
    const QString text = settings.value(kTumvecApp, customer,
                                        QString::fromLatin1(key), QString::number(def));
    const auto v = parseNumber(text);
    if (!v)
        return def;
    const auto i = toInt16(*v);
    return i ? *i : def;
}

OddsSet readOdds(const SettingsStore& settings, const QString& customer)
{
    OddsSet s;
    for (int r = 1; r <= kOddsRows; ++r) {
        const auto& k = oddsKeys()[r];
        s.peilv[r] = readValue(settings, customer, k.peilvKey, k.peilvDefault);
        s.huishui[r] = readValue(settings, customer, k.huishuiKey, k.huishuiDefault);
    }
    return s;
}

quint64 oddsRevision(const SettingsStore& settings) { return settings.revision(kTumvecApp); }

bool holdsOdds(const SettingsStore& settings, const QString& customer)
{
    for (int r = 1; r <= kOddsRows; ++r)
        for (const char* key : {oddsKeys()[r].peilvKey, oddsKeys()[r].huishuiKey})
            if (settings.contains(kTumvecApp, customer, QString::fromLatin1(key)))
                return true;
    return false;
}

bool writeOdds(SettingsStore& settings, const QString& customer, const OddsSet& odds,
               std::initializer_list<OddsKeyCasing> casings)
{
    SettingsStore::Batch batch(settings);
    for (int r = 1; r <= kOddsRows; ++r) {
        const char* peilvKey = oddsKeys()[r].peilvKey;
        const char* huishuiKey = oddsKeys()[r].huishuiKey;
        for (const auto& cased : casings)
            if (cased.row == r) {
                peilvKey = cased.peilvKey;
                huishuiKey = cased.huishuiKey;
            }
        settings.setValue(kTumvecApp, customer, QString::fromLatin1(peilvKey),
                          QString::number(odds.peilv[r]));
        settings.setValue(kTumvecApp, customer, QString::fromLatin1(huishuiKey),
                          QString::number(odds.huishui[r]));
    }
    return batch.finish();
}

} // namespace ost
