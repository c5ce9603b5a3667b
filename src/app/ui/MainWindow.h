#pragma once
// The main window: the board of numbers and items, the entry frame with the
// keypad, the kind filters, the posting list, the ranking grid, the four result
// panels, the fill-in sheet, the menu bar and the pop-up menus. The window is
// laid out at a fixed design size and fitted to the screen's work area when it
// loads, and laid out again whenever its size changes; narrower than the
// design, it scrolls to the controls it cannot show. The rules behind it live
// in the core: the window hands each click, key and box change to its handler
// there and redraws what the handler leaves in the state when the ledger asks
// it to (LedgerView).
//
// Its files, one concern each: MainWindow.cpp the making, the start-up, the
// fitting and the ending; MainWindowLayout.cpp and MainWindowPanels.cpp the
// layout; MainWindowMenus.cpp the menus; MainWindowWiring.cpp the controls tied
// to their handlers (MainWindowSheet.cpp, MainWindowMaint.cpp and
// MainWindowExport.cpp those of the fill-in sheet, bet maintenance and the exports);
// MainWindowView.cpp the LedgerView updates.

#include "display/KindFilters.h"
#include "display/PostingList.h"
#include "display/print/Opener.h"
#include "exposure/Exposure.h"
#include "quickpost/QuickPost.h"
#include "coordinator/Ledger.h"
#include "widgets/ui/Fitting.h"

#include <QHash>
#include <QMainWindow>
#include <QSet>
#include <array>
#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTableView;
class QTableWidget;

namespace ost {

class ResultBarTile;

class MainWindow : public QMainWindow, public LedgerView {
    Q_OBJECT
public:
    // The window as designed, in pixels; the load step fits it to the work area.
    static QRect designRect() { return QRect(0, 0, 1280, 720); }

