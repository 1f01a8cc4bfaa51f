// The card-machine import program of the top-up import: reads a comma-separated file,
// one top-up a line, into the import grid:
//
//   date,card,points,goods        e.g.  2024-05-01,A0001,100,G1
//
// Blank lines and lines beginning with '#' are skipped. The member of the card and the
// names of the member and the goods are looked up for the grid; a card that is not on
// file gets an empty member. Adjust the reading to the card machine's own layout.
var lines = imp.readLines("UTF-8");
for (var i = 0; i < lines.length; ++i) {
    var line = lines[i].trim();
    if (line === "" || line.charAt(0) === "#")
        continue;
    var f = line.split(",");
    var card = (f[1] || "").trim();
    var goods = (f[3] || "").trim();
    var member = imp.lookup("vipcnast", "vipno", card, "ctmno");
    imp.append({
        datadate: (f[0] || "").trim(),
        vipno: card,
        pointqty: Number((f[2] || "").trim()),
        ctmno: member,
        // The grid shows ten bytes of the name: five Chinese characters.
        ctmname: imp.lookup("ctm", "ctmno", member, "ctmname").substring(0, 5),
        goodno: goods,
        goodname: imp.lookup("goods", "goodno", goods, "goodname")
    });
}
