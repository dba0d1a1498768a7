#!/usr/bin/env python3
"""Every key the settings store loads is read by code the program reaches.

    settings_read_check.py [--list] ROOT

The store's load code (the section files of settings/store/) reads each key
into a place: a member of a settings record (`g.exitButton = ReadBool(...)`,
`config->Read("stereo", s.stereo)`), an accessor of a record
(`ms::Trig(o) = ...`), a call that takes the value at once
(`appLog.SetThreshold(ReadInt(...))`, `panel->ApplyLayout(facelift, ...)`), or
a local that one of those takes later (followed through the function to a
fixed point). A key counts as read when such a place is read outside the
store's own load and save code and outside the settings editors
(ui/paramdlg/, which show and change values and have no effect of their own),
in a function the program reaches: one whose name appears in the program's
sources (not tests/, fuzz/, bench/) at a call outside functions that are
themselves unreached, to a fixed point (the way the uncalled-functions tool finds
them). A function whose header comment says nothing calls it is unreached.

It works on names, as that tool does. A member name that several records
use counts only in functions that name its record (the type, a member or
function of that type, or a method of the record itself); a unique name counts
wherever it is read. So a read of a namesake in a function that also names the
record can still count, and so does a copy into another record or a local
of the same name in another block: a key listed here is surely unread, a key
not listed is read somewhere by name.

Fails on a key read nowhere that KEPT does not explain, on a KEPT key that is
now read, and on a KEPT key the store no longer loads. --list prints every key
with the places its value goes. Needs Universal Ctags.
"""
import bisect
import os
import re
import shutil
import subprocess
import sys
from collections import defaultdict

STORE_FILES = ["settings/store/SettingsStore.cpp", "settings/store/GlobalsSections.cpp",
               "settings/store/InstrumentSections.cpp", "settings/store/ModuleSections.cpp",
               "settings/store/ChannelSections.cpp"]
EDITORS = "ui/paramdlg/"
SKIP_DIRS = {"tests", "fuzz", "bench", ".git", "node_modules", "third_party"}
EXTS = (".cpp", ".h")

# Keys the store loads and writes back (so a file keeps them) although nothing
# the program runs reads them: each with the reason. README's "What it does
# not do" says the same.
KEPT = {
    "[globals] dummy": "no setting stands behind it",
    "[globals] exit button": "no screen shows or hides an exit button by it",
    "[globals] show cursor": "the mouse pointer is the desktop's; nothing shows or hides it by this key",
    "[globals] try external flash": "no step looks for an external flash card",
    "[globals] virtual use standard bmp": "the window always draws the program's own skin",
    "[globals] log extif": "the interface board's traffic is not logged",
    "[globals] view trend instead qr": "no screen has a QR view for a trend to replace",
    "[globals] dc hibernate timeout [min]": "the DC inputs are never put to sleep",
    "[globals] ext usb def setup": "the USB interface's set-up number is typed in (EXT USB IF SETUP), never defaulted",
    "[globals] iso filtering order": "the global settings dialog edits it; the ISO band filters have one order",
    "[SPEC EVALUATION] fault min speed harm to total coef": "the spectrum evaluation uses no such ratio",
    "[SPEC EVALUATION] misal paralel min speed2 to speed coef": "the spectrum evaluation uses no such ratio",
    "[LOG] log opc saves": "nothing logs OPC saves by it",
    "[meas settingsN] neg averaging": "the trigger dialog stores the flag; the averaging has no negative step",
    "[IR CAMERA] unit": "no IR camera is supported",
    "[IR CAMERA] emissivity": "no IR camera is supported",
    "[IR CAMERA] color spectrum": "no IR camera is supported",
    "[IR CAMERA] is user scale": "no IR camera is supported",
    "[IR CAMERA] scale minimum": "no IR camera is supported",
    "[IR CAMERA] scale maximum": "no IR camera is supported",
}

IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
STRING = re.compile(r'"(?:\\.|[^"\\\n])*"')
IMPLICIT = {"main", "operator", "begin", "end", "size", "swap", "hash", "get", "what"}
EXPLAINED = re.compile(r"//.*\b(no program|not called|never called|nothing calls)\b", re.I)
TYPED_READ = re.compile(r"\b(Read(?:Bool|Int|UInt|Index|Float|Double|Rgb|String|Narrow|Unit))\s*\(")
CONFIG_READ = re.compile(r"\bconfig->Read\s*\(\s*\"")
FIND_VALUE = re.compile(r"\bFindValue\s*\(")
# Calls that only look at a value; a local passed to them goes nowhere.
NEUTRAL = {"empty", "size", "c_str", "static_cast", "reinterpret_cast", "move", "min", "max", "to_string",
           "isObject", "GetKind", "get", "std", "Read", "Write", "FindValue", "SetValue", "SetSection"}
KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "const", "auto", "static_cast",
            "dynamic_cast", "std", "else"}


def blank_comments(text):
    """Comments as spaces, strings kept, so offsets and lines stay."""
    return COMMENT.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def blank_strings(text):
    return STRING.sub(lambda m: '"' + " " * (len(m.group(0)) - 2) + '"', text)


def sources(root):
    for top in sorted(os.listdir(root)):
        path = os.path.join(root, top)
        if top in SKIP_DIRS or top.startswith(("build", ".")) or not os.path.isdir(path):
            continue
        for folder, dirs, files in os.walk(path):
            dirs[:] = [d for d in dirs if d not in SKIP_DIRS and not d.startswith(("build", "."))]
            for f in files:
                if f.endswith(EXTS):
                    yield os.path.relpath(os.path.join(folder, f), root)


def ctags(root, files):
    out = subprocess.run(
        ["ctags", "--languages=C++", "--langmap=C++:+.h", "--kinds-C++=fpm", "--fields=+nKset",
         "--extras=-q", "-f", "-", "-L", "-"],
        input="\n".join(files), capture_output=True, text=True, check=True, cwd=root).stdout
    for row in out.splitlines():
        parts = row.split("\t")
        if len(parts) < 4:
            continue
        fields = {}
        kind = ""
        for p in parts[3:]:
            if ":" in p:
                k, v = p.split(":", 1)
                fields[k] = v
            elif not kind:
                kind = p
        scope = ""
        for k in ("class", "struct", "namespace", "union"):
            if k in fields:
                scope = fields[k]
                break
        line = int(fields.get("line", "0") or 0)
        yield {"name": parts[0], "path": parts[1], "line": line, "kind": kind, "scope": scope,
               "end": int(fields.get("end", str(line)) or line), "type": fields.get("typeref", "")}


def matching(text, i, open_ch="(", close_ch=")"):
    """Index just past the bracket that closes the one at i."""
    depth = 0
    for j in range(i, len(text)):
        if text[j] == open_ch:
            depth += 1
        elif text[j] == close_ch:
            depth -= 1
            if depth == 0:
                return j + 1
    return len(text)


def top_level(text):
    """The characters of text outside brackets, with their places."""
    depth = 0
    for j, ch in enumerate(text):
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        elif depth == 0:
            yield j, ch


def split_args(text):
    args, start = [], 0
    for j, ch in top_level(text):
        if ch == ",":
            args.append(text[start:j])
            start = j + 1
    args.append(text[start:])
    return [a.strip() for a in args]


def statements(body):
    """The body's statements: split at ; { } outside parentheses; an if's or a
    loop's condition is a statement of its own."""
    out, depth, start = [], 0, 0
    for j, ch in enumerate(body):
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
            if depth == 0:
                head = body[start:j + 1].strip()
                if re.match(r"^(?:else\s+)?(?:if|for|while|switch)\s*\(", head):
                    out.append((start, head))
                    start = j + 1
        elif depth == 0 and ch in ";{}":
            out.append((start, body[start:j].strip()))
            start = j + 1
    out.append((start, body[start:].strip()))
    return [(s, t) for s, t in out if t]


def top_level_assign(stmt):
    """Index of the statement's assignment '=' outside brackets, or -1."""
    for j, ch in top_level(stmt):
        if ch == "=" and stmt[j + 1:j + 2] != "=" and stmt[j - 1:j] not in "=!<>+-*/%&|^":
            return j
    return -1


