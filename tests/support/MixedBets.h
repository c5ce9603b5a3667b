#pragma once
// Bets of every kind as the operator leaves them on the board before a posting,
// drawn from a seeded generator in the mix of a real period: 55 % special
// numbers, 15 % zodiacs (生肖, 多肖), 10 % colours (波色, 波色单双, 波色大小),
// 10 % ranges (大小, 单双, 和单双, 大小单双) and 10 % 平特肖 and 平特连肖, under
// varied entry settings ("每码" or "每项", the boxes "每码" and "集合散列", buying
// or selling). The same seed gives the same bets; the tests and the benchmark
// books share them.

#include <QString>
#include <array>
#include <cstdint>
#include <random>

namespace ost {
struct AppState;
}

namespace ost::test {

// Every kind a posting can stake, one board kind each.
enum class BetKind {
    Tema,
    Shengxiao,
    DuoXiao,
    Bose,
    BoseDs,
    BoseDx,
    Daxiao,
    Danshuang,
    Hedanshuang,
    DxDs,
    Ptx,
    Ptlx,
};
inline constexpr int kBetKinds = 12;

// The kind's name as the board shows it ("特码", "多肖" …).
QString betKindName(BetKind kind);

class MixedBets {
public:
    explicit MixedBets(std::uint32_t seed) : rng_(seed) {}

    // The kind of the next posting, drawn in the mix.
    BetKind nextKind();

    // Leaves on the board a bet of the kind with drawn entry settings and stake,
    // as the keypad's confirm leaves it (the divisors set); the selection must
    // be empty. The zodiac names are those of st.SxName.
    void prepare(AppState& st, BetKind kind);

    // nextKind() then prepare(); returns the kind.
    BetKind prepareNext(AppState& st);

    // A number from 0 to n-1 of the same generator.
    int below(int n);

private:
    void chooseSettings(AppState& st);
    template <std::size_t N>
    void chooseItems(std::array<bool, N>& flags, int most);
    void chooseZodiacs(AppState& st);
    void chooseDuoXiao(AppState& st);
    void choosePtl(AppState& st);

    std::mt19937 rng_;
};

} // namespace ost::test
