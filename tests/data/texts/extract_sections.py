#!/usr/bin/python3
"""Builds the reference table of every text section: section, key, default
English text and translator note of each registered text, sections in the
registry's order and texts in each section's order.

Run only to regenerate the table, given the design documents that hold the
section tables (Markdown):
    extract_sections.py DOCUMENT... > sections.tsv

Output: one line per text, four tab-separated fields. Backslash, line feed and
tab inside a field are written as \\\\, \\n and \\t; an empty note field means the
text has no note. Lines starting with '#' are comments.
"""
import re
import sys
from pathlib import Path

# The registry's order (the order of sections in a language file).
ORDER = """Localization Alphabet Keyboard Common SignalSource Moduls Buttons DlgFind
Graph Menu MenuSensors MenuGlobals ShortcutsDlg Profiles RunupGlobals
RunupGlobalsTimeUnits MenuBalancer MenuBalancerSettings MenuMeas MenuAnalyzer
MenuProject Launcher Analyzer Messages MeasDlg GlobalDlg TrigDlg TachoSensorDlg
SensorDlg Balancer BalancerError BalancerProtocol BalancerBasicDlg
BalancerRotorDlg Error DeviceMsg GraphPropertiesDlg SynchTable RecordDlg
Recorder KorimDlg Korim MCADlg MCA LubriDlg Lubri BumpTest BumpTestDlg CalibDlg
Calib Subtypes DateFormat DateTimeDlg AboutDlg InterfaceError BufferError
IsoSettingsDlg NotesDlg PredefNotes Stethoscope StethoscopeDialog
BearingSettingsDlg BearingDatabaseError AnalyzerExport ZEV SpeedDetection
Ultrasound Camera IRCamera Galery Calculator BearingsCalculator
BeltFreqCalculator GearboxCalculator Limits Advisor WavAnimation""".split()

# The keyboard layout's note names no outside page.
KEYBOARD_NOTE = "do not translate"

HEADER = re.compile(r"^Section `([^`]+)` \((\d+) texts?[,)]")
ROW = re.compile(r'^\| `([^`]+)` \| "((?:\\.|[^"\\])*)" \| (.*) \|$')
QUOTED = re.compile(r'^"((?:\\.|[^"\\])*)"$')


def unquote(text):
    """The design's escapes: \\n line break, \\" quote, \\\\ backslash."""
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            n = text[i + 1]
            out.append({"n": "\n", '"': '"', "\\": "\\"}.get(n, "\\" + n))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def spaced_key(key):
    """Default of a row not shown: a blank wherever lower case meets upper case."""
    return re.sub(r"(?<=[a-z])(?=[A-Z])", " ", key)


def parse(lines):
    sections = {}
    i = 0
    while i < len(lines):
        m = HEADER.match(lines[i])
        if not m:
            i += 1
            continue
        name, count = m.group(1), int(m.group(2))
        keys_in_order = None
        rows = {}
        order = []
        i += 1
        while i < len(lines) and not HEADER.match(lines[i]) and not lines[i].startswith("# "):
            line = lines[i]
            if keys_in_order is None and line.startswith("`") and "Keys in order" in lines[i - 2]:
                keys_in_order = re.findall(r"`([^`]+)`", line)
            r = ROW.match(line)
            if r:
                key, default, note_cell = r.group(1), unquote(r.group(2)), r.group(3).strip()
                if note_cell == "":
                    note = None
                elif QUOTED.match(note_cell):
                    note = unquote(QUOTED.match(note_cell).group(1))
                elif name == "Localization" and key == "Keyboard":
                    note = KEYBOARD_NOTE
                else:
                    raise SystemExit(f"unexpected note cell in {name}.{key}: {note_cell}")
                rows[key] = (default, note)
                order.append(key)
            i += 1
        if keys_in_order is None:
            keys_in_order = order
        entries = []
        for key in keys_in_order:
            default, note = rows.get(key, (spaced_key(key), None))
            entries.append((key, default, note))
        if len(entries) != count:
            raise SystemExit(f"{name}: {len(entries)} texts, header says {count}")
        sections[name] = entries
    return sections


def apply_mends(sections):
    # The waveform animation module's title is registered after Vexel.
    moduls = sections["Moduls"]
    at = [k for k, _, _ in moduls].index("Vexel") + 1
    moduls.insert(at, ("WaveformAnimation", "Waveform Animation", None))
    # The report says so when no bearing has a value, beside its all-clear.
    advisor = sections["Advisor"]
    at = [k for k, _, _ in advisor].index("allBearingsInGoodCondition") + 1
    advisor.insert(at, ("bearingsMissingInfo",
                        "Some information is missing. The bearings' condition cannot be determined.", None))


def escape(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    lines = []
    for f in sys.argv[1:]:
        lines += Path(f).read_text(encoding="utf-8").splitlines()
    sections = parse(lines)
    apply_mends(sections)
    missing = [s for s in ORDER if s not in sections]
    if missing or len(ORDER) != 77:
        raise SystemExit(f"sections missing: {missing}")
    print("# section\tkey\tdefault\tnote (generated by extract_sections.py)")
    for name in ORDER:
        for key, default, note in sections[name]:
            print("\t".join([name, escape(key), escape(default), escape(note or "")]))


if __name__ == "__main__":
    main()