def strip_condition(stmt):
    m = re.match(r"^(?:else\s+)?(?:if|for|while|switch)\s*\(", stmt)
    if not m:
        return stmt
    inner = stmt[m.end() - 1:matching(stmt, m.end() - 1)][1:-1]
    # an if with an initialiser: the part after ';' is the condition
    return inner


class Store:
    """The store's load code: keys, sections and where each value goes."""

    def __init__(self, root, tags):
        self.member_types = {(t["scope"].split("::")[-1], t["name"]): (IDENT.findall(t["type"]) or [""])[-1]
                             for t in tags if t["kind"] == "member"}
        self.keys = {}  # label -> set of places ("member", name, owner) / ("call", name, "") / ("accessor", name, ns)
        self.where = {}
        for path in STORE_FILES:
            text = blank_comments(open(os.path.join(root, path), encoding="utf-8").read())
            self.text = text
            consts = dict(re.findall(r"const char\* const (\w+) = \"([^\"]*)\";", text))
            aliases = dict(re.findall(r"namespace (\w+) = (\w+);", text))
            lines = text.split("\n")
            offsets = [0]
            for ln in lines:
                offsets.append(offsets[-1] + len(ln) + 1)
            for tag in tags:
                if tag["path"] != path or tag["kind"] != "function":
                    continue
                body = text[offsets[tag["line"] - 1]:offsets[tag["end"]]]
                self.scan_function(tag["name"], body, consts, aliases)

    def section_of(self, expr, body, upto, consts, fn):
        expr = expr.strip()
        if expr in consts:
            return consts[expr]
        m = re.search(r"\b(?:const\s+)?std::string\s+" + re.escape(expr) + r"\s*=\s*(\w+)\s*(\()?", body)
        if m and m.group(1) in consts:
            return consts[m.group(1)]
        if m and m.group(2):
            # a section named by a helper of the file: the constant it returns, numbered
            helper = re.search(r"std::string " + m.group(1) + r"\([^)]*\)\s*\{[^}]*?\b(k\w+)\b", self.text)
            if helper and helper.group(1) in consts:
                return consts[helper.group(1)] + "N"
        m = re.match(r'^"([^"]*)"$', expr)
        if m:
            return m.group(1)
        m = re.search(r'\(\s*"([^"]*)"', expr)
        if m:
            return m.group(1) + "N"
        m = re.search(r'\b(k\w+)\b', expr)
        if m and m.group(1) in consts:
            return consts[m.group(1)] + "N"
        return fn + "()"

    def scan_function(self, fn, body, consts, aliases):
        stmts = statements(body)
        current_section = None
        for pos, stmt in stmts:
            m = re.search(r"config->SetSection\s*\(\s*(\w+)\s*\)", stmt)
            if m:
                current_section = consts.get(m.group(1), m.group(1))
            for call in TYPED_READ.finditer(stmt):
                open_at = call.end() - 1
                args = split_args(stmt[open_at + 1:matching(stmt, open_at) - 1])
                if len(args) < 2:
                    continue
                key = re.match(r'^"([^"]*)"$', args[1])
                if not key:
                    continue
                label_key = key.group(1) + ("UnitId" if call.group(1) == "ReadUnit" else "")
                section = self.section_of(args[0], body, pos, consts, fn)
                places = self.destinations(stmt, call.start(), fn, body, stmts, aliases)
                self.add(f"[{section}] {label_key}", places, fn)
            for call in CONFIG_READ.finditer(stmt):
                open_at = stmt.index("(", call.start())
                args = split_args(stmt[open_at + 1:matching(stmt, open_at) - 1])
                key = re.match(r'^"([^"]*)"$', args[0])
                if not key or len(args) < 2:
                    continue
                places = self.place_of(args[1], fn, body, stmts, aliases, set())
                self.add(f"[{current_section or fn + '()'}] {key.group(1)}", places, fn)
            for call in FIND_VALUE.finditer(stmt):
                open_at = call.end() - 1
                args = split_args(stmt[open_at + 1:matching(stmt, open_at) - 1])
                if len(args) == 2 and re.match(r'^"([^"]*)"$', args[1]):
                    section = self.section_of(args[0], body, pos, {}, fn)
                    places = self.destinations(stmt, call.start(), fn, body, stmts, aliases)
                    self.add(f"[{section}] {args[1][1:-1]}", places, fn)

    def add(self, label, places, fn):
        self.keys.setdefault(label, set()).update(places)
        self.where.setdefault(label, set()).add(fn)

    def destinations(self, stmt, at, fn, body, stmts, aliases):
        eq = top_level_assign(stmt)
        if 0 <= eq < at:
            return self.place_of(stmt[:eq], fn, body, stmts, aliases, set())
        # the innermost call around the read takes the value
        depth, j = 0, at - 1
        while j >= 0:
            ch = stmt[j]
            if ch == ")":
                depth += 1
            elif ch == "(":
                if depth == 0:
                    m = re.search(r"([A-Za-z_][\w:]*)\s*(?:<[^<>]*>)?\s*$", stmt[:j])
                    if m and m.group(1).split("::")[-1] not in NEUTRAL | KEYWORDS:
                        return self.call_place(stmt, m.start(1), m.group(1), aliases)
                depth -= 1 if depth > 0 else 0
            j -= 1
        return set()

    def call_place(self, stmt, start, name, aliases):
        short = name.split("::")[-1]
        qual = name.split("::")[0] if "::" in name else ""
        qual = aliases.get(qual, qual)
        if short.startswith("Set") and qual:
            return {("accessor", short[3:], qual)}
        return {("call", short, "")}

    def place_of(self, expr, fn, body, stmts, aliases, seen):
        expr = expr.strip()
        expr = re.sub(r"^(?:static_cast|reinterpret_cast)\s*<[^<>]*>\s*\(", "", expr)
        m = re.match(r"^([\w:]+)::(\w+)\s*\([^()]*\)$", expr)
        if m:
            return {("accessor", m.group(2), aliases.get(m.group(1), m.group(1)))}
        if re.search(r"(\.|->)\s*\w+\s*(\[[^\]]*\])?\s*$", expr):
            chain = re.findall(r"(\w+)\s*(?:\[[^\]]*\])?\s*(?:\.|->|$)", re.sub(r"^\W*", "", expr))
            owner = self.type_of(chain[0], body)
            for mid in chain[1:-1]:
                owner = self.member_types.get((owner, mid), "")
            places = {("member", chain[-1], owner)}
            # the store's own code may hand the loaded value on at once
            text = re.escape(expr.lstrip("*&( ").rstrip())
            for _, stmt in stmts:
                for call in re.finditer(r"(?:(\w+)\s*(\.|->)\s*)?([A-Za-z_][\w:]*)\s*\(" + r"[^;]*?\b" + text
                                        + r"\b", stmt):
                    if top_level_assign(stmt) < 0 and call.group(3).split("::")[-1] not in NEUTRAL | KEYWORDS:
                        places |= self.call_place(stmt, call.start(3), call.group(3), aliases)
            return places
        m = re.search(r"(\w+)\s*(\[[^\]]*\])?\s*$", expr)
        if not m:
            return set()
        if m.group(1) not in self.locals_of(body) and not re.search(r"\s", expr.strip()):
            return {("member", m.group(1), "SettingsStore")}
        return self.follow_local(m.group(1), fn, body, stmts, aliases, seen)

    @staticmethod
    def locals_of(body):
        return set(re.findall(r"\b[\w:]+(?:<[^;()]*>)?\s*[&*]?\s+(\w+)\s*(?:=|;|\[|\{|,|\))", body))

    @staticmethod
    def type_of(var, body):
        m = re.search(r"\bauto\s*[&*]?\s*" + re.escape(var) + r"\s*=\s*(?:dynamic|static)_cast<\s*(?:const\s+)?([\w:]+)", body)
        if m:
            return m.group(1).split("::")[-1]
        m = re.search(r"([A-Za-z_][\w:]*)\s*(?:<[^;]*>)?\s*[&*]?\s+" + re.escape(var) + r"\s*[=;,)]", body)
        if not m or m.group(1) in ("auto", "const", "return"):
            return ""
        return m.group(1).split("::")[-1]

    def follow_local(self, var, fn, body, stmts, aliases, seen):
        if var in seen:
            return set()
        seen.add(var)
        locals_ = self.locals_of(body)
        places = set()
        word = re.compile(r"\b" + re.escape(var) + r"\b")
        for _, stmt in stmts:
            cond = strip_condition(blank_strings(stmt))
            for part in cond.split(";"):
                if not word.search(part) or CONFIG_READ.search(part):
                    continue
                eq = top_level_assign(part)
                if eq >= 0 and word.search(part[eq + 1:]):
                    lhs = part[:eq]
                    if not word.search(lhs):
                        places |= self.place_of(lhs, fn, body, stmts, aliases, seen)
                    continue
                if eq >= 0 and word.search(part[:eq]):
                    continue  # assigned here, not read
                for call in re.finditer(r"(?:(\w+)\s*(\.|->)\s*)?([A-Za-z_][\w:]*)\s*\(", part):
                    open_at = call.end() - 1
                    inner = part[open_at + 1:matching(part, open_at) - 1]
                    name = call.group(3).split("::")[-1]
                    if not word.search(inner) or name in NEUTRAL | KEYWORDS:
                        continue
                    obj = call.group(1)
                    if obj and call.group(2) == "." and obj in locals_ and obj != var:
                        places |= self.follow_local(obj, fn, body, stmts, aliases, seen)
                        continue
                    outs = [a for a in split_args(inner) if re.fullmatch(r"\w+", a) and a in locals_ and a != var]
                    if not obj and outs:
                        for o in outs:
                            places |= self.follow_local(o, fn, body, stmts, aliases, seen)
                    else:
                        places |= self.call_place(part, call.start(3), call.group(3), aliases)
        return places


