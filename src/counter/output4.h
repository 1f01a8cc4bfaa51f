#pragma once
// The front counter `output4`: the touch screen on which a cashier rings up a sale. It
// holds one open sale at a time in three buffered views of its own session (the header
// `outp_v`, the lines `opitem_v`, the staff shares `opitems_v`); nothing of it reaches
// the tables before checkout saves it. This screen gives the start-up, the fields, the
// line grid, the totals (`calctotal`), the goods tiles and catalogue tabs, the new-sale
// step (`newbtn`), the pole display and the exit; the other keys of the screen are laid
// out for the handlers that give them their work.
// Qt first: moc reads the standard headers that the decimal type needs only after Qt's.
#include <QDate>
#include <QPixmap>
#include <QPointer>
#include <QRect>

#include "counter/inputmode.h"
#include "counter/screenrules.h"
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "ledger/savecheck.h"
#include "masters/goods.h"
#include "platform/text/decimal.h"
#include "sale/checkout_rules.h"
#include "sale/poledisplay.h"
#include "sale/printcontext.h"
#include "sale/sale.h"
#include "sale/salerules.h"
#include "sync/cloudlink.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTimer;

namespace memberpos::core {
class HeldLock;
}
namespace memberpos::device {
class Kvmscom;
}
namespace memberpos::framework {
class FieldBinder;
} // namespace memberpos::framework
namespace memberpos::input {
class Thobjmp;
class TouchKey;
} // namespace memberpos::input
namespace memberpos::counter {

class Output4 : public framework::Stdforms {
    Q_OBJECT

public:
    static constexpr int kTiles = 20;
    static constexpr int kTabs = 6;

    // Builds the screen, runs the framework's opening and the counter's start-up (links,
    // catalogue, the first sale). The two numbers the callers pass are ignored.
    static Output4* create(QWidget* parent = nullptr);
    ~Output4() override;

    // --- the form set's properties ---------------------------------------------------
    int pcomport = 1;
    int pboxport = 1;
    int pdispport = 0;
    int pmachtype = 1;
    std::array<QString, kTabs> pthno;
    std::array<QString, kTabs> pithno;
    std::array<QString, kTabs> pthname;
    int ppttype = 0;
    bool pdisform = false;
    bool pshowpoint = false;
    bool pcashmark = false;
    bool pdebtmark = false;
    bool pctmconnchk() const { return links_.members.isUp(); }
    bool pconnectpmk() const { return links_.points.isUp(); }
    bool pcpreconnmk() const { return links_.prepaid.isUp(); }

    // --- the open sale ---------------------------------------------------------------
    sale::Sale& sale() const { return *sale_; }
    db::View& header() const { return *outp_; }
    db::View& lines() const { return *opitem_; }
    db::View& shares() const { return *opitems_; }
    // The five figures from the lines: 1 count, 2 points, 3 amount, 4 tax, 5 total.
    void calctotal(int firstStep = 1, int lastStep = 5);
    // Starts a new open sale with its defaults.
    void newbtn();

    // The save of a sale (output4_save.cpp): the checkout presses it once the tenders are
    // on the header, the store-value and deduct-points keys once the points are. True
    // when the bill was stored. It goes by the checkout's decision in force.
    bool savebtn();
    // What the last checkout decided (the print choice stays for the next bill; the
    // receipt goes back to printed with each new sale).
    sale::CheckoutDecision& decision() { return decision_; }
    // The steps after the commit that other screens give their work; each default opens
    // the key or the screen of that name.
    struct SaveHooks {
        std::function<void()> receipt; // the receipt key Shape47
        std::function<void()> drawer;  // the drawer key Shape32
        std::function<void()> invoice; // the invoice key Shape49
        // The change display after a sale, the balance display after a points-only bill.
        std::function<void(const QString& tradeno, bool pointsLinkUp)> dispret;
        std::function<void(const QString& tradeno, bool pointsLinkUp)> dispret2;
    };
    SaveHooks saveHooks;

    // The checkout's values while it runs (the save and the prints read them); null
    // outside a checkout.
    const sale::CheckoutContext* checkoutContext() const
    {
        return checkoutContext_ ? &*checkoutContext_ : nullptr;
    }

