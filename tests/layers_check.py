#!/usr/bin/env python3
"""Fails when a source file includes a header from a layer above its own (or beside it, where
two layers must stay apart), so the folder tree keeps telling the order the code depends in.

  platform  <-  base (root <- os <- files <- replay <- services)  <-  engine (gfx <- input; sound)
            <-  shell  <-  game, meta  <-  app (with app/replay; app/sim on top)
            <-  server (the world table, which plays recordings with the game's code)

It also fails on a circle inside a layer: a header and its source are one unit (a module), and
two units that need each other, directly or through a loop of others, cannot be read, tested
or replaced one at a time.
"""
import collections
import pathlib
import re
import sys

# What each folder may include besides itself. base is split by job, bottom up: small
# utilities at its root, the operating system's files and folders, the player's files (the
# numbered file objects, the INI format, the lock), the replay seam with its formats, and the
# system services that read the clock through that seam.
BASE = {"base", "base/os", "base/files", "base/replay", "base/services"}
ENGINE = {"engine/gfx", "engine/input", "engine/sound"}
ALLOWED = {
    "platform": set(),
    "platform/sdl": {"platform"},
    "platform/headless": {"platform"},
    "platform/web": {"platform", "platform/sdl"},
    "base": {"platform"},
    "base/os": {"platform", "base"},
    "base/files": {"platform", "base", "base/os"},
    "base/replay": {"platform", "base", "base/os", "base/files"},
    "base/services": {"platform", "base", "base/os", "base/files", "base/replay"},
    "engine/gfx": {"platform"} | BASE,
    "engine/input": {"platform", "engine/gfx"} | BASE,
    "engine/sound": {"platform"} | BASE,
    "shell": {"platform"} | BASE | ENGINE,
    "game": {"platform", "shell"} | BASE | ENGINE,
    "meta": {"platform", "shell"} | BASE | ENGINE,
    # A game's recording (app/replay) and the menu that starts one sit side by side: the menu
    # records a game, a playback starts the program as a game does. The module check below
    # keeps the two from needing each other.
    "app": {"platform", "shell", "game", "meta", "app/replay", "app/world"} | BASE | ENGINE,
    "app/replay": {"platform", "shell", "game", "meta", "app"} | BASE | ENGINE,
    # The world table's outbox and uploads: services the menu runs after its games.
    "app/world": {"platform", "shell", "game", "meta", "app/replay"} | BASE | ENGINE,
    "app/sim": {"platform", "shell", "game", "meta", "app", "app/replay", "app/world"} | BASE | ENGINE,
    # The server plays recordings with the whole game below it; nothing of the game needs it.
    "server": {"platform", "shell", "game", "meta", "app", "app/replay"} | BASE | ENGINE,
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path: str) -> str:
    parts = pathlib.PurePosixPath(path).parent.parts
    # The longest folder the table knows.
    for n in range(len(parts), 0, -1):
        candidate = "/".join(parts[:n])
        if candidate in ALLOWED:
            return candidate
    return "/".join(parts)


def unit_of(path: str) -> str:
    """engine/gfx/sprite.h and engine/gfx/sprite.cpp are the unit engine/gfx/sprite."""
    return str(pathlib.PurePosixPath(path).with_suffix(""))


def cycles(needs: dict) -> list:
    """The groups of units that reach each other (strongly connected, more than one unit),
    each sorted, in a stable order (Tarjan's algorithm, iterative)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for root in sorted(needs):
        if root in index:
            continue
        work = [(root, iter(sorted(needs[root])))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            unit, pending = work[-1]
            advanced = False
            for other in pending:
                if other not in needs:
                    continue
                if other not in index:
                    index[other] = low[other] = counter
                    counter += 1
                    stack.append(other)
                    on_stack.add(other)
                    work.append((other, iter(sorted(needs[other]))))
                    advanced = True
                    break
                if other in on_stack:
                    low[unit] = min(low[unit], index[other])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[unit])
            if low[unit] == index[unit]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == unit:
                        break
                if len(group) > 1:
                    found.append(sorted(group))
    return sorted(found)


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    problems = []
    # unit -> {unit it includes: the include lines that say so}
    needs = collections.defaultdict(lambda: collections.defaultdict(list))
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp"):
            continue
        relative = str(file.relative_to(src))
        needs[unit_of(relative)]
        own = folder_of(relative)
        if own not in ALLOWED:
            problems.append(f"{file}: folder '{own}' has no place in the layer table")
            continue
        for target in INCLUDE.findall(file.read_text(encoding="utf-8", errors="replace")):
            if "/" not in target:
                target = str(pathlib.PurePosixPath(relative).parent / target)   # beside the file
            if unit_of(target) != unit_of(relative):
                needs[unit_of(relative)][unit_of(target)].append(f"{relative} includes {target}")
            other = folder_of(target)
            if other != own and other not in ALLOWED[own]:
                problems.append(f"{file}: includes {target} ({other} is not below {own})")
    loops = cycles(needs)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) run against the layer order")
    for group in loops:
        print(f"circle of {len(group)} units that need each other: {' - '.join(group)}")
        members = set(group)
        for unit in group:
            for other in sorted(needs[unit]):
                if other in members:
                    for line in needs[unit][other]:
                        print(f"    {line}")
    if loops:
        print(f"{len(loops)} circle(s) of includes")
    if problems or loops:
        return 1
    print("every include runs downward, and no two modules need each other")
    return 0


if __name__ == "__main__":
    sys.exit(main())