class Program:
    """Which functions the program reaches, and where each word is read."""

    def __init__(self, root, tags, files, wanted):
        self.root = root
        self.texts = {}
        for f in files:
            raw = open(os.path.join(root, f), encoding="utf-8", errors="replace").read()
            self.texts[f] = blank_strings(blank_comments(raw))
        # A lambda is part of the function it is written in.
        self.funcs = [t for t in tags if t["kind"] == "function" and not t["name"].startswith("__anon")]
        self.def_lines = defaultdict(set)
        for t in tags:
            self.def_lines[t["name"]].add((t["path"], t["line"]))
        self.members = defaultdict(set)
        self.typed = defaultdict(set)  # type name -> names of members and functions of that type
        for t in tags:
            if t["kind"] == "member":
                self.members[t["name"]].add(t["scope"].split("::")[-1])
            for word in IDENT.findall(t["type"]):
                self.typed[word].add(t["name"])
        # innermost function of every line
        self.inner = {}
        for t in sorted(self.funcs, key=lambda t: (t["path"], t["line"], -t["end"])):
            rows = self.inner.setdefault(t["path"], {})
            for ln in range(t["line"], t["end"] + 1):
                rows[ln] = t
        names = {t["name"] for t in self.funcs} | set(wanted)
        self.positions = defaultdict(list)
        for f, text in self.texts.items():
            starts = [0]
            for m in re.finditer("\n", text):
                starts.append(m.end())
            for m in IDENT.finditer(text):
                word = m.group(0)
                if word in names:
                    self.positions[word].append((f, bisect.bisect_right(starts, m.start()), m.start()))
        self.dead = self.unreached()

    def words_of(self, t, cache={}):
        key = (t["path"], t["line"])
        if key not in cache:
            lines = self.texts[t["path"]].split("\n")[t["line"] - 1:t["end"]]
            cache[key] = set(IDENT.findall("\n".join(lines)))
        return cache[key]

    def enclosing(self, path, line):
        return self.inner.get(path, {}).get(line)

    def explained(self, t):
        lines = self.texts_raw(t["path"])
        return any(EXPLAINED.search(lines[i]) for i in range(max(0, t["line"] - 4), min(len(lines), t["line"] - 1)))

    def texts_raw(self, path, cache={}):
        if path not in cache:
            cache[path] = open(os.path.join(self.root, path), encoding="utf-8", errors="replace").read().split("\n")
        return cache[path]

    def unreached(self):
        """Names of functions whose every call lies in tests or in unreached functions."""
        names = {t["name"] for t in self.funcs}
        ctor = {t["name"] for t in self.funcs if t["scope"] and t["scope"].split("::")[-1] == t["name"]}
        dead = {t["name"] for t in self.funcs if self.explained(t)}
        uses = {}
        for name in names - dead:
            if name in IMPLICIT or name in ctor or name.startswith(("~", "operator")):
                continue
            own = self.def_lines[name]
            uses[name] = [(f, ln) for f, ln, _ in self.positions.get(name, ()) if (f, ln) not in own]
        changed = True
        while changed:
            changed = False
            for name, where in uses.items():
                if name in dead:
                    continue
                if all((t := self.enclosing(f, ln)) is not None and t["name"] in dead for f, ln in where):
                    dead.add(name)
                    changed = True
        return dead

    def reads(self, name, owner, call):
        """Places where name is read in code the program reaches."""
        found = []
        shared = len(self.members.get(name, ())) > 1 and owner
        qualifiers = ({owner} | self.typed.get(owner, set())) - {"", name} if shared else set()
        for f, ln, off in self.positions.get(name, ()):
            if f in STORE_FILES or f.startswith(EDITORS) or (f, ln) in self.def_lines[name]:
                continue
            text = self.texts[f]
            after = text[off + len(name):off + len(name) + 40]
            if call:
                opened = re.match(r"\s*\(", after)
                if not opened:
                    continue
                closed = matching(text, off + len(name) + opened.end() - 1)
                if re.match(r"\s*=(?!=)", text[closed:closed + 4]):
                    continue  # an accessor written through, not read
            if not call and re.match(r"\s*(\[[^\]]*\]\s*)?=(?!=)", after):
                continue  # written, not read
            t = self.enclosing(f, ln)
            if t is not None and t["name"] in self.dead:
                continue
            if qualifiers:
                if t is None:
                    continue
                if t["scope"].split("::")[-1] != owner and not qualifiers & self.words_of(t):
                    continue
            found.append(f"{f}:{ln}")
        return found


