#pragma once
// The messages and captions of the simplified edition's taste grid and flavour picker.
#include "core/messages.h"

namespace memberpos::ordering::msg {

// The taste pager's captions (its English ones are the keyboard's page keys).
inline constexpr Message tastePageBack{"上頁", "PgUp"};
inline constexpr Message tastePageNext{"下頁", "PgDn"};
// A taste touch on a host without an order of its own.
inline constexpr Message tasteTouchTitle{"口味點選", "Tastes"};

// The flavour picker.
inline constexpr Message flavorTitle{"調味選擇", "Flavours"};
// The item and the flavour set shown: %1 the item, %2 the set, %3 its number, %4 the sets.
inline constexpr Message flavorSetCaption{"%1  調味組合 %2 (%3/%4)", "%1  Flavour set %2 (%3/%4)"};
// The set's limits: %1 the most, %2 the fewest.
inline constexpr Message flavorLimits{"最多複選 %1 項,最少複選 %2 項",
                                      "Choose at most %1 and at least %2"};
inline constexpr Message flavorNoLimits{"不限選擇項數", "Any number may be chosen"};
inline constexpr Message flavorChosen{"已選調味", "Chosen"};
inline constexpr Message flavorSurcharge{"加價", "Extra"};
inline constexpr Message flavorPreviousSet{"上一組", "Previous set"};
inline constexpr Message flavorNextSet{"下一組", "Next set"};
inline constexpr Message flavorOk{"確定", "OK"};
inline constexpr Message flavorCancel{"取消", "Cancel"};
// A choice beyond the set's most: %1 the most, %2 how many are chosen.
inline constexpr Message flavorMost{"S 本調味組合最多複選%1項,目前已選擇%2項,請確認!",
                                    "S This flavour set takes at most %1; %2 are chosen. "
                                    "Please check!"};
// Dropping below the set's fewest: %1 the fewest, %2 how many are chosen.
inline constexpr Message flavorFewest{"S 本調味組合最少複選%1項,目前已選擇%2項,請確認!",
                                      "S This flavour set takes at least %1; %2 are chosen. "
                                      "Please check!"};
// The flavour picker's read of the tastes on the central server failed.
inline constexpr Message flavorChannelFailed{
    "S 無法建立通道,請重新進入系統F", "S The link cannot be made; please enter the system again F"};

} // namespace memberpos::ordering::msg
