#!/usr/bin/python3
"""Prints the control of the desktop program that has the keyboard focus (AT-SPI):
role, accessible name, description and position, and its window."""
import sys, pyatspi
S = pyatspi
desk = pyatspi.Registry.getDesktop(0)
apps = [a for a in desk if a is not None and a.name and "Vantrel" in a.name]
app = apps[-1]
CELLS = ("table cell", "list item", "tree item")
def find(acc, depth=0):
    found = []
    def rec(a):
        try:
            st = a.getState()
            if st.contains(S.STATE_FOCUSED) and st.contains(S.STATE_SHOWING):
                found.append(a)
            if a.getRoleName() in ("table", "list", "tree table", "tree") and a.childCount > 200: return
            for i in range(a.childCount):
                c = a.getChildAtIndex(i)
                if c is not None: rec(c)
        except Exception:
            return
    rec(acc)
    plain = [f for f in found if f.getRoleName() not in CELLS]
    return plain[0] if plain else (found[0] if found else None)
for w in app:
    try:
        if not w.getState().contains(S.STATE_ACTIVE): continue
    except Exception: continue
    f = find(w)
    if f is not None:
        try:
            e = f.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            pos = f"@{e.x},{e.y} {e.width}x{e.height}"
        except Exception: pos = ""
        print(f"[{f.getRoleName()}] {f.name!r} desc={f.description!r} {pos} in {w.name!r}")
        break
else:
    print("(none)")