    // The serial-port control of the counter's devices.
    device::Kvmscom& kvmscom() const { return *kvmscom_; }
    // What the prints after a sale take from this workstation (afterprint.h).
    sale::PrintContext printContext();
    // The input box: what the cashier types or scans, and the mode that says what it is.
    QLineEdit* inputBox() const { return stextbox4_; }
    QString inputMode() const;
    InputMode mode() const { return inputMode_; }
    // Runs the processing sequence on what the input box holds, in the current mode, when
    // the box had the focus since it was last processed. Handlers that act on the sale
    // call it first (with the focus parked on the neutral button), so that a pending entry
    // is taken before they act; leaving the box by Enter runs it too.
    void leaveInput();

    // The layout in force (setscreen).
    ScreenLayout layout() const { return layout_; }
    // Lays the screen out for a size (the screenshot run uses it for each layout).
    void applyLayout(int width, int height);

    input::Thobjmp* tile(int n) const { return tiles_.at(std::size_t(n - 1)); } // 1-based

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Takes the layout of the screen setting anew and lays the screen and the main window
    // out for it.
    void takeScreenLayout();
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    explicit Output4(QWidget* parent);
    void build();
    void buildTopStrip();
    void buildHeaderFields();
    void buildSaleArea();
    void buildCatalogue();
    void buildKeys();
    input::TouchKey* key(const QString& name, const core::Message& caption, const QRect& base);
    void startCounter();
    void applyDecimals();
    void applyModuleSettings();
    void startLinks();
    void showLinkIcons();
    void showHeader();
    void setHeader(const char* field, const db::Value& value);
    QLineEdit* field(const QString& name, const core::Message& label, const QRect& base,
                     int labelWidth);

    // Catalogue and tiles.
    void fillTabs(const std::vector<CataloguePage>& pages);
    void clearTabs();
    void tabClick(int tab);
    void previousPages();
    void nextPages();
    void refreshTiles();
    void tileTouched(int n);
    // Appends the line of one goods item to the open sale, its key from imaxno.
    void appendLine(const masters::GoodsRow& goods);
    // The notice of a goods item bought before on the sale's day by the sale's member,
    // looked up among the stored lines only.
    void repeatNotice(const masters::GoodsRow& goods, const core::Message& notice);
    void showCurrentLine(bool wholeName);
    void sendLine();

    // The input box and its modes.
    void setMode(InputMode mode);
    void processInput();
    void itemEntry(const QString& entry);
    void emptyInput();
    void keyboardKey();
    // The focus to the neutral key, so that a pending entry of the input box is taken
    // before a key acts; and back to the input box afterwards.
    void parkFocus();
    void backToInput();
    // The steps of the sequence that the member identification and the cloud links give
    // their work; here they let the sequence go on.
    void retestLinks();
    enum class LookupResult { Go, Stop, Cloud };
    LookupResult memberLookup(InputMode mode, const QString& entry);
    // False when the processing of the entry stops there.
    bool cloudMemberLookup();
    void refreshCloudBalances();

    // The exit key.
    void exitCounter();

