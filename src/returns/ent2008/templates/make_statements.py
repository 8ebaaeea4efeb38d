#!/usr/bin/env python3
"""Writes the sheet templates (F1BOOK/<code>.json) and the filing-file templates (XML/<code>.xml)
of the financial statements F0501 .. F0704, laid out like the official forms from their line
items in /work/shared/data/statements (or the folder given as the first argument).

    cd src/returns/ent2008/templates && python3 make_statements.py [DATA_DIR]

Run it from this folder; the output is committed, and running it again reproduces it. The
amounts stand in the cells of each statement's areas (the table of UnitReportF2009.cpp, repeated
here as AREAS: the statements' tests find every open cell and every total inside the report's
areas, and the totals where the report reads them); totals and subtotals are formulas of the
sheet.
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # nothing but the templates is written here
from make_templates import TAXML_NAMESPACE, XSI_NAMESPACE  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools"))
import statement_items  # noqa: E402

DATA = sys.argv[1] if len(sys.argv) > 1 else statement_items.DEFAULT_FOLDER


# --------------------------------------------------------------------------------------------
# The statement files: (line number or None, caption, heading) per item, left and right side.

def read_items(name):
    return [[(int(number) if number.isdigit() else None, caption, number == "-") for number, caption in side]
            for side in statement_items.read_items(DATA, name)]


def column(letter_or_number):
    if isinstance(letter_or_number, int):
        return chr(ord("A") + letter_or_number - 1)
    return ord(letter_or_number) - ord("A") + 1


def parse_areas(text):
    """line -> (row, [value column letters]) of the areas' cells."""
    cells = {}
    for area in text.split("|"):
        cell, first_line, first_col, last_line, last_col = area.split(",")
        origin_col, origin_row = column(cell[0]), int(cell[1:])
        for line in range(int(first_line), int(last_line) + 1):
            row = origin_row + line - int(first_line)
            cols = [column(origin_col + c - int(first_col)) for c in range(int(first_col), int(last_col) + 1)]
            cells[line] = (row, cols)
    return cells


AREAS = {
    "F0501": "C7,1,1,11,2|C18,21,1,21,2|C19,24,1,24,2|C20,31,1,31,2|C22,32,1,32,2|C23,34,1,34,2|C24,38,1,38,2|"
             "C26,39,1,46,2|C34,50,1,50,2|C36,51,1,53,2|C39,60,1,60,2|C42,61,1,61,2|C43,67,1,67,2|G7,68,1,75,2|"
             "G15,80,1,83,2|G19,86,1,86,2|G20,90,1,90,2|G22,100,1,100,2|G24,101,1,103,2|G27,106,1,106,2|"
             "G28,108,1,108,2|G29,110,1,110,2|G31,111,1,111,2|G32,114,1,114,2|G35,115,1,122,2|G43,135,1,135,2",
    "F0502": "C6,1,1,1,2|C7,4,1,5,2|C9,10,1,11,2|C11,14,1,16,2|C14,18,1,19,2|C16,22,1,23,2|C18,25,1,25,2|"
             "C19,27,1,28,2|C21,30,1,30,2|C24,31,1,36,2",
    "F0503": "C7,1,1,1,1|C8,3,1,3,1|C9,8,1,10,1|C12,12,1,13,1|C14,18,1,18,1|C15,20,1,21,1|C18,22,1,23,1|"
             "C20,25,1,25,1|C21,28,1,31,1|C25,35,1,37,1|C29,38,1,38,1|C30,40,1,40,1|C31,43,1,46,1|C35,52,1,56,1",
    "F0701": "C6,1,1,33,2|G6,34,1,66,2",
    "F0702": "C6,1,1,20,2",
    "F0703": "C6,1,1,38,2|C46,39,1,66,2",
    "F0704": "C7,1,1,26,12",
}


def span(first, last):
    return list(range(first, last + 1))


def plus(*lines):
    return [(1, line) for line in lines]


