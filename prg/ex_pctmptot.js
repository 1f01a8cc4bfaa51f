// The export of the points statistics: the report's rows as a spreadsheet list, one
// column per field, with the list's own title row.
eprint();
