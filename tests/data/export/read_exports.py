#!/usr/bin/python3
"""Independent readers of the export files, run by hand only to regenerate
(outputs are committed beside this script).

Universal files, dataset 58, read from the record layout with fixed columns
(pyuff is not available here):
  line 1  delimiter "    -1"          line 2  "    58"
  lines 3-7  ID lines 1-5 (80A1; line 5 DD-MMM-YY HH:MM:SS)
  record 6   2(I5,I10),2(1X,10A1,I10,I4)
  record 7   3I10,3E13.5
  records 8-11  I10,3I5,2(1X,20A1)
  record 12  real: 6E13.5 per line; complex: 3 pairs of E13.5 per line
  delimiter "    -1"
Each <name>.uff gives <name>.txt: arrays of the numeric fields and the values,
and comment lines "# label <record> <label>|<units>" and "# title <text>".

CSV files (<name>.csv) are read with pandas: <name>_csv.txt. A density
table (its first line "interval: ...") has no header line: four heading lines
"<name>: <value>;", then one row per class "class;low;high;count;" and the
zero row "0;0;count;"; it gives the arrays heading, class, low, high, count.
"""
import glob
import os

HERE = os.path.dirname(os.path.abspath(__file__))
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]


def write_array(out, name, values):
    out.write("%s %d\n" % (name, len(values)))
    for i in range(0, len(values), 6):
        out.write(" ".join(repr(float(v)) for v in values[i:i + 6]) + "\n")


def fields(line, widths):
    at, out = 0, []
    for w in widths:
        out.append(line[at:at + w])
        at += w
    return out


def read_dataset58(path):
    raw = open(path, "rb").read()
    assert raw.endswith(b"\r\n"), "records end with CR LF"
    lines = raw.decode("ascii").split("\r\n")[:-1]
    assert all(len(l) <= 80 for l in lines), "80 columns at most"
    assert lines[0] == "    -1" and lines[1] == "    58" and lines[-1] == "    -1"
    d = {"title": lines[2].rstrip(), "id": [l.rstrip() for l in lines[2:7]]}
    date = lines[4]
    assert len(date) == 18 and date[2] == "-" and date[6] == "-" and date[9] == " "
    d["date"] = [int(date[0:2]), MONTHS.index(date[3:6]) + 1, int(date[7:9]),
                 int(date[10:12]), int(date[13:15]), int(date[16:18])]
    r6 = fields(lines[7], [5, 10, 5, 10, 1, 10, 10, 4, 1, 10, 10, 4])
    assert r6[4] == " " and r6[8] == " "
    d["record6"] = [int(r6[i]) for i in (0, 1, 2, 3, 6, 7, 10, 11)]
    d["entities"] = [r6[5].strip(), r6[9].strip()]
    r7 = fields(lines[8], [10, 10, 10, 13, 13, 13])
    d["record7"] = [int(r7[0]), int(r7[1]), int(r7[2]), float(r7[3]), float(r7[4]), float(r7[5])]
    axes = []
    for k, line in enumerate(lines[9:13]):
        a = fields(line.ljust(67), [10, 5, 5, 5, 1, 20, 1, 20])
        axes.append(([int(a[0]), int(a[1]), int(a[2]), int(a[3])], a[5].rstrip(), a[7].rstrip()))
    d["axes"] = axes
    complex_data = d["record7"][0] in (5, 6)
    count = d["record7"][1]
    numbers = []
    for line in lines[13:-1]:
        assert len(line) % 13 == 0
        numbers += [float(line[i:i + 13]) for i in range(0, len(line), 13)]
        assert len(line) // 13 <= 6
    if complex_data:
        assert len(numbers) == 2 * count
        d["values"] = numbers[0::2]
        d["imaginary"] = numbers[1::2]
    else:
        assert len(numbers) == count
        d["values"] = numbers
    return d


def uff_case(path):
    d = read_dataset58(path)
    stem = os.path.splitext(path)[0]
    with open(stem + ".txt", "w") as out:
        out.write("# the fixed-column reading of %s\n" % os.path.basename(path))
        out.write("# title %s\n" % d["title"])
        for name, (numbers, label, units) in zip(["abscissa", "numerator", "denominator", "zaxis"], d["axes"]):
            out.write("# label %s %s|%s\n" % (name, label, units))
        out.write("# entities %s|%s\n" % tuple(d["entities"]))
        write_array(out, "date", d["date"])
        write_array(out, "record6", d["record6"])
        write_array(out, "record7", d["record7"])
        for name, (numbers, label, units) in zip(["abscissa", "numerator", "denominator", "zaxis"], d["axes"]):
            write_array(out, name, numbers)
        write_array(out, "values", d["values"])
        if "imaginary" in d:
            write_array(out, "imaginary", d["imaginary"])


def csv_case(path):
    import pandas
    raw = open(path, "rb").read()
    assert raw.startswith(b"\xef\xbb\xbf"), "UTF-8 mark"
    text = raw[3:].decode("utf-8")
    lines = text.split("\r\n")
    assert lines[-1] == "" and all(l.endswith(";") for l in lines[:-1]), "every value ends with ;"
    header = dict(f.split(":", 1) for f in lines[0].split(";")[:-1])
    table = pandas.read_csv(path, sep=";", skiprows=1, encoding="utf-8-sig", index_col=False)
    table = table.loc[:, [c for c in table.columns if not c.startswith("Unnamed")]]
    stem = os.path.splitext(path)[0]
    with open(stem + "_csv.txt", "w") as out:
        out.write("# pandas' reading of %s\n" % os.path.basename(path))
        for key in sorted(header):
            out.write("# header %s=%s\n" % (key, header[key].strip()))
        for column in table.columns:
            out.write("# column %s\n" % column)
        for k, column in enumerate(table.columns):
            write_array(out, "col%d" % k, table[column].astype(float).tolist())


def density_case(path):
    import pandas
    raw = open(path, "rb").read()
    assert raw.startswith(b"\xef\xbb\xbf"), "UTF-8 mark"
    lines = raw[3:].decode("utf-8").split("\r\n")
    assert lines[-1] == "" and all(l.endswith(";") for l in lines[:-1]), "every value ends with ;"
    names = ["interval", "bands per interval", "done [seconds]", "total"]
    heading = []
    for name, line in zip(names, lines[:4]):
        key, value = line[:-1].split(": ")
        assert key == name, line
        heading.append(float(value))
    table = pandas.read_csv(path, sep=";", skiprows=4, header=None, encoding="utf-8-sig",
                            names=["class", "low", "high", "count", "end"], index_col=False)
    assert table["end"].isna().all()
    zero = table["count"].isna()
    assert (table.loc[zero, "class"] == 0).all() and (table.loc[zero, "low"] == 0).all()
    table.loc[zero, "count"] = table.loc[zero, "high"]
    table.loc[zero, "high"] = 0.0
    assert sum(table["count"]) == heading[3], "the total counts every class"
    stem = os.path.splitext(path)[0]
    with open(stem + "_csv.txt", "w") as out:
        out.write("# pandas' reading of the density table %s\n" % os.path.basename(path))
        write_array(out, "heading", heading)
        for column in ["class", "low", "high", "count"]:
            write_array(out, column, table[column].astype(float).tolist())


def is_density_table(path):
    return open(path, "rb").read(16)[3:].startswith(b"interval: ")


if __name__ == "__main__":
    for p in sorted(glob.glob(os.path.join(HERE, "*.uff"))):
        uff_case(p)
    for p in sorted(glob.glob(os.path.join(HERE, "*.csv"))):
        (density_case if is_density_table(p) else csv_case)(p)
