#pragma once
// The invoice subsystem's own captions and messages, Chinese and English side by side
// (core::text picks the language).
#include "core/messages.h"

namespace memberpos::invoice::msg {

using core::Message;

// The invoice printer's probe window.
inline constexpr Message probeTitle{"發票機機碼偵測視窗", "Invoice printer code probe"};
inline constexpr Message probeHint{"執行前請先確定發票機可正常列印",
                                   "Make sure the invoice printer prints before you start"};
inline constexpr Message probeCheck{"檢查", "Check"};
inline constexpr Message probeNoPort{"S 發票連接埠未設定",
                                     "S The invoice printer's port is not set"};
inline constexpr Message probePortError{"S機器偵測有錯誤,請檢查機器連接是否正常",
                                        "SThe probe failed; check the printer's connection"};

// What the settings do with the probe's answer. %1 is the answer, %2 the code kept.
inline constexpr Message probeNoPrinter{"S 偵測不到發票機,請檢查是否有開機或錢櫃未關上",
                                        "S No invoice printer answered; check that it is on "
                                        "and the cash drawer is closed"};
inline constexpr Message probeCodeTooLong{
    "S發票機回覆的機碼 %1 超過兩位數,無法存入檢查機碼,保留原機碼 %2",
    "SThe printer answered the code %1, which does not fit the two-digit check code; the "
    "code %2 is kept"};

// The invoice-roll window and its dialogs.
inline constexpr Message recpallTitle{"發票管理視窗", "Invoice rolls"};
inline constexpr Message recpallBuy{"購買設定", "New roll"};
inline constexpr Message recpallSwitch{"更換發票", "Switch roll"};
inline constexpr Message recpallAdjust{"調整發票", "Adjust number"};
inline constexpr Message cancel{"取消", "Cancel"};
inline constexpr Message ok{"確定", "OK"};
inline constexpr Message recpaddTitle{"發票購買設定", "New invoice roll"};
inline constexpr Message recpaddTrack{"字軌", "Track"};
inline constexpr Message recpaddNumbers{"發票", "Numbers"};
inline constexpr Message recpaddFetch{"取號", "Fetch"};
inline constexpr Message recpseqsetTitle{"發票購買序號參數設定", "Invoice roll settings"};
inline constexpr Message currentSerial{"目前購買序號", "Roll in use"};
inline constexpr Message currentNumber{"目前發票序號", "Current invoice number"};
inline constexpr Message newSerial{"發票購買序號", "Roll to use"};
inline constexpr Message newNumber{"調整使用發票", "Set current number"};
inline constexpr Message seekrecpseqTitle{"發票資料瀏覽視窗", "Invoice rolls"};

inline constexpr Message rollIncomplete{"S 輸入資料不完整,請檢查",
                                        "S The entry is incomplete; please check"};
inline constexpr Message noStoreCode{"S 未設定餐廳編號,請檢查",
                                     "S No store code is set; please check"};
// %1 is the purchase serial.
inline constexpr Message rollAdded{"S新增購買發票序號:%1", "SNew invoice roll serial: %1"};
inline constexpr Message fetchFailed{"S 讀取號碼有誤請檢查設計或網路是否正常!",
                                     "S The numbers could not be read; check the settings and "
                                     "the network"};
inline constexpr Message rollNotDigits{"S 發票起訖號碼須為8位數字,請檢查",
                                       "S The first and last numbers must have eight digits; "
                                       "please check"};
inline constexpr Message rollFirstAboveLast{"S 發票起始號碼大於結束號碼,請檢查",
                                            "S The first number is above the last one; please "
                                            "check"};
// %1 the serial of the stored roll, %2 its track and range.
inline constexpr Message rollOverlaps{"S 發票號碼與本期購買序號 %1 (%2) 重疊,請檢查",
                                      "S The numbers overlap the roll %1 (%2) of this period; "
                                      "please check"};
inline constexpr Message serialSwitched{"S系統參數更新完成,請關閉本系統,重新進入",
                                        "SThe settings are updated; please close the system and "
                                        "start it again"};
inline constexpr Message adjustLength{"S 新的購買序號未輸入或輸入長度不為8碼,請檢查",
                                      "S The new number is missing or not eight characters; "
                                      "please check"};
inline constexpr Message adjustNotDigits{"S 調整使用發票須為8位數字,請檢查",
                                         "S The number to set must have eight digits; please "
                                         "check"};
// %1 and %2: the lowest and the highest number the current number may be set to.
inline constexpr Message adjustOutsideRoll{"S 調整使用發票須介於 %1 與 %2 之間,請檢查",
                                           "S The number to set must lie from %1 to %2; please "
                                           "check"};
// %1 is the invoice number.
inline constexpr Message numberIssued{"S 發票號碼:%1已開過,請檢查",
                                      "S The invoice number %1 was issued already; please "
                                      "check"};
inline constexpr Message serialNotSaved{"S發票購買序號未能存入參數檔,仍使用原序號 %1",
                                        "SThe roll could not be saved in the settings; the roll "
                                        "%1 stays in use"};

// The invoice detail query.
inline constexpr Message chkrecpTitle{"發票明細查詢系統", "Invoice details"};
inline constexpr Message chkrecpFrom{"交易日期 從", "Sale date from"};
inline constexpr Message chkrecpTo{"至", "to"};
inline constexpr Message chkrecpShift{"班別選擇", "Shift"};
inline constexpr Message chkrecpState{"發票狀態", "Invoices"};
inline constexpr Message chkrecpValid{"交易發票", "Valid"};
inline constexpr Message chkrecpVoided{"作廢發票", "Voided"};
inline constexpr Message chkrecpRead{"資料代入", "Query"};
inline constexpr Message chkrecpClear{"清除資料", "Clear"};
inline constexpr Message chkrecpCalendar{"日曆", "Calendar"};
inline constexpr Message chkrecpSearch{"查詢", "Search"};
inline constexpr Message pageUp{"上頁", "PgUp"};
inline constexpr Message pageDown{"下頁", "PgDn"};
inline constexpr Message chkrecpHelp{"說明", "Help"};
inline constexpr Message chkrecpKeyboard{"鍵盤", "Keys"};
inline constexpr Message noDetails{"S明細無資料", "SNo details to output"};

// The carrier and donation-code windows.
inline constexpr Message loveaddTitle{"載具愛心碼輸入視窗", "Carrier and donation code"};
inline constexpr Message loveCarrier{"手機條碼", "Mobile barcode"};
inline constexpr Message loveCode{"愛 心 碼", "Donation code"};
inline constexpr Message loveSearch{"查詢", "Search"};
inline constexpr Message loveKeyboard{"鍵盤", "Keys"};
inline constexpr Message loveBadCarrier{"S 手機條碼須為 / 加 7 碼數字、大寫英文或 . + - ,請檢查",
                                        "S A mobile barcode is / and seven digits, capital "
                                        "letters or . + -; please check"};
inline constexpr Message loveBadCode{"S 愛心碼須為 3 至 7 位數字,請檢查",
                                     "S A donation code has three to seven digits; please check"};
inline constexpr Message loveUnknownCode{"S 愛心碼不在愛心碼資料中,請檢查",
                                         "S The donation code is not in the list; please check"};
inline constexpr Message loveBoth{"S 手機條碼與愛心碼只能擇一輸入,請檢查",
                                  "S Give either a mobile barcode or a donation code, not both"};
inline constexpr Message lovecodesfmtTitle{"愛心碼查詢視窗", "Find a donation code"};
inline constexpr Message loveName{"社福團體名稱", "Charity"};
inline constexpr Message looklovecodeTitle{"愛心碼選擇視窗", "Choose a donation code"};
inline constexpr Message loveFirst{"最前", "First"};
inline constexpr Message loveLast{"最後", "Last"};
inline constexpr Message loveimportTitle{"愛心碼資料匯入 ", "Donation code import "};
inline constexpr Message loveImportPath{"匯入檔案路徑及名稱", "File to import"};
inline constexpr Message loveBrowse{"瀏覽", "Browse"};
inline constexpr Message loveNotes{"匯入說明:", "About the import:"};
inline constexpr Message loveNote1{"1.資料檔案採用CSV格式匯入", "1. The file is read as CSV"};
inline constexpr Message loveNote2{"2.下載請至國稅局的網站->查詢愛心碼頁面",
                                   "2. Download it from the tax authority's site -> donation "
                                   "code page"};
inline constexpr Message loveNote3{"->下載社福團體愛心碼清冊(.CSV)",
                                   "-> list of charities' donation codes (.CSV)"};
inline constexpr Message loveImportRun{"匯入資料", "Import"};
inline constexpr Message loveImportEnd{"結束作業", "Close"};
inline constexpr Message loveChooseFile{"請選擇欲匯入之資料檔", "Choose the file to import"};
inline constexpr Message loveOpen{"開啟", "Open"};
inline constexpr Message loveNoFile{"S 愛心碼匯入檔案不存在,請檢查",
                                    "S The donation-code file does not exist; please check"};
inline constexpr Message loveSaveFailed{"S存檔不成功,請重存!",
                                        "SThe save failed; please save again!"};
inline constexpr Message loveImported{"S 匯入完成", "S Import finished"};

// Why an e-invoice message was not written (the export names each invoice with it).
inline constexpr Message xmlNoSeller{"未設定本店統一編號",
                                     "the store's business number is not set"};
// %1 a business number.
inline constexpr Message xmlBadSeller{"本店統一編號 %1 不正確", "the store's business number %1 "
                                                                "is not valid"};
inline constexpr Message xmlBadBuyer{"買方統一編號 %1 不正確",
                                     "the buyer's business number %1 is not valid"};
inline constexpr Message xmlNoSale{"查無帳單 %1", "there is no bill %1"};
inline constexpr Message xmlBadKind{"不明的訊息種類 %1", "unknown message kind %1"};
inline constexpr Message xmlBadNumber{"發票號碼 \"%1\" 須為2碼大寫英文加8碼數字",
                                      "the invoice number \"%1\" is not two capital letters and "
                                      "eight digits"};
inline constexpr Message xmlBadRandom{"隨機碼 \"%1\" 須為4位數字",
                                      "the random number \"%1\" is not four digits"};
// %1 the date, %2 the time as stored.
inline constexpr Message xmlBadDate{"日期時間 %1 %2 不正確", "the date and time %1 %2 are not "
                                                             "valid"};
inline constexpr Message xmlNoLines{"發票沒有明細", "the invoice has no lines"};
// %1 the lines, %2 the most a message can number.
inline constexpr Message xmlTooManyLines{"發票明細 %1 筆,超過 %2 筆",
                                         "the invoice has %1 lines, more than %2"};
inline constexpr Message xmlNoCarrier{"消費者發票未列印,亦無載具或捐贈",
                                      "a consumer invoice neither printed nor on a carrier nor "
                                      "donated"};
// %1 a folder or file.
inline constexpr Message xmlNoFolder{"資料夾 \"%1\" 不存在", "the folder \"%1\" does not exist"};
inline constexpr Message xmlNotWritten{"無法寫入 %1", "%1 cannot be written"};

// The e-invoice export and the platform page.
inline constexpr Message erecpuptTitle{"電子發票傳輸系統", "E-invoice export"};
inline constexpr Message erecpuptExport{"轉檔", "Export"};
inline constexpr Message erecpuptClose{"離開", "Close"};
inline constexpr Message erecpuptTeach{"教學", "Tutorial"};
inline constexpr Message erecpuptSale{"銷貨", "Sale"};
// %1 the invoice number, %2 the message.
inline constexpr Message exportIssueProgress{"C交易發票(%1)轉檔%2中....",
                                             "CIssued invoice (%1): writing %2...."};
inline constexpr Message exportCancelProgress{"C作廢發票(%1)轉檔%2中....",
                                              "CVoided invoice (%1): writing %2...."};
// %1 the count written.
inline constexpr Message exportDone{"S 轉檔完成!共寫出 %1 張發票",
                                    "S Export finished: %1 invoice(s) written"};
inline constexpr Message exportNotWritten{"未寫出:", "Not written:"};
inline constexpr Message erecpupTitle{"電子發票傳輸作業", "E-invoice platform"};
// %1 the address.
inline constexpr Message erecpupOpened{"電子發票平台網頁已於瀏覽器開啟:%1",
                                       "The e-invoice platform opened in the web browser: %1"};
inline constexpr Message erecpupNoUrl{"S 電子發票平台網址未設定,請檢查",
                                      "S The e-invoice platform's address is not set; please "
                                      "check"};
inline constexpr Message erecpupNotOpened{"S 無法以瀏覽器開啟 %1",
                                          "S The web browser could not open %1"};

// The void of sales and its void-data dialog.
inline constexpr Message badrecpTitle{"發票作廢處理", "Void of sales"};
inline constexpr Message badrecpHelpCaption{"單據作廢處理", "Void of documents"};
inline constexpr Message badrecpDate{"交易日期", "Sale date"};
inline constexpr Message badrecpBill{"單據單號", "Document"};
inline constexpr Message badrecpColBill{"銷貨單號", "Bill"};
inline constexpr Message badrecpColRecp{"發票號碼", "Invoice"};
inline constexpr Message badrecpColAmount{"發票金額", "Amount"};
inline constexpr Message badrecpQuery{"查　詢", "Query"};
inline constexpr Message badrecpVoid{"作　廢", "Void"};
inline constexpr Message badrecpLeave{"離　開", "Leave"};
inline constexpr Message badrecpClose{"關閉", "Close"};
inline constexpr Message badrecpTeach{"教學", "Guide"};
inline constexpr Message badrecpAdjust{"調整", "Adjust"};
inline constexpr Message cloudOffline{"S 與雲端主機離線,故無法作廢",
                                      "S The cloud server is offline, so nothing can be voided"};
inline constexpr Message channelFailed{"S 無法建立通道,請重新進入系統",
                                       "S The connection cannot be established, please log in "
                                       "again"};
inline constexpr Message noDocumentPicked{"S未選擇單據!", "SNo document picked!"};
inline constexpr Message voidDataMissing{"S 發票作廢須填寫作廢資料,請確認!",
                                         "S A void needs its void data; please check!"};
inline constexpr Message voidFailed{"S作廢不成功,請重存!", "SThe void failed, please try again!"};
inline constexpr Message voidDone{"S作廢成功!", "SVoided!"};
inline constexpr Message alreadyVoid{"S 此單據已作廢,不可重複作廢!",
                                     "S This document is void already!"};
inline constexpr Message voidHasReturns{"S 此銷貨單已有銷貨退回單,請先作廢退回單,再作廢銷貨單!",
                                        "S This bill has return bills; void them first, then "
                                        "the bill!"};
inline constexpr Message voidNotFound{"S 查無此單據!", "S There is no such document!"};
inline constexpr Message brecpremTitle{"發票作廢資料輸入視窗", "Void data"};
inline constexpr Message brecpremDate{"作廢日期", "Void date"};
inline constexpr Message brecpremTime{"作廢時間", "Void time"};
inline constexpr Message brecpremReason{"作廢原因", "Reason"};

// The goods code entry and the member search of the sales adjustment.
inline constexpr Message chogoodTitle{"商品選擇視窗", "Choose goods"};
inline constexpr Message chogoodCode{"商品代號", "Goods code"};
inline constexpr Message ctmsfmt2Caption{"客戶查詢視窗", "Find a customer"};
inline constexpr Message ctmsfmt2Title{"會員查詢視窗", "Find a member"};
inline constexpr Message codeSearch{"查詢", "Search"};
inline constexpr Message codeAddress{"地址", "Address"};
inline constexpr Message codeOk{"確定", "OK"};
inline constexpr Message codeCancel{"取消", "Cancel"};

// The back-office sales adjustment.
inline constexpr Message outpadjTitle{"銷貨後檯調整處理", "Sales adjustment"};
inline constexpr Message adjNoBill{"S 無此銷貨單號,請確認",
                                   "S There is no such bill, please check"};
inline constexpr Message adjNotLoaded{"S 銷貨單號與載入資料不符,請先查詢載入此銷貨單!",
                                      "S The bill number is not the bill loaded; load the bill "
                                      "first!"};
inline constexpr Message adjPaidVsSettled{"S 付款金額與沖帳金額不符，請檢查",
                                          "S The tenders do not match the amount settled; please "
                                          "check"};
inline constexpr Message adjSettledVsTotal{"S 付款金額與銷貨總額不符，請檢查",
                                           "S The amount settled does not match the bill's total; "
                                           "please check"};
inline constexpr Message adjDiscounts{"S 現金折讓與沖帳折讓不符，請檢查",
                                      "S The cash discount does not match the settled discount; "
                                      "please check"};
inline constexpr Message adjBadBuyerNo{"S 統一編號不正確,請檢查",
                                       "S The buyer's business number is not valid; please check"};
inline constexpr Message adjCloudFailed{"W 雲端點數更新有問題!",
                                        "W The cloud points could not be updated!"};
inline constexpr Message adjCloudDone{"S 雲端點數更新完成!", "S The cloud points are updated!"};
inline constexpr Message adjSaveFailed{"S存檔不成功,請重存!",
                                       "SThe save failed, please try again!"};
inline constexpr Message adjHasInvoice{"Y 此張銷貨單已開發票，建議改採作廢方式,是否刪除(Y/N)?",
                                       "Y This bill has an invoice; a void is advised. Delete it "
                                       "(Y/N)?"};
inline constexpr Message adjDeleteVoid{"S 此銷貨單已作廢,不可刪除!",
                                       "S This bill is void and cannot be deleted!"};
inline constexpr Message adjDeleteFailed{"S刪除不成功,請檢查!",
                                         "SThe delete failed, please check!"};
inline constexpr Message adjLinesExist{"S 明細已存在!", "S The bill has lines already!"};
inline constexpr Message adjLineAdded{"S 修正明細完畢!", "S The line is added!"};
inline constexpr Message adjLineFailed{"S 修正明細失敗，請重新檢查!",
                                       "S The line could not be added, please check!"};
inline constexpr Message adjCheckTip{"可由發票作廢處理系統作處理",
                                     "The void of sales form handles this"};
inline constexpr Message adjNote1{"※如有調整發票號碼時，請一併更新發票備註之號碼；",
                                  "※ When you change the invoice number, change it in the "
                                  "invoice remark too;"};
inline constexpr Message adjNote2{"多張發票時以斜線分隔,例如:/AB12345678/AB12345679",
                                  "several invoices are separated by slashes, e.g. "
                                  "/AB12345678/AB12345679"};
inline constexpr Message adjEinvoice{"電子發票", "E-invoice"};
inline constexpr Message adjTaxAdded{"外加", "Tax added"};
inline constexpr Message adjTaxIncluded{"內含", "Tax included"};
inline constexpr Message adjTaxFree{"免稅", "Tax free"};
inline constexpr Message adjSave{"確定", "Save"};
inline constexpr Message adjDelete{"刪除", "Delete"};
inline constexpr Message adjClear{"清除", "Clear"};
inline constexpr Message adjLeave{"離開", "Leave"};
inline constexpr Message adjInvoiceLine{"發票明細", "Invoice line"};
inline constexpr Message adjStaffSplit{"業績分配", "Staff split"};

} // namespace memberpos::invoice::msg
