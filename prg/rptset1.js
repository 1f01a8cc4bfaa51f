// The standard receipt of receipt printer 1 on a serial port: the store, the bill, its
// lines, the total and tenders and the card's points, as 40 columns of code page 950 text
// (a Chinese character takes two columns), with the ESC/POS commands most receipt
// printers take for the start and the cut. It is run once per copy, by the counter and
// (receipt 1) by the points desk, with the names the README lists. Adjust it to the
// printer: its width, its speed, its commands.
var WIDTH = 40;
var global = this;

// A named value of the print, or `otherwise` when this print has none.
function named(name, otherwise) {
    var v = global[name];
    return v === undefined || v === null ? otherwise : v;
}
function columns(t) { return oMscomm1.encode(String(t)).length; }
function spaces(n) { var s = ""; while (s.length < n) s += " "; return s; }
// Cut to n columns, never halving a character.
function fit(t, n) {
    t = String(t);
    while (columns(t) > n)
        t = t.substring(0, t.length - 1);
    return t;
}
function left(t, n) { t = fit(t, n); return t + spaces(n - columns(t)); }
function right(t, n) { t = fit(t, n); return spaces(n - columns(t)) + t; }
function centre(t) { t = fit(t, WIDTH); return spaces(Math.floor((WIDTH - columns(t)) / 2)) + t; }
var decimals = Number(getmark(252, 1)) || 0; // decimals of totals
function amount(v) { return (Math.round(Number(v || 0) * 1e6) / 1e6).toFixed(decimals); }
function number(v) { return String(Math.round(Number(v || 0) * 1e6) / 1e6); }
function print(t) { oMscomm1.output(fit(t, WIDTH) + "\n"); }
function rule() { print(new Array(WIDTH + 1).join("-")); }
function two(n) { return (n < 10 ? "0" : "") + n; }
// A date as the store shows its dates (date type, setting 31): month/day/year, year/month/
// day or day/month/year with "/", otherwise year.month.day. A text that holds no date is
// printed as it stands.
function dateText(v) {
    var y, m, d;
    if (v instanceof Date) {
        y = v.getFullYear(); m = v.getMonth() + 1; d = v.getDate();
    } else {
        var parts = /^\s*(\d{4})\D(\d{1,2})\D(\d{1,2})/.exec(String(v));
        if (!parts)
            return String(v);
        y = Number(parts[1]); m = Number(parts[2]); d = Number(parts[3]);
    }
    switch (String(getmark(31, 1))) {
    case "1": return two(m) + "/" + two(d) + "/" + y;
    case "2": return y + "/" + two(m) + "/" + two(d);
    case "3": return two(d) + "/" + two(m) + "/" + y;
    default: return y + "." + two(m) + "." + two(d);
    }
}

oMscomm1.settings = "9600,n,8,1";
oMscomm1.portOpen = true;
oMscomm1.output([0x1B, 0x40]); // ESC @: the printer starts afresh
if (named("_xtitle", "") !== "")
    print(centre(_xtitle));
if (named("cCpytel", "") !== "")
    print(centre("電話 " + cCpytel));
print(left("帳單 " + named("cTradeno", ""), 22) +
      right(dateText(named("dTradedate", "")) + " " + named("cTradetime", ""), 18));
// A bill rung up without a cashier (the first login names none) prints no cashier.
var heads = [];
if (String(named("cSalesno", "")).trim() !== "")
    heads.push("收銀 " + String(cSalesno).trim());
if (String(named("cRecpno", "")).trim() !== "")
    heads.push("發票 " + String(cRecpno).trim());
if (heads.length > 0)
    print(heads.join("  "));
if (named("cIdno", "") !== "")
    print("統一編號 " + cIdno);
if (named("cVipno", "") !== "")
    print("卡號 " + cVipno + " " + named("cCtmname", ""));
rule();
var total = 0;
for (var i = 0; i < rows.length; i++) {
    var r = rows[i];
    total += Number(r.saleprice) * Number(r.tradeqty);
    print(r.line_no + ". " + r.goodname);
    print(left("    " + number(r.saleprice) + " x " + number(r.tradeqty), 28) +
          right(amount(Number(r.saleprice) * Number(r.tradeqty)), 12));
}
rule();
print(left("共 " + named("nMaxline_no", rows.length) + " 項", 20) +
      right("總計 " + amount(named("nTamount", total)), 20));
if (global.nCashpay !== undefined)
    print("現金 " + amount(nCashpay) + "  找零 " + amount(named("nRetcash", 0)));
if (Number(named("nCrdpay", 0)) !== 0 || Number(named("nOthpay", 0)) !== 0)
    print("刷卡 " + amount(nCrdpay) + "  其它 " + amount(nOthpay));
if (named("cVipno", "") !== "")
    print("本次點數 " + number(named("nTotpointqty", 0)) + "  剩餘點數 " +
          number(named("nPointqty", 0)));
if (named("lcGPrem", "") !== "")
    print("商品點數 " + lcGPrem);
print(centre("謝謝光臨"));
oMscomm1.output("\n\n\n\n");
oMscomm1.output([0x1D, 0x56, 0x01]); // GS V 1: cut the paper
oMscomm1.portOpen = false;