# Totals and subtotals: line -> [(sign, line)], as a reader of the form adds them up.
TOTALS = {
    "F0501": {31: plus(*span(1, 11), 21, 24), 38: plus(32, 34), 41: [(1, 39), (-1, 40)], 43: [(1, 41), (-1, 42)],
              50: plus(43, 44, 45, 46), 60: plus(51, 52, 53), 67: plus(31, 38, 50, 60, 61),
              100: plus(*span(68, 75), *span(80, 83), 86, 90), 110: plus(101, 102, 103, 106, 108),
              114: plus(100, 110, 111), 117: [(1, 115), (-1, 116)], 122: plus(117, 118, 119, 121), 135: plus(114, 122)},
    "F0502": {10: [(1, 1), (-1, 4), (-1, 5)], 18: [(1, 10), (1, 11), (-1, 14), (-1, 15), (-1, 16)],
              27: [(1, 18), (1, 19), (1, 22), (1, 23), (-1, 25)], 30: [(1, 27), (-1, 28)]},
    "F0503": {9: plus(1, 3, 8), 20: plus(10, 12, 13, 18), 21: [(1, 9), (-1, 20)], 29: plus(22, 23, 25, 28),
              36: plus(30, 31, 35), 37: [(1, 29), (-1, 36)], 44: plus(38, 40, 43), 53: plus(45, 46, 52),
              54: [(1, 44), (-1, 53)], 56: plus(21, 37, 54, 55)},
    "F0701": {13: plus(*span(2, 12)), 32: plus(*span(15, 31)), 33: plus(13, 32), 47: plus(*span(35, 46)),
              56: plus(*span(49, 55)), 57: plus(47, 56), 64: [(1, 59), (1, 60), (-1, 61), (1, 62), (1, 63)],
              66: plus(57, 64)},
    "F0702": {11: [(1, 1), (-1, 2), (-1, 3), (-1, 4), (-1, 5), (-1, 6), (-1, 7), (1, 8), (1, 9)],
              15: [(1, 11), (1, 12), (-1, 13)], 17: [(1, 15), (-1, 16)]},
    "F0703": {5: plus(2, 3, 4), 10: plus(6, 7, 8, 9), 11: [(1, 5), (-1, 10)], 18: plus(*span(13, 17)),
              23: plus(*span(19, 22)), 24: [(1, 18), (-1, 23)], 29: plus(26, 27, 28), 33: plus(30, 31, 32),
              34: [(1, 29), (-1, 33)], 36: plus(11, 24, 34, 35), 38: plus(36, 37), 56: plus(*span(40, 55)),
              66: [(1, 62), (-1, 63), (1, 64), (-1, 65)]},
    "F0704": {4: plus(1, 2, 3), 7: plus(8, 9, 10, 11), 12: plus(6, 7), 13: plus(14, 15, 16), 17: plus(18, 19, 20),
              21: plus(22, 23, 24, 25), 5: plus(12, 13, 17, 21), 26: plus(4, 5)},
}

# The equity statement's total columns: the five columns before, the treasury shares subtracted.
EQUITY_TOTAL_COLUMNS = {6: [(1, 1), (1, 2), (-1, 3), (1, 4), (1, 5)], 12: [(1, 7), (1, 8), (-1, 9), (1, 10), (1, 11)]}

# Lines of the new standard that carry no amount of their own: section headings and the spare
# line before the balance sheet's last total. Their cells are locked and empty.
NO_AMOUNT = {"F0701": {1, 14, 34, 48, 58, 65}, "F0702": {18}, "F0703": {1, 12, 25, 39, 57, 61}}

F0502_SUPPLEMENT = ["出售、处置部门或被投资单位所得收益", "自然灾害发生的损失", "会计政策变更增加（或减少）利润总额",
                    "会计估计变更增加（或减少）利润总额", "债务重组损失", "其他"]
EQUITY_COLUMNS = ["实收资本（或股本）", "资本公积", "减：库存股", "盈余公积", "未分配利润", "所有者权益合计"]


# --------------------------------------------------------------------------------------------
# The sheet.

