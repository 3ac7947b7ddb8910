#!/usr/bin/env python3
"""Puts a target's sources into unity batches that compile together.

Usage: unity_groups.py <batch size> <source>...
Prints one line per source: "<group number> <source>", or "- <source>" for a source that
compiles on its own.

Every source keeps file-local helpers (anonymous namespaces, statics, constants, macros) whose
names another source may use for something else, and headers of different modules may give one
macro different values. Two sources share a batch only when neither one's local names appear
anywhere in the other and the project headers they include define no macro apart, so a batch
compiles as its sources do one by one.
"""
import os
import re
import sys

IDENT = re.compile(r"[A-Za-z_]\w*")
TOKEN = re.compile(r'''
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<string>R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)"|"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*')
  | (?P<directive>^[ \t]*\#(?:\\\n|[^\n])*)
  | (?P<ident>[A-Za-z_]\w*)
  | (?P<punct>::|[{}()\[\];=<>,])
''', re.S | re.M | re.X)
KEYWORDS = {"const", "constexpr", "constinit", "static", "inline", "thread_local", "extern",
            "volatile", "unsigned", "signed", "operator", "template", "typename", "noexcept",
            "override", "final", "return", "auto", "void", "int", "long", "short", "char",
            "bool", "float", "double", "struct", "class", "enum", "union", "using", "namespace"}
# A single declaration of any of these names does not make a source's helpers clash: they are
# keywords, std types or names every test program shares on purpose.
IGNORED = KEYWORDS | {"std", "testing", "size_t", "uint8_t", "int16_t", "int32_t", "int64_t",
                      "uint16_t", "uint32_t", "uint64_t", "T"}


def tokens(text):
    """Yields (kind, value) with comments and literals dropped and directives kept whole."""
    for m in TOKEN.finditer(text):
        kind = m.lastgroup if m.lastgroup != "delim" else "string"
        if kind in ("comment", "string"):
            continue
        if m.group("directive") is not None:
            yield "directive", m.group("directive")
        elif m.group("ident") is not None:
            yield "ident", m.group("ident")
        else:
            yield "punct", m.group("punct")


def local_names(toks):
    """Names a source declares for itself at namespace scope, and the macros it defines."""
    names = set()
    # Stack of what each open brace opened: "ns", "anon" (anonymous namespace) or "other".
    scopes = []
    statement = []      # tokens of the current declaration at namespace scope
    parens = 0
    pending = None      # what the next "{" opens

    def in_namespace_scope():
        return all(s in ("ns", "anon") for s in scopes)

    def declared_name(stmt):
        # A macro's expansion (TEST_F(...) { ... }) declares names of its own making.
        if len(stmt) > 1 and re.fullmatch(r"[A-Z][A-Z0-9_]*", stmt[0][1]) and stmt[1][1] == "(":
            return None
        # The name before the first "(", "=", "{", "[" or ";" at paren depth 0, or after
        # struct/class/enum/union; "using X =" names X.
        for i, (kind, value) in enumerate(stmt):
            if kind == "ident" and value in ("struct", "class", "union", "enum") and i + 1 < len(stmt):
                j = i + 1
                if stmt[j][1] == "class":
                    j += 1
                if j < len(stmt) and stmt[j][0] == "ident":
                    return stmt[j][1]
            if kind == "ident" and value == "using" and i + 2 < len(stmt) and stmt[i + 2][1] == "=":
                return stmt[i + 1][1]
        depth = 0
        last = None
        for kind, value in stmt:
            if value == "<":
                depth += 1
            elif value == ">":
                depth = max(0, depth - 1)
            elif depth == 0 and value in ("(", "=", "{", "[", ";"):
                return last
            elif kind == "ident" and depth == 0 and value not in KEYWORDS:
                last = value
            elif value == "::":
                last = None
        return last

    for kind, value in toks:
        if kind == "directive":
            m = re.match(r"\s*#\s*define\s+([A-Za-z_]\w*)", value)
            if m:
                names.add(m.group(1))
            continue
        if value == "(":
            parens += 1
        elif value == ")":
            parens -= 1
        if value == "{" and parens == 0:
            if pending is None and in_namespace_scope():
                stmt = statement + [(kind, value)]
                local = (scopes and scopes[-1] == "anon") or any(
                    v in ("static", "constexpr", "const") for _, v in statement[:1])
                named_type = any(v in ("struct", "class", "union", "enum") for _, v in statement)
                if local or named_type:
                    name = declared_name(stmt)
                    if name:
                        names.add(name)
            scopes.append(pending or "other")
            pending = None
            statement = []
            continue
        if value == "}" and parens == 0:
            if scopes:
                scopes.pop()
            statement = []
            continue
        if not in_namespace_scope():
            continue
        if value == "namespace" and parens == 0:
            pending = "anon"
            continue
        if pending == "anon" and kind == "ident":
            pending = "ns"
            continue
        if pending == "ns" and value == "::":
            continue
        if value == ";" and parens == 0:
            pending = None
            stmt = statement + [(kind, value)]
            first = statement[0][1] if statement else None
            local = (scopes and scopes[-1] == "anon") or first in ("static", "constexpr", "const")
            if statement and first != "using" or (first == "using" and len(statement) > 2
                                                  and statement[2][1] == "="):
                if local:
                    name = declared_name(stmt)
                    if name:
                        names.add(name)
            statement = []
            continue
        statement.append((kind, value))
    return names - IGNORED


ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)
DEFINE = re.compile(r'^[ \t]*#[ \t]*define[ \t]+([A-Za-z_]\w*)', re.M)
_header_macros = {}
# Xlib defines plain words (None, Status, Bool, Success) as macros, which break any source after it.
ALONE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*<X11/', re.M)


def header_macros(path, seen):
    """Macros the project's headers that path includes define, as {name: header}."""
    found = {}
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
    except OSError:
        return found
    for name in INCLUDE.findall(text):
        for base in (os.path.dirname(path), ROOT):
            header = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(header):
                break
        else:
            continue
        if header in seen:
            continue
        seen.add(header)
        if header not in _header_macros:
            own = {}
            with open(header, encoding="utf-8", errors="replace") as f:
                for macro in DEFINE.findall(f.read()):
                    own[macro] = header
            _header_macros[header] = own
        found.update(_header_macros[header])
        found.update(header_macros(header, seen))
    return found


def main():
    size = int(sys.argv[1])
    sources = sys.argv[2:]
    info = {}
    for path in sources:
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError:
            continue
        if ALONE.search(text):
            continue
        toks = list(tokens(text))
        used = {v for k, v in toks if k == "ident"}
        for k, v in toks:
            if k == "directive":
                used.update(IDENT.findall(v))
        info[path] = (local_names(toks), used, header_macros(path, set()))

    def clash(a, b):
        la, ua, ma = info[a]
        lb, ub, mb = info[b]
        # Two headers that give one macro different meanings (ids of two modules) cannot meet.
        if any(mb.get(name, header) != header for name, header in ma.items()):
            return True
        return bool(la & ub) or bool(lb & ua)

    batches = []
    for path in sources:
        if path not in info:
            print("-", path)
            continue
        for batch in batches:
            if len(batch) < size and not any(clash(path, other) for other in batch):
                batch.append(path)
                break
        else:
            batches.append([path])
    for number, batch in enumerate(batches):
        for path in batch:
            print(number if len(batch) > 1 else "-", path)


if __name__ == "__main__":
    main()
