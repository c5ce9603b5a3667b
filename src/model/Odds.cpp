/*
 * Reads and writes one customer's 17 odds-and-rebate pairs in the settings store, in the
 * kTumvecApp section under the customer's name. Each row's caption, keys and defaults come from
 * oddsKeys alone, so defaults, reads, presence checks and writes all walk rows 1..kOddsRows the
 * same way.
 */
#include "model/Odds.h"

#include "model/Amount.h"
#include "store/SettingsKeys.h"
#include "store/SettingsStore.h"

namespace ost {

const std::array<OddsKey, kOddsRows + 1>& oddsKeys()
{
    // Entry 0 is a blank placeholder so that an OddsRow value indexes its row directly.
    static const std::array<OddsKey, kOddsRows + 1> keys = {{
        {"", "", 0, "", 0},
        {"特码", kTmPeilvKey, 4000, kTmHuishuiKey, 10},
        {"波色", kBsPeilvKey, 250, kBsHuishuiKey, 10},
        {"大小", kDxPeilvKey, 180, kDxHuishuiKey, 3},
        {"单双", kDsPeilvKey, 180, kDsHuishuiKey, 3},
        {"和数单双", kHedsPeilvKey, 180, kHedsHuishuiKey, 3},
        {"4肖", kDuoXiao4PeilvKey, 250, kDuoXiao4HuishuiKey, 3},
        {"5肖", kDuoXiao5PeilvKey, 200, kDuoXiao5HuishuiKey, 3},
        {"6肖", kDuoXiao6PeilvKey, 180, kDuoXiao6HuishuiKey, 3},
        {"波色单双", kBsDsPeilvKey, 500, kBsDsHuishuiKey, 10},
        {"波色大小", kBsDxPeilvKey, 500, kBsDxHuishuiKey, 10},
        {"大小单双", kDxDsPeilvKey, 340, kDxDsHuishuiKey, 3},
        {"平特肖", kPtSxPeilvKey, 206, kPtSxHuishuiKey, 2},
        {"生肖", kSxPeilvKey, 1000, kSxHuishuiKey, 5},
        {"5码肖", kSx5PeilvKey, 800, kSx5HuishuiKey, 5},
        {"2连肖", kPtl2PeilvKey, 400, kPtl2HuishuiKey, 0},
        {"3连肖", kPtl3PeilvKey, 1200, kPtl3HuishuiKey, 0},
        {"4连肖", kPtl4PeilvKey, 3200, kPtl4HuishuiKey, 0},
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
    // The default is also passed as the fallback text, so a missing key parses back to the row's
    // default.
    const QString text = settings.value(kTumvecApp, customer,
                                        QString::fromLatin1(key), QString::number(def));
    const auto v = parseNumber(text);
    if (!v)
        return def;
    // A value outside the 16-bit range (for example, 40000) falls back to the default, as does
    // text that does not parse.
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
    // True as soon as either key of any row is present, so a customer holding even one key keeps
    // their own set.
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
        // When several casings name the same row, the last one in the list wins.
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
    // All 34 values go in one batch; its finish reports whether the store took them.
    return batch.finish();
}

} // namespace ost