    // --- the key handlers, each group in a file of its own --------------------------
    // output4_salekeys.cpp: price and quantity, line removal, clear sale, discounts and
    // the point discount.
    void connectSaleKeys();
    void priceKey();         // Shape2
    void quantityKey();      // mo
    void deleteLine();       // Shape8
    void clearSale();        // Shape25
    void discountKey();      // Shape12
    void pointDiscountKey(); // Shape5
    // Every line that carries the key gets the edit; the current line stays where it was.
    void editLinesOf(std::int64_t pkno, const std::function<void()>& edit);
    // The edit on every line of the current line's key, the totals from step 2 to
    // `lastStep` counted again, the current line where it was.
    void editCurrentGroup(const std::function<void()>& edit, int lastStep);
    // Appends a discount line on the discount goods code, keyed and numbered as any line.
    void appendDiscountLine(const QString& rem, text::Decimal price, text::Decimal quantity,
                            text::Decimal points);
    // The card's point balance for a point discount; nullopt when it cannot be had (the
    // message is shown).
    std::optional<text::Decimal> cardPointBalance();
    // The points the sale's point-discount lines spend already.
    text::Decimal pointsSpentBySale();
    // The sale's total on the pole display after a discount.
    void sendTotal();
    // output4_member.cpp: member identification, the card actions and the side buttons.
    void connectMemberKeys();
    enum class Expiry { Go, Stop, Cloud };
    Expiry expiryHandling(const core::Message& expiredText, bool mayAskCloud);
    bool mayAskCloud() const;
    // The card chosen among the candidates of a scratch list by the picker of that name;
    // empty when the picker was cancelled.
    QString chooseCard(const QString& picker, const std::string& list);
    void loadCard(const QString& vipno);
    void showMemberFields();
    void showPhoto(const QString& ctmno);
    void chipCardKey();
    bool chkmanager();
    void cardFormKey(const char* form);
    void pointTransferKey();
    void buyerNumberKey();
    void staffSplitKey();
    void cardMemberKey();
    void operatorKey();
    void memberMasterKey();
    void courseCardKey();
    void goodsPointsKey();
    void reconnectKey(sync::CloudLink& link);
    void offlineKey(sync::CloudLink& link);
    InputMode pendingCloudMode_ = InputMode::CardSearch; // the mode and key a Yes to a
                                                         // cloud question left
    std::string pendingCloudKey_;
    // output4_service.cpp: returns, the daily panel, the drawer and the service keys.
    void connectServiceKeys();
    void returnKey();  // Shape39
    void dailyPanel(); // Shape45
    void drawerKey();  // Shape32
    void rollsKey();   // Shape42
    void punchKey();   // Shape38
    void shiftKey();   // Shape11
    void adjustKey();  // Image2
    // The open sale's lines become copies of a stored ticket's lines, its line keys
    // continuing from the ticket's.
    void reopenTicket(const QString& tradeno);
    // The points field from the card of the sale (the local balance).
    void showCardPoints();
    // output4_save.cpp: the save of a sale, store value and deduct points.
    void connectSaveKeys();
    void pointsOnlyKey(bool deduct);
    void saveLog(const QString& mark, const QString& remark = {});
    QString latestCourseClass(const QString& ctmno);
    void afterCommit(const QString& tradeno, const QString& vipno, text::Decimal points,
                     const QDate& billDate);
    // The steps after a stored bill's commit; whatever fails among them is told with the
    // bill's number and the screen still leaves the stored sale. True.
    bool afterStored(const QString& tradeno, const QString& vipno, text::Decimal points,
                     const QDate& billDate);
    // The next sale set up after the stored bill `tradeno`; false when that failed (told
    // with `tell`).
    bool setUpNextSale(const QString& tradeno, bool tell);
    void storedStepFailed(const QString& tradeno, const core::Message& step,
                          const std::exception& e);
    void sendOutbox();
    // The stored bill whose sale is still on the screen (newbtn clears it), the last
    // stored, the step after the commit under way.
    QString storedOnScreen_;
    QString lastStored_;
    const core::Message* afterStep_ = nullptr;
    bool afterFailed_ = false; // a step after the last commit failed and was told
    // A save whose commit answer was lost and not yet looked up.
    struct Unconfirmed {
        ledger::SaveToken token;
        QString tradeno;
    };
    std::optional<Unconfirmed> unconfirmed_;
    // output4_checkout.cpp: the checkout tile, the invoice numbers a sale takes, the
    // drawer kick after its commit.
    void connectCheckoutKeys();
    bool checkout(); // Shape6; false when it refused
    bool checkoutChecks();
    // The points short check of the checkout and of the deduct key (point_short_check
    // '1' stops the sale, '2' only tells): with balances per card the bill's points
    // against the card's balance, told by `billShort`; with balances per points goods
    // the lines of each points goods against its balance, the goods named without blanks
    // or trimmed. `lines` is asked only then. False when the sale stops.
    bool pointsCoverSale(const QString& vipno, text::Decimal billPoints, text::Decimal balance,
                         const std::function<std::vector<sale::PointsGoodsLine>()>& lines,
                         const core::Message& billShort, bool namesWithoutBlanks);
    bool rollPreparation(const sale::CheckoutContext& context);
    void kickDrawer();
    // With the drawer on the e-invoice printer, the kick goes there (when a printer is
    // named) and the answer is true; otherwise nothing is sent.
    bool kickViaInvoicePrinter();
    std::optional<sale::CheckoutContext> checkoutContext_;
    sale::CheckoutDecision decision_;
    // The save's checks and preparation before its transaction; false when it stops.
    bool saveChecks();
    std::optional<sale::InstalmentPlan> askInstalments(bool bonusFromFirstLine);
    void courseClassOfMember();

    QString goodsName(const QString& goodno);
    QString nextInvoiceShown();
    void pointsTyped();
    void showClock();

    std::unique_ptr<device::Kvmscom> kvmscom_;
    sync::CounterLinks links_;
    db::View* outp_ = nullptr;
    db::View* opitem_ = nullptr;
    db::View* opitems_ = nullptr;
    std::unique_ptr<sale::Sale> sale_;
    InputMode inputMode_ = InputMode::CardSearch; // what the input box takes
    std::map<QString, QString> names_;            // goods names of the codes shown in the grid
    std::array<CataloguePage, kTabs> tabPages_;
    std::vector<input::Thobjmp*> tiles_;
    std::array<input::TouchKey*, kTabs> tabs_{};
    std::array<QLabel*, kTabs> tabCaptions_{};
    int tileFont_ = 12;
    int qtyDec_ = 0, priceDec_ = 0, amountDec_ = 0;
    ScreenLayout layout_;
    QPixmap background_;
    bool exiting_ = false;

