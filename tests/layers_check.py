#!/usr/bin/env python3
"""Fails when a source file includes a header from a layer above its own (or beside it, where
two layers must stay apart), so the folder tree keeps telling the order the code depends in.

  platform  <-  base  <-  engine (gfx <- input; sound)  <-  shell  <-  game, meta  <-  app
"""
import pathlib
import re
import sys

# What each folder may include besides itself.
ALLOWED = {
    "platform": set(),
    "platform/sdl": {"platform"},
    "platform/headless": {"platform"},
    "platform/web": {"platform", "platform/sdl"},
    "base": {"platform"},
    "engine/gfx": {"platform", "base"},
    "engine/input": {"platform", "base", "engine/gfx"},
    "engine/sound": {"platform", "base"},
    "shell": {"platform", "base", "engine/gfx", "engine/input", "engine/sound"},
    "game": {"platform", "base", "engine/gfx", "engine/input", "engine/sound", "shell"},
    "meta": {"platform", "base", "engine/gfx", "engine/input", "engine/sound", "shell"},
    "app": {"platform", "base", "engine/gfx", "engine/input", "engine/sound", "shell", "game",
            "meta", "app/sim"},
    "app/sim": {"platform", "base", "engine/gfx", "engine/input", "engine/sound", "shell", "game",
                "meta", "app"},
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


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    problems = []
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp"):
            continue
        own = folder_of(str(file.relative_to(src)))
        if own not in ALLOWED:
            problems.append(f"{file}: folder '{own}' has no place in the layer table")
            continue
        for target in INCLUDE.findall(file.read_text(encoding="utf-8", errors="replace")):
            if "/" not in target:
                continue   # a header beside the file
            other = folder_of(target)
            if other != own and other not in ALLOWED[own]:
                problems.append(f"{file}: includes {target} ({other} is not below {own})")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) run against the layer order")
        return 1
    print("every include runs downward")
    return 0


if __name__ == "__main__":
    sys.exit(main())
