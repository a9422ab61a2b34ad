#!/usr/bin/env python3
"""Writes "game/json/Nail_iphone.json", the painting scene's one layout, from the pieces in
scripts/nail_layout/. Each piece is a module owning the nodes of one component (the scene
frame, the single-finger view, its menus, the slider bar, the selection box, the copy dialog,
the whole-hand menus...). A module defines

    TAG_BASE = <int>          # its own range of tags: TAG_BASE .. TAG_BASE + 999
    def nodes(tag):           # tag(n) gives TAG_BASE + n
        return [("<parent name or ''>", node), ...]

where node is a `layout_node(...)` tree (scripts/make_shell_art.py) and the parent is the
name of a node another module (or this one, earlier in its list) has already placed; "" is
the layout's root. Modules are placed in file-name order, so a module whose nodes hang
under another's names sorts after it (prefix the file names with two digits). Run from the
repository root; the output is committed, so this is only needed to change it."""
import importlib.util
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_shell_art import write_layout  # noqa: E402

PIECES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "nail_layout")


def _find(nodes, name):
    for node in nodes:
        if node.get("Name") == name:
            return node
        found = _find(node.get("Children", []), name)
        if found is not None:
            return found
    return None


def compose():
    root = []
    bases = {}
    for file_name in sorted(os.listdir(PIECES)):
        if not file_name.endswith(".py") or file_name.startswith("_"):
            continue
        spec = importlib.util.spec_from_file_location(file_name[:-3], os.path.join(PIECES, file_name))
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        base = module.TAG_BASE
        if base in bases:
            raise SystemExit(f"{file_name}: TAG_BASE {base} is already {bases[base]}'s")
        bases[base] = file_name
        for parent, node in module.nodes(lambda n, b=base: b + n):
            if not parent:
                root.append(node)
                continue
            holder = _find(root, parent)
            if holder is None:
                raise SystemExit(f"{file_name}: parent node '{parent}' is not placed yet")
            holder.setdefault("Children", []).append(node)
    return root


def main():
    write_layout("Nail_iphone", compose())


if __name__ == "__main__":
    main()
