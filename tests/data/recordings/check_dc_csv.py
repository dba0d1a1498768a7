#!/usr/bin/env python3
"""Reads a recording's CSV export with pandas and checks that one column holds
one level throughout: check_dc_csv.py <csv> <column> <level> <tolerance>.
Exit status 0 when every row is within the tolerance of the level."""
import sys

import pandas

path, column, level, tolerance = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
table = pandas.read_csv(path, sep=";", skiprows=1, encoding="utf-8")
if column not in table.columns:
    print("no column %s in %s" % (column, list(table.columns)))
    sys.exit(2)
values = table[column].astype(float)
worst = (values - level).abs().max()
print("%s: %d rows, %g .. %g, level %g" % (column, len(values), values.min(), values.max(), level))
sys.exit(0 if len(values) > 0 and worst <= tolerance else 1)
