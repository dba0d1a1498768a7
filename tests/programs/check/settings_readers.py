#!/usr/bin/env python3
"""Every setting that the settings dialogs edit is read by the program.

The settings are taken from the dialogs' own rows (each row names the field
it edits, "&record.field"); a reader is any source file outside the settings
store and the dialogs that names the field ("record.field" or "->field") and
the record (its type or the name it is reached by). The few settings that
nothing reads are listed in unread_settings.txt beside this script, each
with its reason; the check fails on an unread setting that is not listed and
on a listed one that has a reader now.

usage: settings_readers.py <source root>
"""
import os
import re
import sys

# The dialogs of the settings menu and the sensors' records they edit.
DIALOGS = [
    "ui/paramdlg/GlobalSettingsDlg.cpp",
    "ui/paramdlg/AppearanceDlg.cpp",
    "ui/paramdlg/ModuleSettingsDlgs.cpp",
    "ui/paramdlg/DateTimeDlg.cpp",
    "ui/paramdlg/LanguageDlg.cpp",
    "ui/paramdlg/MeasSettingsDlg.cpp",
]
# The program's source folders; the settings store and the dialogs are no readers.
SOURCES = ["app", "core", "engine", "engine-build", "graphs", "modules", "online", "platform", "processing",
           "programs", "server", "settings", "system", "ui"]
# The screen's side of the dialogs (copying the record in and back) is part of them.
# The readers of an older stored form only convert it.
NOT_READERS = ["settings/store/", "ui/paramdlg/", "app/screens/ScreenMenus.cpp", "core/projects/OldProjectRecords.cpp"]
# Records reached by another name than their type.
RECORD_NAMES = {
    "RunupGlobals": ["runup"],
    "SpeedCheckSettings": ["speedCheck"],
    "StethoscopeSettings": ["stethoscope", "Stethoscope"],
    "UltrasoundSettings": ["ultrasound", "Ultrasound"],
    "LubriSettings": ["lubri", "Lubri"],
}
# Dialog-local values that are not settings (the clock the date dialog sets).
NOT_SETTINGS = {"time_"}

CALL = re.compile(r"AddFieldRow\(\*this,|\brow\(")
FIELD = re.compile(r"^&(?P<var>\w+)\.(?P<field>\w+)$")
TEXT = re.compile(r'AddText\((\w+),\s*"\w+",\s*"([^"]*)"')


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def texts(root):
    out = {}
    folder = os.path.join(root, "core/texts")
    for name in os.listdir(folder):
        if name.endswith(".cpp"):
            for key, text in TEXT.findall(read(os.path.join(folder, name))):
                out.setdefault(key, text)
    return out


def rows(text):
    """(position, caption, var, field) of each dialog row that edits a record's field."""
    for m in CALL.finditer(text):
        args, depth, current, i = [], 0, "", m.end()
        while i < len(text):
            c = text[i]
            if c in "([{":
                depth += 1
            elif c in ")]}":
                if depth == 0:
                    break
                depth -= 1
            elif c == '"':
                end = text.index('"', i + 1)
                while text[end - 1] == "\\":
                    end = text.index('"', end + 1)
                current += text[i:end + 1]
                i = end + 1
                continue
            if c == "," and depth == 0:
                args.append(current.strip())
                current = ""
            else:
                current += c
            i += 1
        args.append(current.strip())
        for arg in args[1:]:
            f = FIELD.match(arg)
            if f:
                yield m.start(), args[0], f.group("var"), f.group("field")
                break


def var_type(root, source, text, pos, var):
    """The record type of the dialog's variable at pos."""
    before = text[:pos]
    local = list(re.finditer(r"([\w:]+)&\s+" + var + r"\s*=", before))
    if local:
        return local[-1].group(1).split("::")[-1]
    owner = list(re.finditer(r"\b(\w+)::\w+\([^;{]*\)\s*(?:const\s*)?\{", before))
    if owner:
        cls = owner[-1].group(1)
        header = read(os.path.join(root, source[:-4] + ".h"))
        block = re.search(r"class " + cls + r"\b.*?\n\};", header, re.S)
        if block:
            member = re.search(r"^\s*([\w:]+)\s+" + var + r"\s*;", block.group(0), re.M)
            if member:
                return member.group(1).split("::")[-1]
    return None


