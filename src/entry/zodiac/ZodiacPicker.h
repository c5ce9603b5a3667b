#pragma once
// The two zodiac pickers without their windows: the 多肖 picker (four, five or
// six zodiacs) and the linked-zodiac picker (two, three or four zodiacs that
// follow one another), and the board labels that open them. A picker lives for
// one use: it opens with every box unticked and ends accepted or cancelled,
// leaving the pick in AppState::sel.

#include <QString>
#include <Qt>
#include <array>
#include <functional>

namespace ost {

class LedgerContext;

class ZodiacPicker {
public:
    enum class Kind {
        DuoXiao, // 4肖, 5肖, 6肖
        Linked,  // 平特2连肖 .. 4连肖
    };

    // Opens the picker of a kind for size n (4..6 or 2..4), setting DuoXiaoKind
    // or PtlKind to n.
    ZodiacPicker(LedgerContext& ledger, Kind kind, int n);

    Kind kind() const { return kind_; }
    int size() const { return n_; }

    // The caption of box i (1..12): the zodiac name of position i.
    QString caption(int i) const;
    static QString title() { return QStringLiteral("生肖"); }
    static QString frameTitle() { return QStringLiteral("请选择生肖"); }

    bool ticked(int i) const { return i >= 1 && i <= 12 && ticks_[std::size_t(i)]; }
    void setTicked(int i, bool on);
    int tickCount() const;
    // "确定(&K)" is enabled exactly when n boxes are ticked.
    bool okEnabled() const { return tickCount() == n_; }

    // "清除(&R)": unticks every box.
    void clear();
    // "取消(&C)": forgets the remark of this size and ends cancelled. The window's
    // close box does the same.
    void cancel();
    // "确定(&K)": takes the ticked zodiacs as the pick of this size. A linked pick
    // that is not contiguous is asked about first; when the operator declines,
    // the picker stays open with its ticks and false is returned.
    bool confirm();

    // Whether the picker has ended (accepted or cancelled).
    bool finished() const { return finished_; }

private:
    enum class Ending { Accepted, Cancelled };
    void finish(Ending ending);

    LedgerContext& ledger_;
    Kind kind_;
    int n_;
    std::array<bool, 13> ticks_{};
    bool finished_ = false;
};

// Shows a picker modally and returns when it has ended. A picker that comes
// back unfinished counts as closed by its close box.
using PickerRunner = std::function<void(ZodiacPicker&)>;

// Opens a picker of a kind and size, runs it and tells whether a pick was accepted.
bool runZodiacPicker(LedgerContext& ledger, ZodiacPicker::Kind kind, int n, const PickerRunner& run);

// The linked order of a pick: positions ticked in ticks[1..12] visited in their
// circular order from the start of the run, and whether they follow one another.
struct LinkedOrder {
    std::array<int, 5> pos{}; // places 1..n
    bool contiguous = true;
};
LinkedOrder linkedOrder(const std::array<bool, 13>& ticks, int n);

// The board labels lblDuoXiao (4..6) and lblPtlXiao (2..4).
void lblDuoXiaoMouseUp(LedgerContext& ledger, int n, Qt::MouseButton button, const PickerRunner& run);
void lblPtlXiaoMouseUp(LedgerContext& ledger, int n, Qt::MouseButton button, const PickerRunner& run);

} // namespace ost
