#!/usr/bin/env python3
"""Checks what may include what under src/: core/ includes only core/, and the folders'
include graph has no cycle. A folder is the directory a file sits in (ui/ and ui/qt/ are two
folders). Tests and their helpers (every file with "test" in its name, and testing/, the
test-support library) are left out: a test may reach above the code it tests.
Prints each fault and exits 1 when there is one."""
import os
import re
import sys

src = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src")
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

edges = {}  # folder -> {folder it includes: one file that does}
faults = []
for root, _, files in os.walk(src):
    for name in files:
        if not name.endswith((".h", ".cpp")) or "test" in name:
            continue
        path = os.path.join(root, name)
        folder = os.path.relpath(root, src)
        if folder == "testing":
            continue
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for target in include.findall(text):
            if not os.path.exists(os.path.join(src, target)):
                continue  # a header of the same folder named without its folder, or a system one
            to = os.path.dirname(target)
            file = os.path.join(folder, name)
            if folder == "core" and to != "core":
                faults.append(f"{file} includes {target}: core/ includes only core/")
            if to != folder:
                edges.setdefault(folder, {}).setdefault(to, f"{file} includes {target}")

# Depth-first search; a grey folder met again closes a cycle.
state = {}
def visit(folder, path):
    state[folder] = "grey"
    for to in sorted(edges.get(folder, {})):
        if state.get(to) == "grey":
            cycle = path[path.index(to):] + [to]
            faults.append("cycle " + " -> ".join(cycle) + ": " +
                          "; ".join(edges[a][b] for a, b in zip(cycle, cycle[1:])))
        elif to not in state:
            visit(to, path + [to])
    state[folder] = "black"

for folder in sorted(edges):
    if folder not in state:
        visit(folder, [folder])

for fault in faults:
    print(fault)
if "--graph" in sys.argv:
    for folder in sorted(edges):
        print(folder, "->", " ".join(sorted(edges[folder])))
sys.exit(1 if faults else 0)