def dialog_settings(root):
    names = texts(root)
    settings = {}
    for source in DIALOGS:
        text = read(os.path.join(root, source))
        for pos, caption, var, field in rows(text):
            if var in NOT_SETTINGS:
                continue
            record = var_type(root, source, text, pos, var)
            if not record:
                sys.exit(f"{source}: the record of {var} is not found")
            # The caption's text: a text section's entry, else the literal.
            key = re.search(r"\w+\.(\w+)", caption)
            literal = re.search(r'"([^"]*)"', caption)
            shown = names.get(key.group(1)) if key and key.group(1) in names else literal.group(1) if literal else caption
            settings[f"{record}.{field}"] = (shown, source)
    return settings


def source_files(root):
    for folder in SOURCES:
        for base, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if name.endswith((".cpp", ".h")):
                    path = os.path.join(base, name)
                    rel = os.path.relpath(path, root)
                    if not any(rel.startswith(p) for p in NOT_READERS):
                        yield rel, read(path)


# Where the records and their accessors are defined.
STORE = ["settings/store/", "core/records/", "settings/instrument/SourceSlot.h", "settings/instrument/SourceSlot.cpp"]


def store_files(root):
    for entry in STORE:
        path = os.path.join(root, entry)
        if os.path.isfile(path):
            yield read(path)
            continue
        for base, _, files in os.walk(path):
            for name in files:
                if name.endswith((".cpp", ".h")):
                    yield read(os.path.join(base, name))


def accessors(store, field):
    """The store's functions that hand the field on (their bodies name it)."""
    body = re.compile(r"(\w+)\([^;{}()]*\)\s*(?:const\s*)?(?:override\s*)?(?:noexcept\s*)?\{[^{}]*\b" + field +
                      r"\b[^{}]*\}")
    names = set()
    for text in store:
        names.update(n for n in body.findall(text) if not n.startswith(("Read", "Write", "Load", "Save", "Set")))
    return names


def readers(root, settings):
    files = list(source_files(root))
    store = list(store_files(root))
    found = {}
    for key in settings:
        record, field = key.split(".")
        use = re.compile(r"(?:\.|->)" + field + r"\b")
        names = sorted(accessors(store, field))
        call = re.compile(r"(?:\.|->|::)(?:" + "|".join(names) + r")\(") if names else None
        tokens = [record] + RECORD_NAMES.get(record, [])
        # The record's own definition is part of the store.
        found[key] = [rel for rel, text in files
                      if os.path.splitext(os.path.basename(rel))[0] != record and not rel.startswith(tuple(STORE))
                      and ((use.search(text) and any(t in text for t in tokens)) or (call and call.search(text)))]
    return found


def table(path):
    out = {}
    for line in read(path).splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        key, _, reason = line.partition("\t")
        out[key.strip()] = reason.strip()
    return out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    settings = dialog_settings(root)
    if len(settings) < 20:
        sys.exit(f"only {len(settings)} settings found in the dialogs: the rows are not read")
    found = readers(root, settings)
    listed = table(os.path.join(os.path.dirname(os.path.abspath(__file__)), "unread_settings.txt"))
    faults = []
    for key, (shown, source) in sorted(settings.items()):
        if not found[key] and key not in listed:
            faults.append(f'"{shown}" ({key}, {source}) is read by nothing outside the store and its dialog')
        if found[key] and key in listed:
            faults.append(f'"{shown}" ({key}) is read now ({found[key][0]}): take it off unread_settings.txt')
    for key in listed:
        if key not in settings:
            faults.append(f"{key} of unread_settings.txt is no setting of the dialogs")
    print(f"{len(settings)} settings of the dialogs, {sum(1 for k in settings if found[k])} read, "
          f"{len(listed)} listed as unread")
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