    struct Placed {
        QWidget* widget;
        QRect base; // on the 1366 x 768 layout
    };
    std::vector<Placed> placed_;
    framework::Xbrowse* xbrowse1_ = nullptr;
    framework::Fpointer* fpointer1_ = nullptr;
    framework::FieldBinder* binder_ = nullptr;
    QTimer* timer1_ = nullptr;
    QLabel* image1_ = nullptr;
    QLabel* image40_ = nullptr;
    QLineEdit* stextbox4_ = nullptr;
    QWidget* scmdbtn2_ = nullptr;
    QPointer<QWidget> pobjname; // the input the on-screen keyboard fills
    bool inputPending_ = false; // the box had the focus since its entry was last processed
    bool processing_ = false;
    input::TouchKey* openctm_ = nullptr;
    // The keys, by their work (their object names stay for the adjustable programs).
    input::TouchKey *cardMemberKey_ = nullptr, *priceKey_ = nullptr, *quantityKey_ = nullptr;
    input::TouchKey *deleteKey_ = nullptr, *clearKey_ = nullptr, *discountKey_ = nullptr;
    input::TouchKey *pointDiscountKey_ = nullptr, *checkoutKey_ = nullptr, *cardLoseKey_ = nullptr;
    input::TouchKey *cardSetKey_ = nullptr, *pointTranKey_ = nullptr, *buyerNoKey_ = nullptr;
    input::TouchKey *returnKey_ = nullptr, *drawerKey_ = nullptr, *receiptKey_ = nullptr;
    input::TouchKey *dailyKey_ = nullptr, *itemModeKey_ = nullptr, *rollsKey_ = nullptr;
    input::TouchKey *punchKey_ = nullptr, *shiftKey_ = nullptr, *invoiceKey_ = nullptr;
    input::TouchKey *storeValueKey_ = nullptr, *deductKey_ = nullptr, *operatorKey_ = nullptr;
    input::TouchKey *splitKey_ = nullptr, *courseKey_ = nullptr, *pointsDetailKey_ = nullptr;
    input::TouchKey *cardSearchKey_ = nullptr, *memberSearchKey_ = nullptr,
                    *idnoSearchKey_ = nullptr;
    input::TouchKey *telSearchKey_ = nullptr, *addressSearchKey_ = nullptr, *printKey_ = nullptr;
    std::map<QWidget*, QLabel*> labels_; // the caption of each labelled box
    // The header's boxes, by their places on the screen.
    QLineEdit *billNoBox_ = nullptr, *billDateBox_ = nullptr, *billTimeBox_ = nullptr;
    QLineEdit *shiftBox_ = nullptr, *salesnoBox_ = nullptr, *storeBox_ = nullptr;
    QLineEdit *memberNoBox_ = nullptr, *cardNoBox_ = nullptr, *memberNameBox_ = nullptr;
    QLineEdit *buyerNoBox_ = nullptr, *telBox_ = nullptr, *mobileBox_ = nullptr;
    QLineEdit *attentionBox_ = nullptr, *expiryBox_ = nullptr, *chipPointsBox_ = nullptr;
    QLineEdit *prepaidBox_ = nullptr, *addressBox_ = nullptr, *usenoBox_ = nullptr;
    QLineEdit *bookingBox_ = nullptr, *memberKindBox_ = nullptr, *checkCodeBox_ = nullptr;
    QLineEdit *taxKindBox_ = nullptr, *invoiceNoBox_ = nullptr, *nextInvoiceBox_ = nullptr;
    QLineEdit* clockBox_ = nullptr;
    // The current line, the input mode and the totals.
    QLineEdit *lineNoBox_ = nullptr, *lineNameBox_ = nullptr, *lineQtyBox_ = nullptr;
    QLineEdit* modeBox_ = nullptr;
    QLineEdit *amountBox_ = nullptr, *taxBox_ = nullptr, *totalBox_ = nullptr;
    QLineEdit *countBox_ = nullptr, *pointsBox_ = nullptr, *unpaidBox_ = nullptr;
    std::map<QString, input::PictureButton*> icons_;
};

void registerCounterForms();

} // namespace memberpos::counter