STYLES = {
    "title": {"align": "center", "font": {"bold": True, "size": 16}},
    "label": {"align": "left"},
    "right": {"align": "right"},
    "center": {"align": "center"},
    "begin": {"align": "right", "format": "\"所属期间：\"yyyy\"年\"mm\"月\"dd\"日\""},
    "date": {"align": "left", "format": "yyyy\"年\"mm\"月\"dd\"日\""},
    "day": {"align": "center", "format": "yyyy\"年\"mm\"月\"dd\"日\""},
    "grid": {"border": "thin"},
    "blank": {"base": "grid", "fill": "#FFFFFF"},
    "head": {"base": "grid", "align": "center", "fill": "#FFFFFF", "wrap": True, "font": {"bold": True}},
    "item": {"base": "grid", "align": "left", "fill": "#FFFFFF"},
    "section": {"base": "item", "font": {"bold": True}},
    "line": {"base": "grid", "align": "center", "fill": "#FFFFFF"},
    "money": {"base": "grid", "format": "#,##0.00"},
    "entry": {"base": "money", "entry": True},
}


class Sheet:
    def __init__(self, code, title, widths):
        self.code, self.title, self.widths = code, title, widths
        self.cells = {}  # (row, column number) -> cell object
        self.heights = {}

    def put(self, ref, value, style, **extra):
        cell = {"v": "" if value is None else value, "style": style}
        cell.update(extra)
        self.cells[(int(ref[1:]), column(ref[0]))] = cell

    def formula(self, ref, text):
        self.cells[(int(ref[1:]), column(ref[0]))] = {"f": text, "style": "money"}

    def grid(self, first_row, last_row, last_column):
        """Borders every cell of the table that holds nothing, so the form's grid runs unbroken; an
        empty amount cell is locked (grey), an empty caption or line number white."""
        amount_columns = {column(c) for _, cols in parse_areas(AREAS[self.code]).values() for c in cols}
        covered = set()
        for (row, col), cell in self.cells.items():
            for r in range(row, row + cell.get("rows", 1)):
                for c in range(col, col + cell.get("span", 1)):
                    if (r, c) != (row, col):
                        covered.add((r, c))
        for row in range(first_row, last_row + 1):
            for col in range(1, last_column + 1):
                if (row, col) not in self.cells and (row, col) not in covered:
                    self.cells[(row, col)] = {"v": "", "style": "grid" if col in amount_columns else "blank"}

    def json(self, freeze, print_setup):
        rows = []
        last_row = max(r for r, _ in self.cells)
        for row in range(1, last_row + 1):
            cols = sorted(c for r, c in self.cells if r == row)
            if not cols:
                continue
            out, next_col = [], cols[0]
            for col in cols:
                if col < next_col:
                    continue
                out += [None] * (col - next_col)
                cell = self.cells[(row, col)]
                out.append(cell)
                next_col = col + cell.get("span", 1)
            entry = {"row": row}
            if cols[0] != 1:
                entry["col"] = column(cols[0])
            if row in self.heights:
                entry["height"] = self.heights[row]
            entry["cells"] = out
            rows.append(entry)
        widths = {column(i + 1): w for i, w in enumerate(self.widths)}
        return {"format": 1, "code": self.code, "title": self.title + ".Report", "columns": widths,
                "styles": STYLES, "rows": rows, "freeze": freeze, "print": print_setup}


def header(s, title, form_no, last):
    """Title, form number, the taxpayer's id and name (filled in when shown) and the unit."""
    s.put("A1", title, "title", span=last)
    s.heights[1] = 30
    s.put("%s3" % column(last), form_no, "right")
    s.put("A3", "纳税人识别号：", "label")
    s.put("A4", "纳税人名称：", "label")
    s.put("%s4" % column(last), "单位：元", "right")


def period(s, begin_ref, to_ref, end_ref):
    s.put(begin_ref, None, "begin")
    s.put(to_ref, "至", "center")
    s.put(end_ref, None, "date")


def heads(s, row, texts, first="A"):
    for i, text in enumerate(texts):
        s.put("%s%d" % (column(column(first) + i), row), text, "head")
    s.heights[row] = 28


