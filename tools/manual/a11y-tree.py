#!/usr/bin/python3
"""Dumps the accessibility tree of the running desktop program (AT-SPI).
usage: a11y-tree.py [all|unnamed|active]: every shown node with its role and name;
the focusable shown controls without a name; the top-level windows."""
import sys, pyatspi
mode = sys.argv[1] if len(sys.argv) > 1 else "all"
desk = pyatspi.Registry.getDesktop(0)
apps = [a for a in desk if a is not None and a.name and "Vantrel" in a.name]
if not apps:
    print("no Vantrel app on the bus:", [a.name for a in desk if a]); sys.exit(1)
app = apps[-1]
S = pyatspi
def walk(acc, depth, out):
    try:
        st = acc.getState()
        showing = st.contains(S.STATE_SHOWING)
        focusable = st.contains(S.STATE_FOCUSABLE)
        focused = st.contains(S.STATE_FOCUSED)
        role = acc.getRoleName(); name = acc.name or ""; desc = acc.description or ""
    except Exception as e:
        return
    out.append((depth, role, name, desc, showing, focusable, focused, acc))
    if role in ("table", "tree table", "list") and acc.childCount > 60:
        out.append((depth+1, "...", f"{acc.childCount} children", "", showing, False, False, None)); return
    for i in range(acc.childCount):
        try: c = acc.getChildAtIndex(i)
        except Exception: continue
        if c is not None: walk(c, depth + 1, out)
out = []
for w in app:
    walk(w, 0, out)
for d, role, name, desc, sh, fo, fd, acc in out:
    if mode == "all" and sh:
        print("  " * d + f"[{role}] {name!r}" + (f" desc={desc!r}" if desc else "") + (" F" if fo else "") + (" <FOCUS>" if fd else ""))
    elif mode == "unnamed" and sh and fo and not name.strip() and role not in ("table cell", "list item", "page tab list"):
        print(f"UNNAMED [{role}] depth {d}; parent {acc.parent.getRoleName() if acc.parent else ''} {acc.parent.name if acc.parent else ''!r}")
    elif mode == "focus" and fd:
        print(f"[{role}] {name!r}")
    elif mode == "active" and d == 0:
        print(f"window [{role}] {name!r} showing={sh}")
