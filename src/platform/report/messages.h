#pragma once
// The report library's captions, Chinese and English side by side; the caller says which
// language (this library does not read the settings).
#include "platform/text/message.h"

namespace memberpos::report::msg {

using text::Message;

// The report preview window.
inline constexpr Message previewTitle{"報表預視", "Report preview"};
inline constexpr Message previewFirst{"第一頁", "First"};
inline constexpr Message previewPrevious{"上一頁", "Previous"};
inline constexpr Message previewNext{"下一頁", "Next"};
inline constexpr Message previewLast{"最後頁", "Last"};
inline constexpr Message previewPrint{"列印", "Print"};
inline constexpr Message previewClose{"關閉", "Close"};
// %1 is the page shown, %2 the count of pages.
inline constexpr Message previewPage{"第 %1 / %2 頁", "Page %1 / %2"};

} // namespace memberpos::report::msg