    explicit MainWindow(Ledger& ledger, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Runs the start-up; false when the program must end.
    bool startUp();

    // Puts the window and every control back to the design and fits them to a
    // work area: the window's place, then each control scaled by its kind (as
    // controlFactors() says for the window's size). Any later change of the
    // window's size lays the controls out again the same way.
    void fitToWorkArea(const QRect& workArea);
    float kx() const { return kx_; }
    float ky() const { return ky_; }
    const ControlScaler& scaler() const { return scaler_; }

    // Copies the states of the entry and filter boxes into the shared flags.
    void copyBoxesToFlags();

    // The window's keyboard entry: keys typed on the window itself and those that
    // the tab strips, the keypad, the option and kind boxes, the buttons and the
    // posting list hand on.
    virtual void formKeyPress(QChar key);

    // LedgerView (MainWindowView.cpp)
    void showPostingList() override;
    void showComputation() override;
    void showSwitches() override;
    void showZodiacNames() override;
    void showCustomers() override;
    void showSelection() override;
    void showEntry() override;
    void jineXianshi() override;
    void popupAmountMenu() override;
    void popupPtxMenu() override;
    bool settleCustomerBox() override;

    // The add dialog, modal; a name typed in the customer box comes with it.
    virtual void showAddDialog(const QString& name = QString());

    // The posting picked by the last right click on the posting list.
    const PostingPick& pickedPosting() const { return picked_; }
    // The order of the last click on the ranking grid (true: the best first).
    bool peiFuDesc() const { return bolPeiFuDesc_; }

    // The controls, each array indexed as the items it stands for (unused
    // indexes stay null).
    struct Controls {
        // Board.
        std::array<QLabel*, 50> lblNum{};     // 1..49 number tiles
        std::array<QCheckBox*, 50> chkNum{};  // 1..49 tick boxes on the tiles
        std::array<QLabel*, 50> lblYa{};      // 0..49 staked per number, 0 the total
        std::array<QLabel*, 50> lblKai{};     // 1..49 result per number
        std::array<QLabel*, 13> lblSx{};      // 1..12 zodiac names
        std::array<QLabel*, 13> lblSxJin{};   // 1..12 staked per zodiac
        std::array<QLabel*, 4> lblBs{};       // 1..3
        std::array<QLabel*, 7> lblBsds{};     // 1..6
        std::array<QLabel*, 7> lblBsDX{};     // 1..6
        std::array<QLabel*, 5> lblDxDs{};     // 1..4
        std::array<QLabel*, 3> lblDx{};       // 1..2
        std::array<QLabel*, 3> lblDs{};       // 1..2
        std::array<QLabel*, 3> lblHeDs{};     // 1..2
        std::array<QLabel*, 7> lblDuoXiao{};  // 4..6
        std::array<QLabel*, 5> lblPtlXiao{};  // 2..4
        QLabel* lblPtx = nullptr;    // "平特肖": a right click picks the zodiac
        QLabel* lblPtXiao = nullptr; // staked on 平特肖
        // Result figures.
        QLabel* lblZdlr = nullptr;   // "最大利润": the banker's best result over the 49 numbers
        QLabel* lblZxlr = nullptr;   // "最小利润": his worst
        QLabel* lblPjlr = nullptr;   // "平均利润": his average
        QLabel* lblYm = nullptr;     // "赢面(%)": the share of the 49 numbers on which he wins
        QLabel* lblHeji = nullptr;   // "总计特|平特|平特连": staked on 特码, 平特肖 and 平特连肖
        QLabel* lblHeshui = nullptr; // "总水特|平特|平特连": the rebates of the same

        // Entry frame.
        QGroupBox* Frame2 = nullptr;           // the entry frame itself
        QComboBox* Combo1 = nullptr;           // the customer box
        QLineEdit* Text1 = nullptr;            // "下注项目": what the next posting stakes on
        QLineEdit* Text2 = nullptr;            // the amount, over the keypad
        std::array<QPushButton*, 11> cmdNum{}; // 0..9, 10 = "00"
        QPushButton* cmdNumOK = nullptr;       // "确认": posts the amount
        std::array<QRadioButton*, 2> Option3{}; // "每码", "每项": the amount per chosen item, or shared out
        std::array<QRadioButton*, 2> Option2{}; // " 买进(吃码)", " 卖出(吐码)": taking bets, or laying them off
        QCheckBox* Check1 = nullptr;           // "每码": each chosen item takes the whole stake
        QCheckBox* Check4 = nullptr;           // "集合散列": the stake spread over the numbers covered
        QPushButton* Command5 = nullptr;       // "客户管理": pops up the customer menu
        QPushButton* Command6 = nullptr;       // "全码选中(&A)": chooses all 49 numbers
        QPushButton* Command7 = nullptr;       // "清除": clears what is chosen
        QPushButton* Command8 = nullptr;       // "组合特码下注(&P)": the combination picker
        QPushButton* Command9 = nullptr;       // "删除上一投注(&D)": deletes the last posting
        QPushButton* Command10 = nullptr;      // "删除客户下注(&E)": deletes the customer's postings
        QPushButton* Command11 = nullptr;      // "修改上一投注(&R)": changes the last posting's amount
        QPushButton* Command12 = nullptr;      // "清空已下注(&P)": clears every posting of the period
        QTableWidget* MSFlexGrid2 = nullptr; // ranking grid: row 0 of the design is the header

        // Kind filters.
        QGroupBox* Frame1 = nullptr;            // the kind filters' frame
        QCheckBox* chkTm = nullptr;
        QCheckBox* chkSx = nullptr;
        QCheckBox* chkPtx = nullptr;
        QCheckBox* chkPtlx = nullptr;
        QCheckBox* chkBs = nullptr;
        QCheckBox* chkBsds = nullptr;
        QCheckBox* chkBsDx = nullptr;
        QCheckBox* chkDx = nullptr;
        QCheckBox* chkDxDs = nullptr;
        QCheckBox* chkDs = nullptr;
        QCheckBox* chkHeds = nullptr;
        QCheckBox* chkDuoXiao = nullptr;
        QCheckBox* Check2 = nullptr;            // "扣除回水": rebates come off the banker's result
        QCheckBox* Check3 = nullptr;            // "盈亏金额显示": shows the result under each number
        std::array<QRadioButton*, 3> Option1{}; // the presets "全选", "特码", "特肖波"
        QPushButton* Command1 = nullptr;        // "清空": unticks every kind box

        // Posting list.
        QTableView* MSFlexGrid1 = nullptr;      // the postings of the period
        PostingListModel* postingModel = nullptr;

        // Tab strips and result panels.
        QTabBar* TabStrip1 = nullptr;           // picks one of the four result panels
        QTabBar* TabStrip2 = nullptr;           // "所有用户总计", "当前用户统计", "当前用户填单式投注"
        std::array<QFrame*, 4> PicCe{};         // the four result panels, in TabStrip1's order
        std::array<QLabel*, 51> lblCe{};        // 0 "总计", 1..49, 50 the total
        std::array<ResultBarTile*, 50> PicRect{}; // 1..49 result bars
        std::array<QLabel*, 57> lblMai{};       // 0..50 and 56
        std::array<QLabel*, 13> lblMaiPtx{};    // 0 the heading, 1..12
        std::array<QLabel*, 13> lblMaiPtxName{}; // 1..12
        std::array<QLabel*, 5> lblMaiPtlx{};    // 2..4
        std::array<QLabel*, 51> lblMaiPer{};    // 1..49, 50 the total
        QPushButton* Command4 = nullptr;        // "打印(&P)"
        QPushButton* Command13 = nullptr;       // "按照推荐抛售(&L)" on the third panel
        QPushButton* Command14 = nullptr;       // "抛售列表打印(&P)"
        QPushButton* Command15 = nullptr;       // "按照推荐抛售(&L)" on the fourth panel

        // Fill-in sheet.
        QFrame* Picture1 = nullptr;             // the sheet itself, shown by "当前用户填单式投注"
        std::array<QLineEdit*, 50> txtInNum{};  // 1..49
        std::array<QLineEdit*, 13> txtInSx{};   // 1..12
        std::array<QLabel*, 13> lblInSx{};      // 1..12
        std::array<QLineEdit*, 4> txtInBose{};  // 1..3
        std::array<QLineEdit*, 7> txtInBsds{};  // 1..6
        std::array<QLineEdit*, 7> txtInBsDX{};  // 1..6
        std::array<QLineEdit*, 5> txtInDxDs{};  // 1..4
        std::array<QLineEdit*, 3> txtInDx{};    // 1..2
        std::array<QLineEdit*, 3> txtInDs{};    // 1..2
        std::array<QLineEdit*, 3> txtInHeDs{};  // 1..2
        QCheckBox* Check6 = nullptr;            // the sheet's "每码"
        QCheckBox* Check5 = nullptr;            // the sheet's "集合散列"
        QPushButton* Command3 = nullptr;        // "确认上列填单"

        // Menus.
        QMenu* mnuWeishu = nullptr; // "填单输入位数设定(&U)", only with the fill-in sheet
        QAction* mnuIgnore = nullptr; // "大小单双生肖不计49码(&I)", ticked while bolIgn49 is on
        QAction* mnuSxHm = nullptr;   // "生肖按照映射号码计算赔率回水(&G)", ticked while bolSxRHm is on
        QAction* mnuTyjs = nullptr;   // "资金散列数额按照统一数额计算(&U)", ticked while bolSzty is on
        std::array<QAction*, 3> mnuJqw{}; // "精确至元(&Y)", "精确至角(&J)", "精确至分(&F)": the amount precision
        QAction* mnuQuit = nullptr;   // "退出系统(&Q)"
        QAction* nnuNew = nullptr;    // "显示更新": recomputes and redraws
        QMenu* mnuCusmsg = nullptr;   // "客户管理": add, change or delete a customer
        QMenu* mnuPt = nullptr;       // "平特肖": the zodiac to stake 平特肖 on
        std::array<QAction*, 13> mnuPtx{};      // 1..12
        QMenu* mnuXZ = nullptr;       // "下注": posts a fixed amount on what is chosen
        std::array<QAction*, 33> mnuXiazhu{};   // 0..32
        QMenu* mnuMang = nullptr;     // "管理": delete or change the posting right-clicked in the list
    };
    Controls& ui() { return ui_; }

    // The amounts of the amount menu, in menu order.
    static const std::array<std::int32_t, kQuickAmountCount>& menuAmounts(); // the amount menu's entries

    // The kind box of a kind.
    QCheckBox* kindBox(KindBox box) const;

    // lists and exchange workbook (MainWindowExport.cpp): how written files are
    // opened, the import's file chooser (data folder -> chosen path, "" when
    // cancelled) and the clipboard; tests replace them.
    struct ExportHooks {
        Opener open;
        std::function<QString(const QString& folder)> chooseWorkbook;
        std::function<void(const QString& text)> toClipboard;
    };
    ExportHooks& exportHooks() { return exportHooks_; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Layout: each region's controls at their design places (MainWindowLayout.cpp:
    // the board, the figures, the entry frame, the kind filters, the tab strips;
    // MainWindowPanels.cpp: the posting list, the result panels, the fill-in sheet).
    void buildBoard(QWidget* area);
    void addNumberTile(QWidget* area, int n);
    void addZodiacLabel(QWidget* area, int i);
    QLabel* addItemPair(QWidget* area, int row, int slot, const QString& caption, const QString& name, int index,
                        int wave = -1);
    void addWaveSizeParityItems(QWidget* area);
    void addWaveParitySizeItems(QWidget* area);
    void addSizeParityDuoXiaoItems(QWidget* area);
    void addPtxItems(QWidget* area);
    void buildFigures(QWidget* area);
    void buildEntryFrame(QWidget* area);
    void buildFilterFrame(QWidget* area);
    void buildTabStrips(QWidget* area);
    void setWorkTabOrder();
    void buildPostingList(QWidget* area);
    void buildResultPanels(QWidget* area);
    void buildFillSheet(QWidget* area);
    static void postingListWidths(QTableView* view);

    // Names a control, puts it at its design place and records it for the scaling.
    template <typename W>
    W* placed(W* control, const QString& name, ControlKind kind, const QRect& r)
    {
        control->setObjectName(name);
        scaler_.place(control, kind, r);
        return control;
    }
    // Control factories over placed().
    QLabel* addLabel(QWidget* parent, const QString& name, const QString& text, const QRect& r);
    QLabel* addBoxLabel(QWidget* parent, const QString& name, const QRect& r);
    QPushButton* addButton(QWidget* parent, const QString& name, const QString& text, const QRect& r);
    enum class StartTicked { No, Yes }; // a tick box's state as the window opens
    QCheckBox* addCheck(QWidget* parent, const QString& name, const QString& text, const QRect& r,
                        StartTicked ticked);
    QRadioButton* addOption(QWidget* parent, const QString& name, const QString& text, const QRect& r);
    QGroupBox* addFrame(QWidget* parent, const QString& name, const QString& title, const QRect& r);
    QFrame* addPicture(QWidget* parent, const QString& name, const QRect& r);
    QLineEdit* addText(QWidget* parent, const QString& name, const QRect& r);
    // Number cells 1..49 and the total (values[1..50]); returns the total's caption.
    QLabel* addNumberCells(QWidget* parent, const QString& prefix, QLabel** values,
                           const QString& totalCaptionName, const QPoint& origin, int rowStep,
                           int captionW, int valueW);

    // Menus: the menu bar and the pop-up menus (MainWindowMenus.cpp).
    void buildMenus();
    void buildPopupMenus();

    // Wiring of the controls to their handlers (MainWindowWiring.cpp).
    void wireBoard();
    void wireEntry();
    void wireFilters();
    void wireLists();
    void wireQuickPost(); // the amount menu's entries
    // A mouse handler for a board control: on the button's release, or on its
    // press. The control's own handling of the button is eaten.
    enum class MouseOn { Release, Press };
    void onMouse(QWidget* control, std::function<void(Qt::MouseButton)> handler, MouseOn on = MouseOn::Release);
    // Keys typed on these controls are handed to the keyboard entry.
    void forwardKeys(std::initializer_list<QWidget*> controls);
    bool keyToEntry(QKeyEvent* event);
    // The steps of eventFilter, by kind of event (MainWindowWiring.cpp).
    bool filterMouse(QObject* watched, const QMouseEvent* me);
    bool filterKey(QObject* watched, QKeyEvent* ke);
    void filterFocusOut(QObject* watched, const QFocusEvent* fe);
    void combo1Validate();
    void command1Click();
    void option1MouseUp(int preset);
    void postingListMouseUp(const QPoint& globalPos);
    void tabStrip1Click(int index);
    void tabStrip2Click(int index);
    // fill-in sheet and combination picker (MainWindowSheet.cpp)
    void wireFillSheet();
    // bet maintenance (MainWindowMaint.cpp)
    void wireMaintenance();
    // lists and exchange workbook (MainWindowExport.cpp)
    void wireExports();

    // View updates beside the LedgerView ones (MainWindowView.cpp).
    void fillRanking(const std::vector<RankRow>& rows);
    void showFigures(const Exposure& e);
    static void showNewestPosting(QTableView* view);
    // Whether the list's last row, the newest posting, is wholly in view (as
    // the view is laid out now); true for an empty list.
    static bool newestInView(const QTableView* view);
    // The newest posting scrolled into view, and the columns fitted once to
    // the rows then in view (not at each scroll on the way).
    void showNewestPostingFitted();

    // Load step and fitting (MainWindow.cpp).
    void formLoad();
    void layOutControls(const QSize& windowSize);
    QMargins frameNow() const;
    void watchFrame(int tries);

    Ledger& ledger_;
    Controls ui_;
    ExportHooks exportHooks_;
    ControlScaler scaler_;
    float kx_ = 1.0f;
    float ky_ = 1.0f;
    QRect fittedArea_;      // the work area of the last fitting
    QMargins fittedFrame_;  // the frame it allowed for
    QSize laidOutSize_;     // the window's size the controls were last laid out for
    // The posting list's columns fit the rows scrolled into view; off while the
    // list is refilled and scrolled to its newest rows, which are fitted once after.
    bool fitOnScroll_ = true;

    struct MouseHandler {
        std::function<void(Qt::MouseButton)> handler;
        bool onPress = false;
    };
    QHash<QObject*, MouseHandler> mouse_;
    QSet<QObject*> keyForwarders_;
    PostingPick picked_;
    bool bolPeiFuDesc_ = false;
};

} // namespace ost