def place_line(s, code, cells, line, caption, caption_col, number_col, heading=False):
    """A numbered line: caption, line number and its value cells (entries, totals or empty)."""
    row, cols = cells[line]
    s.put("%s%d" % (caption_col, row), caption, "section" if heading else "item")
    s.put("%s%d" % (number_col, row), line, "line")
    totals = TOTALS[code]
    for data_col, col in enumerate(cols, start=1):
        ref = "%s%d" % (col, row)
        if code == "F0704" and data_col in EQUITY_TOTAL_COLUMNS:
            terms = [(sign, "%s%d" % (cols[c - 1], row)) for sign, c in EQUITY_TOTAL_COLUMNS[data_col]]
            s.formula(ref, formula(terms))
        elif line in totals:
            terms = [(sign, "%s%d" % (cells[term][1][data_col - 1], cells[term][0])) for sign, term in totals[line]]
            s.formula(ref, formula(terms))
        elif heading or line in NO_AMOUNT.get(code, ()):
            s.put(ref, None, "grid")
        else:
            s.put(ref, 0, "entry")


def formula(terms):
    text = ""
    for sign, ref in terms:
        text += ("-" if sign < 0 else ("+" if text else "")) + ref
    return text


def place_numbered_side(s, code, cells, items, caption_col, number_col):
    """Items of a form that prints its 行次: each at the row of its line; a heading in the row above."""
    pending = []
    for number, caption, heading in items:
        if heading:
            pending.append(caption)
            continue
        row = cells[number][0]
        for i, text in enumerate(reversed(pending)):
            s.put("%s%d" % (caption_col, row - 1 - i), text, "section")
        pending = []
        place_line(s, code, cells, number, caption, caption_col, number_col)


def place_sequential_side(s, code, cells, items, first_line, caption_col, number_col, last_line=None):
    """Items of a form without 行次: numbered from first_line on, headings included; the last item
    takes last_line when given (the lines between stay spare)."""
    line = first_line
    for i, (_, caption, heading) in enumerate(items):
        if last_line and i == len(items) - 1:
            line = last_line
        place_line(s, code, cells, line, caption, caption_col, number_col, heading)
        line += 1
    return line


def statement(code, title, form_no, widths, headings, date_cells=()):
    """A statement's sheet with its header, the cells of its dates and its column headings (row 5),
    and the rows of its lines by their areas."""
    s = Sheet(code, title, widths)
    header(s, title, form_no, len(widths))
    if len(date_cells) == 3:
        period(s, *date_cells)
    elif date_cells:
        s.put(date_cells[0], None, "day")
    if headings:
        heads(s, 5, headings)
    return s, parse_areas(AREAS[code])


def balance_heads(first, second):
    """The two sides of a balance sheet with their amount columns."""
    return ["资　　产", "行次", first, second, "负债和所有者权益（或股东权益）", "行次", first, second]


def make_f0501():
    s, cells = statement("F0501", "资产负债表", "会企01表", [32, 5, 15, 15, 36, 5, 15, 15], balance_heads("年初数", "期末数"),
                         ["E4"])
    left, right = read_items("2001_balance_sheet.txt")
    place_numbered_side(s, s.code, cells, left, "A", "B")
    place_numbered_side(s, s.code, cells, right, "E", "F")
    s.grid(6, 43, 8)
    return s, {"rows": 5, "cols": 0}, landscape_page()


def make_f0502():
    s, cells = statement("F0502", "利润表", "会企02表", [46, 5, 17, 17], ["项　　目", "行次", "本月数", "本年累计数"],
                         ["A2", "B2", "C2"])
    items = read_items("2001_income.txt")[0]
    place_numbered_side(s, s.code, cells, [item for item in items if item[0] is not None], "A", "B")
    # The supplement: its items carry the lines 31 .. 36 in the file; the form prints no 行次.
    heads(s, 23, ["补充资料：", "", "本年累计数", "上年实际数"])
    for i, caption in enumerate(F0502_SUPPLEMENT):
        place_line(s, s.code, cells, 31 + i, "%d．%s" % (i + 1, caption), "A", "B")
        s.put("B%d" % cells[31 + i][0], None, "blank")
    s.grid(6, 21, 4)
    s.grid(23, 29, 4)
    return s, {"rows": 5, "cols": 0}, portrait_page()


