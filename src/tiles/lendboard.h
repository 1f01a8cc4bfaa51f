#pragma once
// `lendboard`, the lending board: pages of twenty `mgobj` tiles, one for each goods item
// marked for lending (`goodsext.lendmk` 1), each showing whether its item is free or lent
// and to whom until when. Its Refresh refreshes every tile; 重新整理 reads the items again
// (a loan made at another workstation). Opened by name only: no menu opens it.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "tiles/mgobj.h"
#include "tiles/mgobj_loans.h"

#include <vector>

class QGridLayout;

namespace memberpos::tiles {

class Lendboard : public framework::Stdforms, public LendHost {
    Q_OBJECT

public:
    static constexpr int kTiles = 20;

    explicit Lendboard(QWidget* parent = nullptr);

    Mgobj* tile(int n) const { return tiles_.at(std::size_t(n - 1)); } // 1-based
    int page() const { return page_; }
    int pageCount() const;

    // --- LendHost ------------------------------------------------------------------------
    db::Connection& lendConnection() override;
    void refreshAll() override;

private:
    void reload();
    void showPage(int page);

    std::vector<Mgobj*> tiles_;
    std::vector<LendItem> items_;
    int page_ = 0;
    QLabel* pageLabel_ = nullptr;
    QPushButton* prevKey_ = nullptr;
    QPushButton* nextKey_ = nullptr;
    QPushButton* showOnly_ = nullptr;
};

// Registers `lendboard` and its loan and return forms `borrowadd` and `retboradd`.
void registerLendForms();

} // namespace memberpos::tiles
