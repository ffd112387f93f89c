#!/usr/bin/env python3
"""Fails when the two tables of marked places and the marks in the code disagree, so each
place can be found from its row and each row from its place:

- docs/departures.md: a file that rows name carries at least as many `Departure:` marks as
  there are rows naming it (one departure may be marked at several spots);
- docs/kept.md: a file carries exactly as many `Kept:` marks as rows name it, and every file
  with such a mark has its rows.

A row names files in its "where" column (`src/...` or a path below src/, wildcards allowed);
files after "used by" are callers, not the spot; a row whose "where" is "same" names the files
of the row above it. A name that matches no file
fails too: the table must not point at code that has gone.
"""
import collections
import pathlib
import re
import sys

CODE = re.compile(r"`([^`]+)`")


def named_files(where: str, src: pathlib.Path, problems: list, row: str) -> set:
    files = set()
    for token in CODE.findall(where.split(" used by ")[0]):
        name = token.split(" ")[0]
        if "/" not in name:
            continue   # a function or a value, not a file
        name = name.removeprefix("src/")
        matches = [p for p in src.glob(name) if p.is_file()]
        if not matches:
            problems.append(f"row {row}: `{token}` names no file under {src}")
        files.update(matches)
    return files


def marks_in(file: pathlib.Path, mark: str) -> int:
    return file.read_text(encoding="utf-8", errors="replace").count(mark)


def check_departures(root: pathlib.Path, problems: list) -> None:
    src = root / "src"
    table = (root / "docs" / "departures.md").read_text(encoding="utf-8")
    rows_of = collections.defaultdict(list)   # file -> rows naming it
    previous = set()
    for line in table.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 3 or not cells[0].isdigit():
            continue
        row, where = cells[0], cells[1]
        files = previous if where == "same" else named_files(where, src, problems, f"{row} of docs/departures.md")
        for file in files:
            rows_of[file].append(row)
        previous = files
    for file in sorted(rows_of):
        marks = marks_in(file, "Departure:")
        rows = rows_of[file]
        if marks < len(rows):
            problems.append(f"{file.relative_to(root)}: named by rows {', '.join(rows)} of "
                            f"docs/departures.md but has {marks} `Departure:` mark(s)")


def check_kept(root: pathlib.Path, problems: list) -> None:
    src = root / "src"
    table = (root / "docs" / "kept.md").read_text(encoding="utf-8")
    rows_of = collections.Counter()
    for number, line in enumerate(table.splitlines(), 1):
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 3 or cells[0] in ("what", "") or set(cells[0]) <= set("-"):
            continue
        for file in named_files(cells[1], src, problems, f"at line {number} of docs/kept.md"):
            rows_of[file] += 1
    marked = {f for f in src.rglob("*") if f.is_file() and marks_in(f, "Kept:") > 0}
    for file in sorted(marked | set(rows_of)):
        marks = marks_in(file, "Kept:")
        if marks != rows_of[file]:
            problems.append(f"{file.relative_to(root)}: {marks} `Kept:` mark(s) but "
                            f"{rows_of[file]} row(s) of docs/kept.md")


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    problems = []
    check_departures(root, problems)
    check_kept(root, problems)
    for p in problems:
        print(p)
    if problems:
        return 1
    print("every departure and every kept behaviour is marked where its table says")
    return 0


if __name__ == "__main__":
    sys.exit(main())