def make_f0503():
    s, cells = statement("F0503", "现金流量表", "会企03表", [56, 5, 20], ["项　　目", "行次", "金　　额"], ["A2", "B2", "C2"])
    items = read_items("2001_cashflow.txt")[0]
    # The statement holds the main table (lines 1 .. 56); the supplement has no cells of its own.
    main = items[:next(i for i, item in enumerate(items) if item[1] == "补充资料")]
    place_numbered_side(s, s.code, cells, main, "A", "B")
    s.grid(6, 39, 3)
    return s, {"rows": 5, "cols": 0}, portrait_page()


def make_f0701():
    s, cells = statement("F0701", "资产负债表", "会企01表", [32, 5, 15, 15, 36, 5, 15, 15], balance_heads("期末余额", "年初余额"),
                         ["E4"])
    left, right = read_items("2006_balance_sheet.txt")
    assert place_sequential_side(s, s.code, cells, left, 1, "A", "B") == 34
    assert place_sequential_side(s, s.code, cells, right, 34, "E", "F", last_line=66) == 67
    # The spare line 65 before the last total: its number and caption stay empty.
    s.put("E%d" % cells[65][0], None, "item")
    s.put("F%d" % cells[65][0], None, "line")
    s.grid(6, 38, 8)
    return s, {"rows": 5, "cols": 0}, landscape_page()


TWO_PERIODS = ["项　　目", "行次", "本期金额", "上期金额"]


def make_f0702():
    s, cells = statement("F0702", "利润表", "会企02表", [50, 5, 17, 17], TWO_PERIODS, ["A2", "B2", "C2"])
    assert place_sequential_side(s, s.code, cells, read_items("2006_income.txt")[0], 1, "A", "B") == 21
    s.grid(6, 25, 4)
    return s, {"rows": 5, "cols": 0}, portrait_page()


def make_f0703():
    s, cells = statement("F0703", "现金流量表", "会企03表", [60, 5, 17, 17], TWO_PERIODS, ["A2", "B2", "C2"])
    items = read_items("2006_cashflow.txt")[0]
    split = next(i for i, item in enumerate(items) if item[1] == "补充资料")
    assert place_sequential_side(s, s.code, cells, items[:split], 1, "A", "B") == 39
    heads(s, 45, ["补充资料"] + TWO_PERIODS[1:])
    assert place_sequential_side(s, s.code, cells, items[split + 1:], 39, "A", "B") == 67
    s.grid(6, 43, 4)
    s.grid(46, 73, 4)
    setup = portrait_page()
    setup["titleRows"] = "5:5"
    return s, {"rows": 5, "cols": 0}, setup


def make_f0704():
    s, cells = statement("F0704", "所有者权益变动表", "会企04表", [40, 5] + [13] * 12, [], ["F2", "G2", "H2"])
    s.put("A5", "项　　目", "head", rows=2)
    s.put("B5", "行次", "head", rows=2)
    s.put("C5", "本年金额", "head", span=6)
    s.put("I5", "上年金额", "head", span=6)
    heads(s, 6, EQUITY_COLUMNS + EQUITY_COLUMNS, first="C")
    s.heights[6] = 40
    assert place_sequential_side(s, s.code, cells, read_items("2006_equity_changes.txt")[0], 1, "A", "B") == 27
    s.grid(7, 32, 14)
    return s, {"rows": 6, "cols": 2}, landscape_page()


def portrait_page():
    return {"paper": 9, "landscape": False, "fitWidth": 1, "fitHeight": 0, "centerHoriz": True}


def landscape_page():
    # A two-sided balance sheet or the wide equity statement: one landscape A4 page.
    return {"paper": 9, "landscape": True, "fitWidth": 1, "fitHeight": 1, "centerHoriz": True}


# --------------------------------------------------------------------------------------------
# The filing files: the SCHEMA files of the old standard and the taxML messages of the new one.

def schema_file(name, cn_name, head):
    lines = ['<?xml version="1.0" encoding="GBK"?>',
             '<SCHEMA NAME="%s" CNNAME="%s" VERSION="1.0" CRC="CRC">' % (name, cn_name), "\t<HEAD>"]
    lines += ["\t\t<%s></%s>" % (e, e) for e in head]
    lines += ["\t</HEAD>", "\t<HEAD_AFFIX></HEAD_AFFIX>", "\t<BODY></BODY>", "\t<BODY_AFFIX></BODY_AFFIX>", "</SCHEMA>"]
    return "\n".join(lines) + "\n"


