"""The line items of the official statement formats (the 2001_*.txt and 2006_*.txt files of the
shared statements folder), read the same way by every generator that lays a statement out."""
import os

# Where the statement files are unless a generator is given another folder.
DEFAULT_FOLDER = "/work/shared/data/statements"


def read_items(folder, name):
    """(line number text, caption) of each item of a statement file, in file order: the number
    is "" for an unnumbered line and "-" for a heading. The left side and, after the
    "# RIGHT SIDE" marker of a two-sided balance sheet, the right side come as separate lists."""
    sides = [[]]
    with open(os.path.join(folder, name), encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if line.startswith("# RIGHT SIDE"):
                sides.append([])
                continue
            if not line.strip() or line.startswith("#"):
                continue
            number, _, caption = line.partition("\t")
            sides[-1].append((number.strip(), caption.strip()))
    return sides
