#pragma once
// A dining table on the table map: a face coloured by the table's state with its number,
// seating time, guests (and amount), state, a bar that grows with the dining time, two
// warning lights and a printed-order light, under a touch surface. `Tablebtn` works on the
// first layout of `tstable` (a row per table) and carries out every map command;
// `Kvtablebtn` (kvtablebtn.h) shares the face and works on the second layout.
#include "framework/control_fwd.h"
#include "ordering/tableops.h"
#include "ordering/tsmap_host.h"

#include <QFrame>
#include <functional>
#include <optional>
#include <vector>

namespace memberpos::ordering {

struct SplitPart;

// The face: a rounded shape of the state's colour (`Curvature` 0 square to 99 round).
class TableFace : public QWidget {
    Q_OBJECT
public:
    explicit TableFace(QWidget* parent = nullptr);
    void setColour(long long rgb);
    long long colour() const { return rgb_; }
    void setCurvature(int c);
    int curvature() const { return curvature_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    long long rgb_ = 0xFFFFFF;
    int curvature_ = 0;
};

enum class Frame { None, Red, Blue, Green };

class TableButtonBase : public QFrame {
    Q_OBJECT
public:
    TableButtonBase(TableMapHost& host, QWidget* parent);

    long long ppkno = 0;
    int prunmode = 0;
    QString pnowtableno;
    long long pusetime = 0;
    QString pnowcond;

    TableFace* tableform = nullptr;
    QLabel* tbname = nullptr;
    framework::Stextbox* tbintime = nullptr;
    framework::Stextbox* tbinpno = nullptr;
    framework::Stextbox* tbnowcond = nullptr;
    QWidget* timebar = nullptr;
    QPushButton* execbtn = nullptr;

    void setFrame(Frame f);
    Frame frame() const { return frame_; }
    // The bar's width as the share of the face's width (not capped).
    void setBar(db::Decimal share);
    int barWidth() const;
    // The result of the last touch: false when it was refused or a read failed.
    std::optional<bool> lastTouch() const { return last_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A touch: a paid table refuses every command but clearing; in set-up mode the table
    // is chosen for the layout fields; otherwise the map's timer stops and the command of
    // `pcmdtype` runs.
    std::optional<bool> touch();
    virtual std::optional<bool> command(int pcmdtype) = 0;
    // Set-up mode: the layout fields of the table touched (nothing by default).
    virtual void showLayoutFields() {}
    virtual void layoutControls();
    // The command 0 and the map's timer running again.
    void endCommand();
    // A read the touch needed failed: the message of the design.
    virtual void readFailed(const QString& error) = 0;
    // A change of table. The first touch: the table's open order becomes the source (blue
    // frame), or the message that it has none ends the change.
    std::optional<bool> chooseChangeSource();
    // The second touch, after the target's own checks: the question, `move` on Yes, and
    // the end of the change with no source left chosen.
    std::optional<bool> moveChangeHere(const std::function<ChangeResult()>& move);
    // The source's button once its order moved away.
    virtual void emptiedByChange();
    // A sibling button of the map by its key, when the map holds it.
    template <class B> B* sibling(long long key) const;
    TableMapHost& host_;
    bool compact_ = false;

private:
    Frame frame_ = Frame::None;
    std::optional<bool> last_;
};

class Tablebtn : public TableButtonBase {
    Q_OBJECT
public:
    Tablebtn(TableMapHost& host, QWidget* parent);

    QString pbtableno;
    int ptablebind = 0; // 0 independent, 1 merged, 2 split

    QLabel* notelight = nullptr;
    QLabel* prnlight = nullptr;
    QLabel* notelight2 = nullptr;
    framework::Stextbox* tbnowlock = nullptr;

    // The button from its row: properties, place, caption, font and its painting.
    void drawFromRow(const OrderingRow& row);
    // The painting of a row (texts, amount, guests, face, time share, print light).
    void paint(const TablePaint& p);

protected:
    std::optional<bool> command(int pcmdtype) override;
    void showLayoutFields() override;
    void readFailed(const QString& error) override { channelFailed(error); }
    void emptiedByChange() override;

private:
    void showLights(const TablePaint& p);
    void paintTexts(const TablePaint& p);
    std::optional<bool> open();
    std::optional<bool> clear();
    void reserve();
    std::optional<bool> change();
    std::optional<bool> merge();
    std::optional<bool> split();
    bool splitRefused(const OrderingRow& row);
    std::optional<bool> askRestore(const OrderingRow& row);
    std::vector<SplitPart> askSplitParts(const OrderingRow& row);
    std::optional<bool> splitInto(const OrderingRow& row, const std::vector<SplitPart>& parts);
    void drawAsPart(const OrderingRow& main, bool isMain, long long key, const SplitPart& part,
                    bool compact);
    std::optional<bool> restore(const OrderingRow& row);
    bool repaintAfterOpen();
    bool paintGroup(const OrderingRow& main, const TablePaint& mainPaint);
    void drawAt(double top, double left, double width, double height, const QString& caption,
                const QString& font, int curvature, long long colour);
    void channelFailed(const QString& error);
};

QString tableButtonName(long long key);

template <class B> B* TableButtonBase::sibling(long long key) const
{
    return host_.tablectn()->findChild<B*>(tableButtonName(key), Qt::FindDirectChildrenOnly);
}

} // namespace memberpos::ordering
