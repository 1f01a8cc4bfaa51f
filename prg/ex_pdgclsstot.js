// The export of the course-kind point statistics: one row per course kind, the points of
// the seven goods kinds that head the columns, the rest under 其他, and the row's total,
// the points rounded to the quantity decimals of the settings.
rnd = function (v) {
    var p = Math.pow(10, Number(cQtydec) || 0);
    var a = Math.round(Math.abs(Number(v)) * p + 1e-7) / p;
    return Number(v) < 0 ? -a : a;
};
cfunction = "品項類別統計表";
nmidcol = 6;
nheadline = 3;
cHead1 = "查詢期間:從" + ldBdate + "至" + ldEdate;
cHead2 = "品項類別:" + lcKindno;
cHead3 = "課程類別:" + lcCkindno;
ncontentline = 1;
nbelowline = 0;
cSubmark = "0";
nlinetype = 1;
nfieldn = 10;
cEndprg = "*";
cFldtype1 = "C,0,0020,20,00,01, 課程類別,ckindno";
cFldtype2 = "N,0,0020,20,00,01, " + cKindname1 + ",rnd(a1)";
cFldtype3 = "N,0,0020,20,00,01, " + cKindname2 + ",rnd(a2)";
cFldtype4 = "N,0,0020,20,00,01, " + cKindname3 + ",rnd(a3)";
cFldtype5 = "N,0,0020,20,00,01, " + cKindname4 + ",rnd(a4)";
cFldtype6 = "N,0,0020,20,00,01, " + cKindname5 + ",rnd(a5)";
cFldtype7 = "N,0,0020,20,00,01, " + cKindname6 + ",rnd(a6)";
cFldtype8 = "N,0,0020,20,00,01, " + cKindname7 + ",rnd(a7)";
cFldtype9 = "N,0,0020,20,00,01, 其他,rnd(a8)";
cFldtype10 = "N,0,0020,20,00,01, 總計,rnd(totpoint)";
eprint();