BALANCE_ASSETS = ["ldzc", "hbzj", "jyxjrzc", "yspj", "yszk", "yufkx", "yslx", "ysgl", "qtYsk", "ch", "ynndqFldzc",
                  "qtLdzc", "ldzcHj", "fldzc", "kgcsJrzc", "cyzdqtz", "cqysk", "cqgqtz", "tzxfdc", "gdzc", "zjgc", "gcwz",
                  "gdzcql", "scxswzc", "yqzc", "wxzc", "kfzc", "sy", "cqdtfy", "dysdszc", "qtFldzc", "fldzcHj", "zcZj"]
BALANCE_CLAIMS = ["ldfz", "dqjk", "jyxJrfz", "yfpj", "yfzk", "yuskx", "yfzgxc", "yjsf", "yflx", "yfgl", "qtYfk",
                  "ynndqFldfz", "qtLdfz", "ldfzHj", "fldfz", "cqjk", "yfzq", "cqyfk", "zxyfk", "yjfz", "dysdsfz",
                  "qtFldfz", "fldfzHj", "fzHj", "syzqy", "sszb", "zbgj", "jKcg", "yygj", "wfplr", "syzqyHj", "fzhSyzZj"]
INCOME = ["yysr", "jYycb", "yysjjfj", "xsfy", "glfy", "cwfy", "zcjzss", "jGyjzbdsy", "tzsy", "qzLyhyqytzsy", "yylr",
          "jYywsr", "jYywzc", "qzFldzcczss", "lrze", "jSdsfy", "jlr", "mgsy", "jbmgsy", "xsmgsy"]
CASH_MAIN = ["jyhdcsXjll", "xssptglwSdxj", "sdSffh", "sdQtyjyhdygXj", "jyhdxjlrXj", "gmspjslwZfxj", "zfzgjWzgzfXj",
             "zfGxsf", "zfQtyjyhdygXj", "jyhdXjlcXj", "jyhdcsxjllJe", "tzhdcsXjll", "shtzSdxj", "qdtzsySdxj",
             "czgdzcShxjJe", "czzgsSdxjJe", "sdqtytzhdygXj", "tzhdXjlrXj", "gjgdzcZfxj", "tzzfXj", "qdzgsZfxjJe",
             "zfqtytzhdygXj", "tzhdXjlcXj", "tzhdcsXjllJe", "czhdcsXjll", "xstzSdxj", "qdjkSdxj", "sdqtyczhdygXj",
             "czhdXjlrXj", "chzwZfxj", "fpglZfxj", "zfqtyczhdygXj", "czhdXjlcXj", "czhdcsXjllJe", "hlbdXjyx", "xjJzje",
             "qcxjYe", "qmxjYe"]
CASH_SUPPLEMENT = ["jjlrtjwXjll", "jlr", "jZcjzzb", "gdzczj", "wxzctx", "cqdtfytx", "czgdzcSs", "gdzcbfSs", "gyjzbdSs",
                   "cwfy", "tzss", "dysdsZcjs", "dysdsFzzj", "chJs", "jyxysxmJs", "jyxyfxmZj", "qt", "jyhdcsXjllJe",
                   "bsjxjszZdtzczhd", "zwzwzb", "ynndqKzhgszq", "rzzrGdzc", "xjBdqk", "xjQmye", "jXjQcye", "jXjdjwQmye",
                   "jXjdjwQcye", "xjJzje"]
EQUITY_GROUPS = ["sszb", "zbgj", "jKcg", "yygj", "wfplr", "syzqyHj"]
EQUITY_LINES = ["snnmYe", "jKjzcbg", "qqccgz", "bnncYe", "bnzjBdje", "jlr", "zjjrsyzqyLdss", "kgcsjrzcBdje",
                "qyfxQtsyzqyBdyx", "yjrsyzqyxgSdsyx", "qtZjjrsyzqyLdss", "ssyeXj", "syzTrhjsZb", "syzTrzb",
                "gfzfjrsyzqyJe", "qtSyzTrhjsZb", "lrfp", "tqyygj", "dsyzFp", "qtLrfp", "syzqyNbjz", "zbgjZzzb",
                "yygjZzzb", "yygjMbks", "qtSyzqyNbjz", "bnnmYe"]


