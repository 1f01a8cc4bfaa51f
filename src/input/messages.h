#pragma once
// The touch-input subsystem's own captions and messages, Chinese and English side by side
// (core::text picks the language).
#include "core/messages.h"

namespace memberpos::input::msg {

using core::Message;

// Captions of the pictures of the touch toolbar and function bar, shown when the pictures
// folder lacks the picture.
inline constexpr Message barFirst{"最前", "First"};
inline constexpr Message barPrevious{"上筆", "Prev"};
inline constexpr Message barNext{"下筆", "Next"};
inline constexpr Message barLast{"最後", "Last"};
inline constexpr Message barNew{"新增", "New"};
inline constexpr Message barQuery{"查詢", "Find"};
inline constexpr Message barEdit{"修改", "Edit"};
inline constexpr Message barDelete{"刪除", "Del"};
inline constexpr Message barSave{"存檔", "Save"};
inline constexpr Message barUndo{"還原", "Undo"};
inline constexpr Message barKeyboard{"鍵盤", "Keys"};
inline constexpr Message barTeaching{"教學", "Guide"};
inline constexpr Message barManual{"說明", "Help"};
inline constexpr Message barPrint{"列印", "Print"};
inline constexpr Message barAdjust{"調整", "Adjust"};
inline constexpr Message barClose{"離開", "Quit"};

} // namespace memberpos::input::msg