def main(argv):
    show = "--list" in argv
    args = [a for a in argv if a != "--list"]
    root = args[0] if args else "."
    if not shutil.which("ctags"):
        print("settings_read_check: needs Universal Ctags (scripts/setup installs it)")
        return 1
    files = list(sources(root))
    tags = list(ctags(root, files))
    store = Store(root, tags)
    wanted = {name for places in store.keys.values() for _, name, _ in places}
    program = Program(root, tags, files, wanted)
    unread, now_read, failures = [], [], []
    for label in sorted(store.keys):
        places = store.keys[label]
        seen = []
        for kind, name, owner in sorted(places):
            if kind == "call":
                # a call outside the store that takes the value at once is its effect
                defined = [t for t in program.funcs if t["name"] == name]
                if not any(t["scope"].endswith("SettingsStore") for t in defined):
                    seen.append(f"call {name}")
                continue
            hits = program.reads(name, owner, kind == "accessor")
            seen.extend(hits[:3])
        if show:
            print(f"{label}: {sorted(places)} -> {seen[:3] if seen else 'UNREAD'}")
        if not seen:
            unread.append(label)
            if label not in KEPT:
                failures.append(f"unread and not explained: {label} (goes to {sorted(places) or 'nowhere'})")
        elif label in KEPT:
            failures.append(f"listed as kept without effect but now read: {label} ({', '.join(seen[:3])})")
    for label in sorted(KEPT):
        if label not in store.keys:
            failures.append(f"listed as kept without effect but no longer loaded: {label}")
    print(f"settings_read_check: {len(store.keys)} keys, {len(unread)} read by nothing the program reaches")
    for label in unread:
        print(f"  {label}: {KEPT.get(label, 'NOT EXPLAINED')}")
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