def nested(tree, depth):
    """An element tree [(name, children or None)] as tab-indented lines."""
    out = []
    for name, children in tree:
        if children is None:
            out.append("\t" * depth + "<%s></%s>" % (name, name))
        else:
            out.append("\t" * depth + "<%s>" % name)
            out += nested(children, depth + 1)
            out.append("\t" * depth + "</%s>" % name)
    return out


def leaves(names):
    return [(n, None) for n in names]


def taxml_file(request, cn_name, element, head, body):
    lines = ['<?xml version="1.0" encoding="GBK"?>',
             '<taxML xmlns="%s" xmlns:xsi="%s" xsi:type="%s" name="%s" version="SW5001-2005" cnName="%s">'
             % (TAXML_NAMESPACE, XSI_NAMESPACE, request, request, cn_name)]
    lines += nested([(element, [("head", leaves(head)), ("body", body), ("bodyAffix", None)]),
                     ("cwbbcjFsxx", [("sssq", leaves(["rqQ", "rqZ"])), ("sbfsDm", None), ("tbrq", None)])], 1)
    lines.append("</taxML>")
    return "\n".join(lines).replace("<sbfsDm></sbfsDm>", "<sbfsDm>34</sbfsDm>") + "\n"


def filing_files():
    by_column = lambda names: [("qmye", leaves(names)), ("ncye", leaves(names))]
    two_periods = lambda names: [("bqje", leaves(names)), ("sqje", leaves(names))]
    equity = [(group, leaves(EQUITY_LINES)) for group in EQUITY_GROUPS]
    return {
        "F0501": schema_file("ZCFZB", "资产负债表", ["NSRSBH", "SSSQ_Q", "SSSQ_Z", "TBRQ", "BZDW"]),
        "F0502": schema_file("LRB", "利润表", ["NSRSBH", "SSSQ_Q", "SSSQ_Z", "TBRQ", "BZDW"]),
        "F0503": schema_file("XJLLB", "现金流量表", ["NSRSBH", "SSSQ_Q", "SSSQ_Z", "TBRQ", "BZDW", "ND"]),
        "F0701": taxml_file("slCwbbcj2007ZcfzbRequest", "2007年企业财务报表资产负债表", "cwbb2007Zcfzb",
                            ["nsrsbh", "nsrmc", "bzrq"],
                            [("zc", by_column(BALANCE_ASSETS)), ("fzhsyzqy", by_column(BALANCE_CLAIMS))]),
        "F0702": taxml_file("slCwbbcj2007LrbRequest", "2007年企业财务报表利润表", "cwbb2007Lrb", ["nsrsbh", "nsrmc", "nd"],
                            two_periods(INCOME)),
        "F0703": taxml_file("slCwbbcj2007XjllbRequest", "2007年企业财务报表现金流量表", "cwbb2007Xjllb",
                            ["nsrsbh", "nsrmc", "nd"],
                            [("zbxx", two_periods(CASH_MAIN)), ("bczl", two_periods(CASH_SUPPLEMENT))]),
        "F0704": taxml_file("slCwbbcj2007SyzqybdbRequest", "2007年企业财务报表所有者权益（股东权益）变动表",
                            "cwbb2007Syzqybdb", ["nsrsbh", "nsrmc", "nd"],
                            [("bnje", equity), ("snje", equity)]),
    }


def main():
    sheets = [make_f0501(), make_f0502(), make_f0503(), make_f0701(), make_f0702(), make_f0703(), make_f0704()]
    for sheet, freeze, setup in sheets:
        with open("F1BOOK/%s.json" % sheet.code, "w", encoding="utf-8") as f:
            json.dump(sheet.json(freeze, setup), f, ensure_ascii=False, indent=1)
            f.write("\n")
    for code, text in filing_files().items():
        with open("XML/%s.xml" % code, "wb") as f:
            f.write(text.encode("gbk"))


if __name__ == "__main__":
    main()
