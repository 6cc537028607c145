#!/usr/bin/env python3
"""Checks the includes of src/, tools/ and bench/ against the tables of docs/architecture.md.

The folder table names, for each folder, the folders whose headers it may include; any other
include of our headers is a fault, and so is a circle among the folders. The Qt and SDL table
names the folders and files that may include Qt or SDL headers; such an include anywhere else
is a fault. Under src/ every folder with code needs its own row; under tools/ and bench/ a row
covers its subfolders (the lesson tool and its import are one library). Tests and their
helpers (every file with "test" in its name, and the folders whose row says "not checked")
are left out: a test may reach above the code it tests.

--root DIR checks another copy of the tree; --graph prints the folder graph.
Prints each fault and exits 1 when there is one."""
import os
import re
import sys

args = sys.argv[1:]
root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
if "--root" in args:
    root = args[args.index("--root") + 1]
root = os.path.abspath(root)
src = os.path.join(root, "src")
faults = []

include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
outside = re.compile(r'^\s*#\s*include\s*<((?:Q[A-Z]\w*|Qt\w*/[^>]*)|(?:SDL[^>]*))>', re.M)
ticked = re.compile(r"`([^`]+)`")


def table(lines, header):
    """The rows (lists of cells) of the markdown table whose header row starts with header."""
    rows = []
    for i, line in enumerate(lines):
        if line.startswith(header):
            for row in lines[i + 2:]:
                if not row.startswith("|"):
                    break
                rows.append([cell.strip() for cell in row.strip().strip("|").split("|")])
            break
    return rows


with open(os.path.join(root, "docs", "architecture.md"), encoding="utf-8") as f:
    doc = f.read().split("\n")

allowed = {}     # folder -> folders it may include
unchecked = set()
for cells in table(doc, "| folder |"):
    folders = [t.rstrip("/") for t in ticked.findall(cells[0])]
    for folder in folders:
        if "not checked" in cells[-1]:
            unchecked.add(folder)
        else:
            allowed[folder] = {t.rstrip("/") for t in ticked.findall(cells[-1])}
libraries = {}   # file or folder -> {"Qt", "SDL"}
for cells in table(doc, "| where |"):
    for name in ticked.findall(cells[0]):
        libraries[name] = {word.strip() for word in cells[-1].split(",")}
if not allowed:
    faults.append("docs/architecture.md: no folder table (a header row \"| folder | owns | may include |\")")
for folder, targets in allowed.items():
    for target in sorted(targets - set(allowed) - unchecked):
        faults.append(f"docs/architecture.md: {folder}/ may include {target}/, which has no row")


def name_of(path):
    """How the tables name a file: relative to src/ under src/, else to the root."""
    rel = os.path.relpath(path, root)
    return os.path.relpath(path, src) if rel.startswith("src" + os.sep) else rel


def folder_of(path):
    """The table's folder of a file, or None when no row covers it."""
    name = name_of(path)
    directory = os.path.dirname(name)
    if not os.path.relpath(path, root).startswith("src" + os.sep):
        covering = [f for f in list(allowed) + list(unchecked) if (directory + "/").startswith(f + "/")]
        return max(covering, key=len) if covering else None
    return directory if directory in allowed or directory in unchecked else None


# Tools build with their own folder as an include root, as their CMake files say.
tool_roots = [os.path.join(root, "tools", d) for d in sorted(os.listdir(os.path.join(root, "tools")))
              if os.path.isdir(os.path.join(root, "tools", d))]


def resolve(target, including):
    for base in [os.path.dirname(including), src] + tool_roots:
        candidate = os.path.normpath(os.path.join(base, target))
        if os.path.isfile(candidate):
            return candidate
    return None  # a system header


def may_use(name, library):
    return any(library in libs and (name == where or (where.endswith("/") and name.startswith(where)))
               for where, libs in libraries.items())


edges = {}  # folder -> {folder it includes: one file that does}
for top in ("src", "tools", "bench"):
    for directory, _, files in os.walk(os.path.join(root, top)):
        for file in sorted(files):
            if not file.endswith((".h", ".cpp")) or "test" in file:
                continue
            path = os.path.join(directory, file)
            folder = folder_of(path)
            name = name_of(path)
            if folder in unchecked:
                continue
            if folder is None:
                faults.append(f"{name}: its folder has no row in docs/architecture.md")
                continue
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for library_header in outside.findall(text):
                library = "SDL" if library_header.startswith("SDL") else "Qt"
                if not may_use(name, library):
                    faults.append(f"{name} includes <{library_header}>: the table lets no {library} in here")
            for target in include.findall(text):
                found = resolve(target, path)
                if found is None:
                    continue
                to = folder_of(found)
                if to is None or to == folder:
                    continue
                if to not in allowed[folder]:
                    faults.append(f"{name} includes {target}: {folder}/ may not include {to}/")
                elif to not in unchecked:
                    edges.setdefault(folder, {}).setdefault(to, f"{name} includes {target}")

# Depth-first search; a grey folder met again closes a circle.
state = {}


def visit(folder, path):
    state[folder] = "grey"
    for to in sorted(edges.get(folder, {})):
        if state.get(to) == "grey":
            cycle = path[path.index(to):] + [to]
            faults.append("circle " + " -> ".join(cycle) + ": " +
                          "; ".join(edges[a][b] for a, b in zip(cycle, cycle[1:])))
        elif to not in state:
            visit(to, path + [to])
    state[folder] = "black"


for folder in sorted(edges):
    if folder not in state:
        visit(folder, [folder])

for fault in faults:
    print(fault)
if "--graph" in args:
    for folder in sorted(edges):
        print(folder, "->", " ".join(sorted(edges[folder])))
sys.exit(1 if faults else 0)
