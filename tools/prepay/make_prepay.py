#!/usr/bin/env python3
"""Writes the data of the prepayment plug-in (src/returns/prepay) from one description per form:

  F1BOOK/<code>.json   the workbook templates (docs/TEMPLATES.md)
  XML/<code>           the filing templates (GBK)
  TEXT/F<code>         the caption overlays of the 2011 forms (GBK, "row,col=text")
  HTML/<code>.html     the filling notes
  icons/X300nn.svg     the plug-in's icons
  Levyplan.xml         the definitions file (GB2312)
  prepay.qrc           the resource list

Run it from anywhere; the output is committed. The statements' line items come from
/work/shared/data/statements (or the folder given as the first argument).
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "src", "returns", "prepay"))
sys.dont_write_bytecode = True  # nothing but the plug-in's data is written
sys.path.insert(0, os.path.join(HERE, ".."))
import statement_items  # noqa: E402
STATEMENTS = sys.argv[1] if len(sys.argv) > 1 else statement_items.DEFAULT_FOLDER
NAMESPACE = "http://www.chinatax.gov.cn/dataspec/"
XSI = "http://www.w3.org/2001/XMLSchema-instance"

STYLES = {
    "title": {"font": {"size": 14, "bold": True}, "align": "center", "wrap": True},
    "sub": {"align": "center"},
    "plain": {},
    "right": {"align": "right"},
    "grid": {"border": "thin"},
    "head": {"base": "grid", "align": "center", "font": {"bold": True}, "wrap": True},
    "line": {"base": "grid", "align": "center"},
    "label": {"base": "grid", "wrap": True},
    "section": {"base": "grid", "font": {"bold": True}},
    "money": {"base": "grid", "format": "#,##0.00"},
    "entry": {"base": "money", "entry": True},
    "rate": {"base": "grid", "format": "0.00%"},
    "rateEntry": {"base": "rate", "entry": True},
    "ratio": {"base": "grid", "format": "0.00000000"},
    "fx": {"base": "grid", "format": "0.00000", "entry": True},
    "text": {"base": "grid", "format": "@"},
    "textEntry": {"base": "text", "entry": True},
    "date": {"base": "grid", "format": "yyyy-mm-dd", "entry": True},
    "longDate": {"format": "yyyy年m月d日", "align": "left"},
    "note": {"wrap": True, "valign": "top"},
}


def col_letter(c):
    s = ""
    while c:
        c, r = divmod(c - 1, 26)
        s = chr(65 + r) + s
    return s


def col_number(letters):
    n = 0
    for ch in letters:
        n = n * 26 + ord(ch) - 64
    return n


def split_cell(addr):
    i = 0
    while addr[i].isalpha():
        i += 1
    return col_number(addr[:i]), int(addr[i:])


class Sheet:
    """A sparse sheet: cells with content and style, spans, and format ranges."""

    def __init__(self, code, title, widths):
        self.code = code
        self.title = title
        self.widths = widths
        self.cells = {}      # (row, col) -> dict
        self.heights = {}
        self.formats = []
        self.max_row = 0
        self.max_col = len(widths)
        self.freeze = None
        self.landscape = False

    def put(self, addr, value=None, style=None, span=1, rows=1, formula=None, text=None):
        col, row = split_cell(addr)
        cell = {}
        if formula is not None:
            cell["f"] = formula
        elif text is not None:
            cell["text"] = text
        elif value is not None:
            cell["v"] = value
        if style:
            cell["style"] = style
        if span > 1:
            cell["span"] = span
        if rows > 1:
            cell["rows"] = rows
        assert (row, col) not in self.cells, (self.code, addr)
        self.cells[(row, col)] = cell
        self.max_row = max(self.max_row, row + rows - 1)
        return cell

    def formula(self, addr, text):
        """Gives a cell a formula, keeping its style."""
        col, row = split_cell(addr)
        cell = self.cells.setdefault((row, col), {})
        cell.pop("v", None)
        cell["f"] = text
        self.max_row = max(self.max_row, row)

    def fmt(self, rng, style):
        self.formats.append({"range": rng, "style": style})
        last = rng.split(":")[-1]
        self.max_row = max(self.max_row, split_cell(last)[1])

    def height(self, row, points):
        self.heights[row] = points

    def json(self):
        covered = set()
        for (r, c), cell in self.cells.items():
            for rr in range(r, r + cell.get("rows", 1)):
                for cc in range(c, c + cell.get("span", 1)):
                    if (rr, cc) != (r, c):
                        covered.add((rr, cc))
        rows = []
        for r in range(1, self.max_row + 1):
            cols = [c for (rr, c) in self.cells if rr == r]
            if not cols and r not in self.heights:
                continue
            item = {"row": r}
            if r in self.heights:
                item["height"] = self.heights[r]
            out = []
            c = 1
            last = max(cols) if cols else 0
            while c <= last:
                cell = self.cells.get((r, c))
                if cell is None:
                    out.append(None)
                    c += 1
                    continue
                if not cell:
                    out.append(None)
                elif set(cell) == {"v"}:
                    out.append(cell["v"])
                else:
                    out.append(cell)
                c += cell.get("span", 1)
            if out:
                item["cells"] = out
            rows.append(item)
        doc = {
            "format": 1,
            "code": str(self.code),
            "title": self.title,
            "font": {"name": "宋体", "size": 10},
            "size": {"rows": self.max_row, "cols": self.max_col},
            "columns": {col_letter(i + 1): w for i, w in enumerate(self.widths)},
            "styles": STYLES,
            "rows": rows,
            "formats": self.formats,
            "print": {"landscape": self.landscape, "paper": 9, "fitWidth": 1, "centerHoriz": True,
                      "margins": {"left": 0.5, "right": 0.5, "top": 0.6, "bottom": 0.6, "header": 0.3, "footer": 0.3}},
        }
        if self.freeze:
            doc["freeze"] = self.freeze
        return doc


def write(path, data, encoding="utf-8"):
    full = os.path.join(OUT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data.encode(encoding) if isinstance(data, str) else data)


def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


# --------------------------------------------------------------------------------------------
# Definitions file pieces

REPORTS = []   # (code, xml text of the definition, nested?)
FORMULAS = []


def definition(code, name, fixrc, datacells, common=None, unlock=None, sync=None, inherited=None, varrows=None,
               inherited_rows=None):
    parts = ['<Report Id="%s" Name="%s" FixRC="%s">' % (code, esc(name), fixrc)]
    cells = "<DataCells>%s" % ",".join(datacells)
    for v in varrows or []:
        attrs = 'R1="%d" Rows="%d"' % (v["R1"], v["Rows"])
        if v.get("HH"):
            attrs += ' HH="%d"' % v["HH"]
        if v.get("Merged"):
            attrs += ' Merged="%s"' % v["Merged"]
        cells += '<VarRows %s>%s</VarRows>' % (attrs, v["range"])
    parts.append(cells + "</DataCells>")
    if common:
        parts.append("<Common>" + "".join("<%s>%s</%s>" % (k, esc(v), k) for k, v in common) + "</Common>")
    if unlock:
        parts.append("<UnlockCells>" + "".join("<%s>%s</%s>" % (k, v, k) for k, v in unlock) + "</UnlockCells>")
    if sync:
        parts.append("<SyncInfo>" + "".join('<%s Sync="%s">%s</%s>' % (k, s, esc(v), k) for k, s, v in sync) + "</SyncInfo>")
    if inherited is not None or inherited_rows:
        inner = inherited or ""
        for r1, columns in inherited_rows or []:
            inner += '<VarRows R1="%d">%s</VarRows>' % (r1, columns)
        parts.append("<Inherited>%s</Inherited>" % inner)
    parts.append("</Report>")
    return "".join(parts)


def period_common(addr):
    return (addr, "'税款所属期间：'+SessionBegin+'至'+SessionEnd")


# --------------------------------------------------------------------------------------------
# Filing templates of the forms

def taxml(request, cn_name, child, body):
    return ('<?xml version="1.0" encoding="GBK"?>\n'
            '<taxML xmlns="%s" xmlns:xsi="%s" xsi:type="%s" name="%s" version="SW5001-2006" cnName="%s">\n'
            '\t<%s>\n%s\t</%s>\n</taxML>\n' % (NAMESPACE, XSI, request, request, cn_name, child, body, child))


def plain_taxml(cn_name, child, body):
    return ('<?xml version="1.0" encoding="GBK"?>\n'
            '<taxML xmlns="%s" xmlns:xsi="%s" cnName="%s">\n'
            '\t<%s>\n%s\t</%s>\n</taxML>\n' % (NAMESPACE, XSI, cn_name, child, body, child))


def leaf(name, value, kind=None, indent=2):
    attr = ' Type="%s"' % kind if kind else ""
    return "\t" * indent + "<%s%s>%s</%s>\n" % (name, attr, value, name)


def head_block(indent=2, taxpayer="nsr"):
    return ("\t" * indent + "<sbbxx>\n" +
            leaf(taxpayer + "sbh", "NSRSBH", "Text", indent + 1) + leaf(taxpayer + "mc", "NSRMC", "Text", indent + 1) +
            leaf("sssqQ", "SessionBegin", None, indent + 1) + leaf("sssqZ", "SessionEnd", None, indent + 1) +
            leaf("tbrq", "LastModified", None, indent + 1) + "\t" * indent + "</sbbxx>\n")


# --------------------------------------------------------------------------------------------
# The A form of the 2008 edition (1100): line n in row n + 6, this period in F, year to date in G.

DECLARATION = "谨声明：此纳税申报表是根据《中华人民共和国企业所得税法》、《中华人民共和国企业所得税法实施条例》和国家有关税收规定填报的，是真实的、可靠的、完整的。"


def signature_block(s, row, last_col, date_cell=None, date_common=None):
    """The declaration and the signature lines below a form; answers the row after it."""
    end = col_letter(last_col)
    s.put("A%d" % row, DECLARATION, "note", span=last_col)
    s.height(row, 30)
    s.put("A%d" % (row + 1), "法定代表人（签字）：", "plain", span=3)
    s.put("%s%d" % (col_letter(last_col - 1), row + 1), "年　月　日", "right", span=2)
    s.put("A%d" % (row + 2), "纳税人公章：", "plain", span=3)
    s.put("D%d" % (row + 2), "代理申报中介机构公章：", "plain", span=2)
    s.put("%s%d" % (col_letter(last_col - 1), row + 2), "主管税务机关受理专用章：", "plain", span=2)
    s.put("A%d" % (row + 3), "会计主管：", "plain", span=3)
    s.put("D%d" % (row + 3), "经办人：", "plain", span=2)
    s.put("%s%d" % (col_letter(last_col - 1), row + 3), "受理人：", "plain", span=2)
    s.put("A%d" % (row + 4), "填表日期：", "plain", span=2)
    if date_cell:
        s.put(date_cell, None, "longDate")
    s.put("D%d" % (row + 4), "代理申报日期：　年　月　日", "plain", span=2)
    s.put("%s%d" % (col_letter(last_col - 1), row + 4), "受理日期：　年　月　日", "plain", span=2)
    return row + 5


def form_header(s, title, overlay_title=False, period_row_overlay=False):
    s.put("A1", None if overlay_title else title, "title", span=7)
    s.height(1, 36)
    if period_row_overlay:
        s.put("C2", None, "right")
        s.put("D2", None, "plain", span=2)
    else:
        s.put("A2", None, "sub", span=7)
    s.put("A3", "纳税人识别号：", "plain", span=2)
    s.put("C3", None, "text", span=3)
    s.put("A4", "纳税人名称：", "plain", span=2)
    s.put("C4", None, "text", span=3)
    s.put("F4", "金额单位：人民币元（列至角分）", "right", span=2)


A2008_LINES = [
    # line, caption, role of F, role of G ("entry" cells are unlocked by the method; "value" fixed)
    (1, "一、据实预缴", None, None, "section"),
    (2, "营业收入", "m", "m", "yysr"),
    (3, "营业成本", "m", "m", "yycb"),
    (4, "利润总额", "m", "m", "lrze"),
    (5, "税率(25%)", "r", "r", "sl"),
    (6, "应纳所得税额（4行×5行）", "m", "m", "ynsdse"),
    (7, "减免所得税额", "m", "m", "jmsdse"),
    (8, "实际已缴所得税额", None, "m", "sjyjsdse"),
    (9, "应补（退）的所得税额（6行－7行－8行）", None, "m", "ybtsdse"),
    (10, "二、按照上一纳税年度应纳税所得额的平均额预缴", None, None, "section"),
    (11, "上一纳税年度应纳税所得额", None, "m", "sndynssde"),
    (12, "本月（季）应纳税所得额（11行÷12或11行÷4）", "m", "m", "byynssde"),
    (13, "税率(25%)", "r", "r", "sl2"),
    (14, "本月（季）应纳所得税额（12行×13行）", "m", "m", "byynsdse"),
    (15, "三、按照税务机关确定的其他方法预缴", None, None, "section"),
    (16, "本月（季）确定预缴的所得税额", "m", "m", "qdyjsdse"),
    (17, "总分机构纳税人", None, None, "section"),
    (18, "总机构应分摊的所得税额（9行或14行或16行×25%）", "m", "m", "zjgftsdse"),
    (19, "财政集中分配的所得税额（9行或14行或16行×25%）", "m", "m", "czjzfpsdse"),
    (20, "分支机构分摊的所得税额（9行或14行或16行×50%）", "m", "m", "fzjgftsdse"),
    (21, "分配比例", "r", "r", "fpbl"),
    (22, "分配的所得税额（20行×21行）", "m", "m", "fpsdse"),
]


def line_rows(s, lines, offset, groups):
    """Writes the lines of a form: line number in A, caption in B:E (C:E below a group label)."""
    grouped = {}
    for label, first, last in groups:
        s.put("B%d" % (first + offset), label, "line", rows=last - first + 1)
        for n in range(first, last + 1):
            grouped[n] = True
    for line, caption, f, g, key in lines:
        row = line + offset
        s.put("A%d" % row, line, "line")
        if line in grouped:
            s.put("C%d" % row, caption, "section" if key == "section" else "label", span=3)
        else:
            s.put("B%d" % row, caption, "section" if key == "section" else "label", span=4)
        if len(caption) > (24 if line in grouped else 30):
            s.height(row, 26)
        for column, role in (("F", f), ("G", g)):
            style = {"m": "money", "r": "rate"}.get(role, "money")
            s.fmt("%s%d" % (column, row), style)
            if role == "r" and caption.startswith("税率"):
                s.put("%s%d" % (column, row), 0.25)


def a_form_xml(request, cn_name, child, lines, offset):
    body = head_block()
    body += "\t\t<sbxx>\n"
    for line, caption, f, g, key in lines:
        if key == "section":
            continue
        row = line + offset
        for suffix, column, role in (("Bq", "F", f), ("Lj", "G", g)):
            if role:
                body += leaf(key + suffix, "%s%d" % (column, row), "Rate" if role == "r" else None, 3)
    body += "\t\t</sbxx>\n"
    return taxml(request, cn_name, child, body)


def make_1100():
    s = Sheet(1100, "企业所得税月(季)度纳税申报表（A类）", [6, 8, 22, 22, 8, 16, 16])
    form_header(s, "中华人民共和国企业所得税月（季）度预缴纳税申报表（A类）")
    s.put("A6", "行次", "head")
    s.put("B6", "项目", "head", span=4)
    s.put("F6", "本期金额", "head")
    s.put("G6", "累计金额", "head")
    line_rows(s, A2008_LINES, 6, [("总机构", 18, 20), ("分支机构", 21, 22)])
    signature_block(s, 30, 7, date_cell="C34")
    s.put("D31", None, "plain")
    s.freeze = {"rows": 6}
    write("F1BOOK/1100.json", json.dumps(s.json(), ensure_ascii=False, indent=1))
    write("XML/1100", a_form_xml("slSbbtjQysds2008JdARequest", "企业所得税月（季）度预缴纳税申报表（A类）",
                                 "sbbQysds2008JdA", A2008_LINES, 6), "gbk")
    REPORTS.append((1100, definition(
        1100, "企业所得税月(季)度纳税申报表（A类）", "A7",
        ["C3", "C4", "F8:G22", "F24:G28", "D31"],
        common=[period_common("A2"), ("C34", "LastModified")],
        unlock=[("C0", "F8:F10,F13,G14"), ("C1", "G17"), ("C2", "F22"),
                ("E0", "F17:G22"), ("E1", "F8:G15,F22:G22"), ("E2", "F8:G20")],
        sync=[("C3", "", "NSRSBH"), ("C4", "", "NSRMC"), ("D31", "init", "FDDBR")],
        inherited="G17"), False))
    FORMULAS.extend([
        "1100!G8=1100!F8+1100!G8[SQ]",
        "1100!G9=1100!F9+1100!G9[SQ]",
        "1100!G10=1100!F10+1100!G10[SQ]",
        "1100!F12=1100!F10*0.25+GE0",
        "1100!G12=1100!G10*0.25+GE0",
        "1100!G13=1100!F13+1100!G13[SQ]",
        "1100!G15=1100!G12-1100!G13-1100!G14",
        "1100!F18=1100!G17/4",
        "1100!G18=1100!F18+1100!G18[SQ]",
        "1100!F20=1100!F18*0.25",
        "1100!G20=1100!G18*0.25",
        "1100!G22=1100!F22+1100!G22[SQ]",
        "1100!G24=1100!F24+1100!G24[SQ]",
        "1100!G25=1100!F25+1100!G25[SQ]",
        "1100!G26=1100!F26+1100!G26[SQ]",
        "1100!G28=1100!F28+1100!G28[SQ]",
    ])


# --------------------------------------------------------------------------------------------
# The A form of the 2011 edition (1110): line n in row n + 5.

A2011_LINES = [
    (1, "一、按照实际利润额预缴", None, None, "section"),
    (2, "营业收入", "m", "m", "yysr"),
    (3, "营业成本", "m", "m", "yycb"),
    (4, "利润总额", "m", "m", "lrze"),
    (5, "加：特定业务计算的应纳税所得额", "m", "m", "tdywjsdynssde"),
    (6, "减：不征税收入", "m", "m", "bzssr"),
    (7, "免税收入", "m", "m", "mssr"),
    (8, "弥补以前年度亏损", "m", "m", "mbyqndks"),
    (9, "实际利润额（4行+5行-6行-7行-8行）", "m", "m", "sjlre"),
    (10, "税率(25%)", "r", "r", "sl"),
    (11, "应纳所得税额", "m", "m", "ynsdse"),
    (12, "减：减免所得税额", "m", "m", "jmsdse"),
    (13, "减：实际已预缴所得税额", None, "m", "sjyyjsdse"),
    (14, "减：特定业务预缴（征）所得税额", "m", "m", "tdywyjsdse"),
    (15, "应补（退）所得税额（11行-12行-13行-14行）", None, "m", "ybtsdse"),
    (16, "减：以前年度多缴在本期抵缴所得税额", "m", "m", "yqnddjsdse"),
    (17, "本月（季）实际应补（退）所得税额", None, "m", "sjybtsdse"),
    (18, "二、按照上一纳税年度应纳税所得额平均额预缴", None, None, "section"),
    (19, "上一纳税年度应纳税所得额", None, "m", "sndynssde"),
    (20, "本月（季）应纳税所得额（19行×1/4或1/12）", "m", "m", "byynssde"),
    (21, "税率(25%)", "r", "r", "sl2"),
    (22, "本月（季）应纳所得税额（20行×21行）", "m", "m", "byynsdse"),
    (23, "三、按照税务机关确定的其他方法预缴", None, None, "section"),
    (24, "本月（季）确定预缴所得税额", "m", "m", "qdyjsdse"),
    (25, "总分机构纳税人", None, None, "section"),
    (26, "总机构应分摊所得税额(15行或22行或24行×总机构应分摊预缴比例)", "m", "m", "zjgftsdse"),
    (27, "财政集中分配所得税额", "m", "m", "czjzfpsdse"),
    (28, "分支机构应分摊所得税额(15行或22行或24行×分支机构应分摊比例)", "m", "m", "fzjgftsdse"),
    (29, "其中：总机构独立生产经营部门应分摊所得税额", "m", "m", "zjgdlscjybmftsdse"),
    (30, "总机构已撤销分支机构应分摊所得税额", "m", "m", "zjgycxfzjgftsdse"),
    (31, "分配比例", "r", "r", "fpbl"),
    (32, "分配所得税额", "m", "m", "fpsdse"),
]


def make_1110():
    s = Sheet(1110, "企业所得税月(季)度纳税申报表（A类）", [6, 8, 22, 22, 8, 16, 16])
    form_header(s, None, overlay_title=True, period_row_overlay=True)
    s.put("A5", "行次", "head")
    s.put("B5", "项目", "head", span=4)
    s.put("F5", "本期金额", "head")
    s.put("G5", "累计金额", "head")
    line_rows(s, A2011_LINES, 5, [("总机构", 26, 30), ("分支机构", 31, 32)])
    # The template's own formulas; the plug-in adds line 11, line 20 and the year-to-date column.
    s.formula("F14", "F9+F10-F11-F12-F13")
    s.formula("G16", "IF(G14*G15>=0,G14*G15,0)")
    s.formula("G20", "G16-G17-G18-G19")
    s.formula("G22", "IF(G20-G21>0,G20-G21,0)")
    s.formula("F27", "F25*F26")
    signature_block(s, 39, 7, date_cell="C44")
    s.put("D40", None, "plain")
    s.freeze = {"rows": 5}
    write("F1BOOK/1110.json", json.dumps(s.json(), ensure_ascii=False, indent=1))
    write("TEXT/F1110", "1,1=中华人民共和国\\R企业所得税月(季)度预缴纳税申报表(A类)\r\n2,3=税款所属期间：\r\n", "gbk")
    write("XML/1110", a_form_xml("slSbbtjQysds2011JdARequest", "企业所得税月（季）度预缴纳税申报表（A类）",
                                 "sbbQysds2011JdA", A2011_LINES, 5), "gbk")
    REPORTS.append((1110, definition(
        1110, "企业所得税月(季)度纳税申报表（A类）", "A6",
        ["C3", "C4", "F7:G37", "D40", "C44"],
        common=[("D2", "SessionBegin+'至'+SessionEnd")],
        unlock=[("C0", "F7:F13,F17,G18,F19,F21"), ("C1", "G24"), ("C2", "F29"),
                ("E0", "G24,F29"), ("E1", "F7:F13,F17,G18,F19,F21,F29"), ("E2", "F7:F13,F17,G18,F19,F21,G24")],
        sync=[("C3", "", "NSRSBH"), ("C4", "", "NSRMC"), ("D40", "init", "FDDBR")],
        inherited="G24"), False))


# --------------------------------------------------------------------------------------------
# The B forms: one year-to-date column G, line numbers in F.

def b_form(code, title_cell_text, overlay, lines, first_row, groups, sections, signature_row, date_cell, widths=None):
    s = Sheet(code, "企业所得税月(季)度纳税申报表（B类）", widths or [10, 10, 22, 22, 8, 6, 18])
    form_header(s, title_cell_text, overlay_title=overlay, period_row_overlay=overlay)
    s.put("A5", "项目", "head", span=5)
    s.put("F5", "行次", "head")
    s.put("G5", "累计金额", "head")
    for row, text in sections:
        s.put("A%d" % row, text, "section", span=5)
        s.fmt("F%d:G%d" % (row, row), "grid")
    in_group = {}
    for label, first, last in groups:
        s.put("A%d" % first, label, "line", span=2, rows=last - first + 1)
        for r in range(first, last + 1):
            in_group[r] = True
    for row, line, caption, role, key in lines:
        if row in in_group:
            s.put("C%d" % row, caption, "label", span=3)
        else:
            s.put("A%d" % row, caption, "label", span=5)
        s.put("F%d" % row, line, "line")
        s.fmt("G%d" % row, "rate" if role == "r" else "money")
    signature_block(s, signature_row, 7, date_cell=date_cell)
    s.freeze = {"rows": 5}
    return s


def b_form_xml(request, cn_name, child, lines):
    body = head_block() + "\t\t<sbxx>\n"
    for row, line, caption, role, key in lines:
        body += leaf(key, "G%d" % row, "Rate" if role == "r" else None, 3)
    body += "\t\t</sbxx>\n"
    return taxml(request, cn_name, child, body)


B2008_LINES = [
    (8, 1, "收入总额", "m", "srze"),
    (9, 2, "税务机关核定的应税所得率（%）", "r", "yssdl"),
    (10, 3, "应纳税所得额（1行×2行）", "m", "ynssde"),
    (12, 4, "成本费用总额", "m", "cbfyze"),
    (13, 5, "税务机关核定的应税所得率（%）", "r", "yssdl2"),
    (14, 6, "应纳税所得额[4行÷（1－5行）×5行]", "m", "ynssde2"),
    (16, 7, "经费支出总额", "m", "jfzcze"),
    (17, 8, "税务机关核定的应税所得率（%）", "r", "yssdl3"),
    (18, 9, "应纳税所得额[7行÷（1－8行）×8行]", "m", "ynssde3"),
    (19, 10, "税率（25%）", "r", "sl"),
    (20, 11, "应纳所得税额（3行或6行或9行×10行）", "m", "ynsdse"),
    (21, 12, "已预缴所得税额", "m", "yyjsdse"),
    (22, 13, "应补（退）所得税额（11行－12行）", "m", "ybtsdse"),
]


def make_2100():
    s = b_form(2100, "中华人民共和国企业所得税月（季）度预缴纳税申报表（B类）", False, B2008_LINES, 8, [],
               [(6, "一、以下由按应税所得率计算应纳所得税额的企业填报"), (7, "按收入总额核定应纳税所得额"),
                (11, "按成本费用核定应纳税所得额"), (15, "按经费支出换算应纳税所得额")], 24, "C28")
    s.formula("G10", "G8*G9")
    s.formula("G14", "IF(G13<1,G12/(1-G13)*G13,0)")
    s.formula("G18", "IF(G17<1,G16/(1-G17)*G17,0)")
    s.put("G19", 0.25)
    s.formula("G20", "(G10+G14+G18)*G19")
    s.formula("G22", "G20-G21")
    s.put("D25", None, "plain")
    write("F1BOOK/2100.json", json.dumps(s.json(), ensure_ascii=False, indent=1))
    write("XML/2100", b_form_xml("slSbbtjQysds2008JdBRequest", "企业所得税月（季）度预缴纳税申报表（B类）",
                                 "sbbQysds2008JdB", B2008_LINES), "gbk")
    REPORTS.append((2100, definition(
        2100, "企业所得税月(季)度纳税申报表（B类）", "A6", ["C3", "C4", "G8:G22", "D25"],
        common=[period_common("A2"), ("C28", "LastModified")],
        unlock=[("C0", "G8:G9,G21"), ("C1", "G12:G13,G21"), ("C2", "G16:G17,G21"),
                ("E0", "G12:G13,G16:G17"), ("E1", "G8:G9,G16:G17"), ("E2", "G8:G9,G12:G13")],
        sync=[("C3", "", "NSRSBH"), ("C4", "", "NSRMC"), ("D25", "init", "FDDBR")],
        inherited="G9,G13,G17"), False))


B2011_LINES = [
    (7, 1, "收入总额", "m", "srze"),
    (8, 2, "减：不征税收入", "m", "bzssr"),
    (9, 3, "免税收入", "m", "mssr"),
    (10, 4, "应税收入额（1行－2行－3行）", "m", "yssre"),
    (11, 5, "税务机关核定的应税所得率（%）", "r", "yssdl"),
    (12, 6, "应纳税所得额（4行×5行）", "m", "ynssde"),
    (13, 7, "成本费用总额", "m", "cbfyze"),
    (14, 8, "税务机关核定的应税所得率（%）", "r", "yssdl2"),
    (15, 9, "应纳税所得额[7行÷(1－8行)×8行]", "m", "ynssde2"),
    (16, 10, "税率（25%）", "r", "sl"),
    (17, 11, "应纳所得税额（6行×10行或9行×10行）", "m", "ynsdse"),
    (18, 12, "减：已预缴所得税额", "m", "yyjsdse"),
    (19, 13, "应补（退）所得税额（11行－12行）", "m", "ybtsdse"),
    (21, 14, "本期税务机关核定的应纳所得税额", "m", "hdynsdse"),
]


def make_2110():
    s = b_form(2110, None, True, B2011_LINES, 7,
               [("按收入总额核定应纳税所得额", 7, 12), ("按成本费用核定应纳税所得额", 13, 15),
                ("应纳所得税额的计算", 16, 17), ("应补（退）所得税额的计算", 18, 19)],
               [(6, "一、以下由按应税所得率计算应纳所得税额的企业填报"),
                (20, "二、以下由税务机关核定应纳所得税额的企业填报")], 23, "C27")
    s.formula("G10", "G7-G8-G9")
    s.formula("G12", "G10*G11")
    s.formula("G15", "IF(G14<1,G13/(1-G14)*G14,0)")
    s.put("G16", 0.25)
    s.formula("G17", "(G12+G15)*G16")
    s.formula("G19", "G17-G18")
    s.put("D24", None, "plain")
    write("F1BOOK/2110.json", json.dumps(s.json(), ensure_ascii=False, indent=1))
    write("TEXT/F2110", "1,1=中华人民共和国\\R企业所得税月(季)度预缴纳税申报表(B类)\r\n2,3=税款所属期间：\r\n", "gbk")
    write("XML/2110", b_form_xml("slSbbtjQysds2011JdBRequest", "企业所得税月（季）度预缴纳税申报表（B类）",
                                 "sbbQysds2011JdB", B2011_LINES), "gbk")
    REPORTS.append((2110, definition(
        2110, "企业所得税月(季)度纳税申报表（B类）", "A6", ["C3", "C4", "G7:G21", "D24", "C27"],
        common=[("D2", "SessionBegin+'至'+SessionEnd")],
        unlock=[("C0", "G7:G9,G11,G18"), ("C1", "G13:G14,G18"), ("C2", "G21"),
                ("E0", "G13:G14,G21"), ("E1", "G7:G9,G11,G21"), ("E2", "G7:G9,G11,G13:G14,G18")],
        sync=[("C3", "", "NSRSBH"), ("C4", "", "NSRMC"), ("D24", "init", "FDDBR")],
        inherited="G11,G14"), False))


# --------------------------------------------------------------------------------------------
# The branch allocation tables: the tax to allocate in row 6, one branch a row from row 9, the
# total in the fourth row from the bottom.

def allocation(code, title, overlay):
    s = Sheet(code, title, [6, 22, 30, 15, 15, 15, 15, 13, 15])
    s.landscape = True
    s.put("A1", None if overlay else title, "title", span=9)
    s.height(1, 30)
    s.put("A2", None, "sub", span=9)
    s.put("A3", "总机构名称：", "plain", span=2)
    s.put("C3", None, "text", span=7)
    s.put("A5", "总机构纳税人识别号", "head", span=2)
    s.put("C5", "应纳所得税额", "head")
    s.put("D5", "总机构分摊所得税额", "head", span=2)
    s.put("F5", "总机构财政集中分配所得税额", "head", span=2)
    s.put("H5", "分支机构分摊所得税额", "head", span=2)
    s.height(5, 28)
    s.put("A6", None, "text", span=2)
    s.put("C6", None, "entry")
    s.put("D6", None, "entry", span=2)
    s.put("F6", None, "entry", span=2)
    s.put("H6", None, "entry", span=2)
    s.put("A7", "序号", "head", rows=2)
    s.put("B7", "分支机构纳税人识别号", "head", rows=2)
    s.put("C7", "分支机构名称", "head", rows=2)
    s.put("D7", "三项因素", "head", span=4)
    s.put("H7", "分配比例", "head", rows=2)
    s.put("I7", "分配税额", "head", rows=2)
    for col, text in zip("DEFG", ["营业收入额", "工资额", "资产总额", "合计"]):
        s.put("%s8" % col, text, "head")
    s.fmt("A9:A18", "line")
    s.fmt("B9:C18", "textEntry")
    s.fmt("D9:F18", "entry")
    s.fmt("G9:G18", "money")
    s.fmt("H9:H18", "ratio")
    s.fmt("I9:I18", "money")
    s.put("A19", "合计", "line", span=3)
    for col in "DEFGHI":
        s.formula("%s19" % col, "SUM(%s9:%s18)" % (col, col))
    s.fmt("D19:G19", "money")
    s.fmt("H19", "ratio")
    s.fmt("I19", "money")
    s.put("A21", "纳税人公章：", "plain", span=3)
    s.put("D21", "经办人：", "plain", span=3)
    s.put("G21", "主管税务机关受理专用章：", "plain", span=3)
    s.put("A22", "填表日期：", "plain")
    s.put("B22", None, "longDate")
    s.put("A23", None, "plain")
    s.freeze = {"rows": 8}
    write("F1BOOK/%d.json" % code, json.dumps(s.json(), ensure_ascii=False, indent=1))
    return s


def allocation_xml(code, request, child):
    rows = "".join(leaf(name, "%s9" % col, "Text", 4) for name, col in
                   [("fzjgNsrsbh", "B"), ("fzjgMc", "C"), ("sxysSrze", "D"), ("sxysGzze", "E"), ("sxysZcze", "F"),
                    ("sxysHj", "G"), ("fpbl", "H"), ("fpse", "I")])
    body = head_block()
    body += ("\t\t<fpxx>\n" + leaf("ynsdse", "C6", None, 3) + leaf("zjgftsdse", "D6", None, 3) +
             leaf("czjzfpsdse", "F6", None, 3) + leaf("fzjgftsdse", "H6", None, 3) + "\t\t</fpxx>\n")
    body += "\t\t<fzjgxxGrid>\n"
    if code == 1211:
        body += "\t\t\t<zjgxx>\n\t\t\t\t<zjgNsrsbh></zjgNsrsbh>\n\t\t\t\t<zjgMc></zjgMc>\n\t\t\t</zjgxx>\n"
    body += '\t\t\t<fzjgxx VarRows.R1="9">\n' + rows + "\t\t\t</fzjgxx>\n\t\t</fzjgxxGrid>\n"
    cn_name = "企业所得税汇总纳税分支机构分配表"
    return taxml(request, cn_name, child, body) if request else plain_taxml(cn_name, child, body)


def allocation_definition(code, name):
    return definition(code, name, "A9", ["A6", "C3", "C6", "D6", "F6", "H6"],
                      common=[period_common("A2")],
                      sync=[("A6", "", "NSRSBH"), ("C3", "", "NSRMC")],
                      varrows=[{"R1": 9, "Rows": 10, "HH": 1, "range": "B9:I9"}],
                      inherited_rows=[(9, "BC")])


def make_allocations():
    allocation(1201, "中华人民共和国企业所得税汇总纳税分支机构分配表", False)
    write("XML/1201", allocation_xml(1201, None, "sbbQysds2008HznsFzjgFpb"), "gbk")
    allocation(1211, "中华人民共和国企业所得税汇总纳税分支机构所得税分配表", True)
    write("TEXT/F1211", "1,1=中华人民共和国企业所得税汇总纳税分支机构所得税分配表\r\n", "gbk")
    write("XML/1211", allocation_xml(1211, "slSbbtjQysds2011HznsFzjgFpbRequest", "sbbQysds2011HznsFzjgFpb"), "gbk")
    REPORTS.append((1201, allocation_definition(1201, "2008版企业所得税汇总纳税分支机构分配表"), True))
    REPORTS.append((1211, allocation_definition(1211, "2011版企业所得税汇总纳税分支机构分配表"), True))


# --------------------------------------------------------------------------------------------
# The withholding report (3100): one payment a row from row 8, the total below them and seven
# lines of signatures under the total.

WITHHOLDING_COLUMNS = [
    # column, head, style of the detail cells
    ("A", "纳税人识别号", "textEntry"), ("B", "纳税人名称", "textEntry"), ("C", "国家（地区）", "textEntry"),
    ("D", "所得项目", "textEntry"), ("E", "合同编号", "textEntry"), ("F", "合同名称", "textEntry"),
    ("G", "签订日期", "date"), ("H", "人民币金额", "entry"), ("I", "外币币种", "textEntry"),
    ("J", "外币金额", "entry"), ("K", "汇率", "fx"), ("L", "外币折合人民币", "money"),
    ("M", "收入额合计", "money"), ("N", "扣除额", "entry"), ("O", "应纳税所得额", "money"),
    ("P", "税率", "rateEntry"), ("Q", "扣缴所得税额", "money"),
]


def make_3100():
    # The rate column (K) shows a rate of five decimals and four digits whole ("1234.50000").
    s = Sheet(3100, "扣缴企业所得税报告表", [18, 24, 14, 12, 12, 16, 11, 14, 14, 14, 14, 14, 14, 12, 14, 8, 14])
    s.landscape = True
    s.put("A1", "中华人民共和国扣缴企业所得税报告表", "title", span=17)
    s.height(1, 30)
    s.put("A2", None, "sub", span=17)
    s.put("A3", "扣缴义务人识别号：", "plain")
    s.put("B3", None, "text", span=3)
    s.put("O3", "金额单位：人民币元（列至角分）", "right", span=3)
    s.put("A4", "扣缴义务人名称：", "plain")
    s.put("B4", None, "text", span=5)
    for col, head, style in WITHHOLDING_COLUMNS:
        if col in "EFG" or col in "HIJKLM":
            s.put("%s7" % col, head, "head")
        else:
            s.put("%s6" % col, head, "head", rows=2)
        s.fmt("%s8:%s17" % (col, col), style)
    s.put("E6", "合同", "head", span=3)
    s.put("H6", "所得收入额", "head", span=6)
    s.put("A18", "合计", "line", span=7)
    for col in "HJLMNOQ":
        s.formula("%s18" % col, "SUM(%s8:%s17)" % (col, col))
        s.fmt("%s18" % col, "money")
    s.fmt("I18", "grid")
    s.fmt("K18", "grid")
    s.fmt("P18", "grid")
    s.put("A20", "谨声明：此扣缴报告表是根据《中华人民共和国企业所得税法》、《中华人民共和国企业所得税法实施条例》和国家有关税收规定填报的，是真实的、可靠的、完整的。",
          "note", span=17)
    s.height(20, 30)
    s.put("A21", "法定代表人（负责人）签字：", "plain", span=3)
    s.put("A22", "扣缴义务人公章：", "plain", span=3)
    s.put("F22", "代理申报中介机构公章：", "plain", span=4)
    s.put("L22", "主管税务机关受理专用章：", "plain", span=4)
    s.put("A23", "经办人：", "plain", span=3)
    s.put("F23", "经办人执业证件号码：", "plain", span=4)
    s.put("L23", "受理人：", "plain", span=4)
    s.put("A24", "填表日期：　年　月　日", "plain", span=3)
    s.put("F24", "代理申报日期：　年　月　日", "plain", span=4)
    s.put("L24", "受理日期：　年　月　日", "plain", span=4)
    s.put("A25", None, "plain")
    s.freeze = {"rows": 7}
    write("F1BOOK/3100.json", json.dumps(s.json(), ensure_ascii=False, indent=1))
    rows = "".join(leaf(name, "%s8" % col, "Text", 4) for name, col in
                   [("nsrmc", "B"), ("nsrsbh", "A"), ("gjDm", "C"), ("sdxm", "D"), ("hth", "E"), ("htmc", "F"),
                    ("qdsdrq", "G"), ("sreRmbje", "H"), ("sreWbbzDm", "I"), ("sreWbmc", "I"), ("sreWbje", "J"),
                    ("sreWbhl", "K"), ("sreWbzhrmb", "L"), ("sreRmbjeHj", "M"), ("kce", "N"), ("ynssde", "O"),
                    ("sl", "P"), ("kjsdse", "Q")])
    body = head_block(taxpayer="kjywr") + "\t\t<kjqysdsMxxxGrid>\n"
    body += '\t\t\t<kjqysdsMxxx VarRows.R1="8">\n' + rows + "\t\t\t</kjqysdsMxxx>\n\t\t</kjqysdsMxxxGrid>\n"
    write("XML/3100", taxml("slSbbtjQysds2008KjbgbRequest", "扣缴企业所得税报告表", "sbbQysds2008Kjbgb", body), "gbk")
    REPORTS.append((3100, definition(
        3100, "扣缴企业所得税报告表", "A8", ["B3", "B4"],
        common=[period_common("A2")],
        sync=[("B3", "", "NSRSBH"), ("B4", "", "NSRMC")],
        varrows=[{"R1": 8, "Rows": 10, "range": "A8:Q8"}],
        inherited_rows=[(8, "ABC")]), False))


# --------------------------------------------------------------------------------------------
# The financial statements: line items from the statement files, laid out so that the cells of
# their filing templates lie where those name them.

def read_items(name):
    return statement_items.read_items(STATEMENTS, name)


def statement_sheet(code, title, form_no, heads, widths):
    s = Sheet(code, title, widths)
    last = len(widths)
    s.put("A1", title, "title", span=last)
    s.height(1, 26)
    s.put("%s2" % col_letter(last), form_no, "right")
    s.put("A3", "编制单位：", "plain")
    s.put("B3", None, "text", span=2 if last > 4 else 1)
    s.put("%s3" % col_letter(last), "单位：元", "right")
    for i, head in enumerate(heads):
        s.put("%s5" % col_letter(i + 1), head, "head")
    s.freeze = {"rows": 5}
    return s


def place_side(s, items, rows, caption_col, number_col, value_cols, numbered=True):
    """Puts the items at the rows given by line number; headings go in the row above their first item."""
    used = set()
    pending = []
    for number, caption in items:
        if number == "-":
            pending.append(caption)
            continue
        row = rows[number]
        for i, heading in enumerate(reversed(pending)):
            s.put("%s%d" % (caption_col, row - 1 - i), heading, "section")
            used.add(row - 1 - i)
        pending = []
        s.put("%s%d" % (caption_col, row), caption, "label")
        if numbered:
            s.put("%s%d" % (number_col, row), int(number), "line")
        for col in value_cols:
            s.fmt("%s%d" % (col, row), "entry")
        used.add(row)
    return used


def fill_grid(s, first, last, cols):
    for col in cols:
        s.fmt("%s%d:%s%d" % (col, first, col, last), "grid")


BS2001_LEFT = {1: 7, 2: 8, 3: 9, 4: 10, 5: 11, 6: 12, 7: 13, 8: 14, 9: 15, 10: 16, 11: 17, 21: 18, 24: 19, 31: 20,
               32: 22, 34: 23, 38: 24, 39: 26, 40: 27, 41: 28, 42: 29, 43: 30, 44: 31, 45: 32, 46: 33, 50: 34, 51: 36,
               52: 37, 53: 38, 60: 39, 61: 42, 67: 43}
BS2001_RIGHT = {68: 7, 69: 8, 70: 9, 71: 10, 72: 11, 73: 12, 74: 13, 75: 14, 80: 15, 81: 16, 82: 17, 83: 18, 86: 19,
                90: 20, 100: 22, 101: 24, 102: 25, 103: 26, 106: 27, 108: 28, 110: 29, 111: 31, 114: 32, 115: 35,
                116: 36, 117: 37, 118: 38, 119: 39, 120: 40, 121: 41, 122: 42, 135: 43}
IS2001 = {1: 6, 4: 7, 5: 8, 10: 9, 11: 10, 14: 11, 15: 12, 16: 13, 18: 14, 19: 15, 22: 16, 23: 17, 25: 18, 27: 19,
          28: 20, 30: 21}
CF2001 = {1: 7, 3: 8, 8: 9, 9: 10, 10: 11, 12: 12, 13: 13, 18: 14, 20: 15, 21: 16, 22: 18, 23: 19, 25: 20, 28: 21,
          29: 22, 30: 23, 31: 24, 35: 25, 36: 26, 37: 27, 38: 29, 40: 30, 43: 31, 44: 32, 45: 33, 46: 34, 52: 35,
          53: 36, 54: 37, 55: 38, 56: 39}
IS2001_SUPPLEMENT = ["出售、处置部门或被投资单位所得收益", "自然灾害发生的损失", "会计政策变更增加（或减少）利润总额",
                     "会计估计变更增加（或减少）利润总额", "债务重组损失", "其他"]


def schema_xml(name, cn_name, version, head_extra, body):
    head = "".join(leaf(n, "", None, 2) for n in ["NSRSBH", "SSSQ_Q", "SSSQ_Z", "TBRQ", "BZDW"] + head_extra)
    return ('<?xml version="1.0" encoding="GBK"?>\n<SCHEMA NAME="%s" CNNAME="%s" VERSION="%s" CRC="">\n'
            '\t<HEAD_AFFIX></HEAD_AFFIX>\n\t<HEAD>\n%s\t</HEAD>\n\t<BODY>\n%s\t</BODY>\n\t<BODY_AFFIX></BODY_AFFIX>\n'
            '</SCHEMA>\n' % (name, cn_name, version, head, body))


def schema_items(element, items):
    body = '\t\t<%s COUNT="%d">\n' % (element, len(items))
    for fields in items:
        body += "\t\t\t<ITEM>\n" + "".join(leaf(k, v, None, 4) for k, v in fields) + "\t\t\t</ITEM>\n"
    return body + "\t\t</%s>\n" % element


def statement_definition(code, name, cells):
    return definition(code, name, "A6", cells, sync=[("B3", "", "NSRMC")])


def make_5001():
    left, right = read_items("2001_balance_sheet.txt")
    s = statement_sheet(5001, "资产负债表", "会企01表", ["资产", "行次", "年初数", "期末数",
                                                    "负债和所有者权益（或股东权益）", "行次", "年初数", "期末数"],
                        [30, 6, 15, 15, 34, 6, 15, 15])
    place_side(s, left, {str(k): v for k, v in BS2001_LEFT.items()}, "A", "B", "CD")
    place_side(s, right, {str(k): v for k, v in BS2001_RIGHT.items()}, "E", "F", "GH")
    fill_grid(s, 6, 43, "ABCDEFGH")
    write("F1BOOK/5001.json", json.dumps(s.json(), ensure_ascii=False, indent=1))
    body = schema_items("SB_ZCFZB_ZC", [[("FBLC", str(n)), ("NCS", "C%d" % r), ("QMS", "D%d" % r)] for n, r in BS2001_LEFT.items()])
    body += schema_items("SB_ZCFZB_FZHSYZQY", [[("FBLC", str(n)), ("NCS", "G%d" % r), ("QMS", "H%d" % r)] for n, r in BS2001_RIGHT.items()])
    write("XML/5001", schema_xml("ZCFZB", "资产负债表", "2.0", [], body), "gbk")
    cells = ["B3"] + ["C%d:D%d" % (r, r) for r in BS2001_LEFT.values()] + ["G%d:H%d" % (r, r) for r in BS2001_RIGHT.values()]
    REPORTS.append((5001, statement_definition(5001, "资产负债表", cells), True))


def make_5002():
    items = read_items("2001_income.txt")[0]
    s = statement_sheet(5002, "利润表", "会企02表", ["项目", "行次", "本月数", "本年累计数"], [44, 6, 16, 16])
    main = [(n, c) for n, c in items if n not in ("", "-")]
    place_side(s, main, {str(k): v for k, v in IS2001.items()}, "A", "B", "CD")
    s.put("A23", "补充资料：", "head")
    s.put("B23", None, "head")
    s.put("C23", "本年累计数", "head")
    s.put("D23", "上年实际数", "head")
    for i, caption in enumerate(IS2001_SUPPLEMENT):
        s.put("A%d" % (24 + i), "%d．%s" % (i + 1, caption), "label")
        s.fmt("C%d:D%d" % (24 + i, 24 + i), "entry")
    fill_grid(s, 6, 21, "ABCD")
    fill_grid(s, 24, 29, "ABCD")
    write("F1BOOK/5002.json", json.dumps(s.json(), ensure_ascii=False, indent=1))
    body = schema_items("SB_LRB", [[("FBLC", str(n)), ("BYS", "C%d" % r), ("BNLJS", "D%d" % r)] for n, r in IS2001.items()])
    body += schema_items("SB_LRB_BCZL", [[("XM", caption), ("BNLJS", "C%d" % (24 + i)), ("SNSJS", "D%d" % (24 + i))]
                                         for i, caption in enumerate(IS2001_SUPPLEMENT)])
    write("XML/5002", schema_xml("LRB", "利润表", "2.0", [], body), "gbk")
    cells = ["B3"] + ["C%d:D%d" % (r, r) for r in IS2001.values()] + ["C24:D29"]
    REPORTS.append((5002, statement_definition(5002, "利润表", cells), True))


def make_5003():
    items = read_items("2001_cashflow.txt")[0]
    s = statement_sheet(5003, "现金流量表", "会企03表", ["项目", "行次", "金额"], [52, 6, 18])
    split = next(i for i, (n, c) in enumerate(items) if n == "-" and c == "补充资料")
    place_side(s, items[:split], {str(k): v for k, v in CF2001.items()}, "A", "B", "C")
    fill_grid(s, 6, 39, "ABC")
    # The supplement follows the main table; it is kept with the statement but not filed.
    row = 41
    supplement = {}
    for number, caption in items[split:]:
        if number == "-":
            s.put("A%d" % row, caption, "section")
        else:
            s.put("A%d" % row, caption, "label")
            s.put("B%d" % row, int(number), "line")
            s.fmt("C%d" % row, "entry")
            supplement[number] = row
        row += 1
    fill_grid(s, 41, row - 1, "ABC")
    write("F1BOOK/5003.json", json.dumps(s.json(), ensure_ascii=False, indent=1))
    body = schema_items("SB_XJLLB", [[("FBLC", str(n)), ("JE", "C%d" % r)] for n, r in CF2001.items()])
    write("XML/5003", schema_xml("XJLLB", "现金流量表", "1.0", ["ND"], body), "gbk")
    cells = ["B3"] + ["C%d" % r for r in CF2001.values()] + ["C%d" % r for r in supplement.values()]
    REPORTS.append((5003, statement_definition(5003, "现金流量表", cells), True))


# The 2006 statements: element names by row, the first of each group also naming the heading.
BS2006_ASSETS = [("ldzc", 0), ("hbzj", 7), ("jyxjrzc", 8), ("yspj", 9), ("yszk", 10), ("yufkx", 11), ("yslx", 12),
                 ("ysgl", 13), ("qtYsk", 14), ("ch", 15), ("ynndqFldzc", 16), ("qtLdzc", 17), ("ldzcHj", 18),
                 ("fldzc", 19), ("kgcsJrzc", 20), ("cyzdqtz", 21), ("cqysk", 22), ("cqgqtz", 23), ("tzxfdc", 24),
                 ("gdzc", 25), ("zjgc", 26), ("gcwz", 27), ("gdzcql", 28), ("scxswzc", 29), ("yqzc", 30), ("wxzc", 31),
                 ("kfzc", 32), ("sy", 33), ("cqdtfy", 34), ("dysdszc", 35), ("qtFldzc", 36), ("fldzcHj", 37), ("zcZj", 38)]
BS2006_LIABILITIES = [("ldfz", 0), ("dqjk", 7), ("jyxJrfz", 8), ("yfpj", 9), ("yfzk", 10), ("yuskx", 11), ("yfzgxc", 12),
                      ("yjsf", 13), ("yflx", 14), ("yfgl", 15), ("qtYfk", 16), ("ynndqFldfz", 17), ("qtLdfz", 18),
                      ("ldfzHj", 19), ("fldfz", 20), ("cqjk", 21), ("yfzq", 22), ("cqyfk", 23), ("zxyfk", 24), ("yjfz", 25),
                      ("dysdsfz", 26), ("qtFldfz", 27), ("fldfzHj", 28), ("fzHj", 29), ("syzqy", 30), ("sszb", 31),
                      ("zbgj", 32), ("jKcg", 33), ("yygj", 34), ("wfplr", 35), ("syzqyHj", 36), ("fzhSyzZj", 38)]
IS2006 = [("yysr", 6), ("jYycb", 7), ("yysjjfj", 8), ("xsfy", 9), ("glfy", 10), ("cwfy", 11), ("zcjzss", 12),
          ("jGyjzbdsy", 13), ("tzsy", 14), ("qzLyhyqytzsy", 15), ("yylr", 16), ("jYywsr", 17), ("jYywzc", 18),
          ("qzFldzcczss", 19), ("lrze", 20), ("jSdsfy", 21), ("jlr", 22), ("mgsy", 23), ("jbmgsy", 24), ("xsmgsy", 25)]
CF2006_MAIN = ["jyhdcsXjll", "xssptglwSdxj", "sdSffh", "sdQtyjyhdygXj", "jyhdxjlrXj", "gmspjslwZfxj", "zfzgjWzgzfXj",
               "zfGxsf", "zfQtyjyhdygXj", "jyhdXjlcXj", "jyhdcsxjllJe", "tzhdcsXjll", "shtzSdxj", "qdtzsySdxj",
               "czgdzcShxjJe", "czzgsSdxjJe", "sdqtytzhdygXj", "tzhdXjlrXj", "gjgdzcZfxj", "tzzfXj", "qdzgsZfxjJe",
               "zfqtytzhdygXj", "tzhdXjlcXj", "tzhdcsXjllJe", "czhdcsXjll", "xstzSdxj", "qdjkSdxj", "sdqtyczhdygXj",
               "czhdXjlrXj", "chzwZfxj", "fpglZfxj", "zfqtyczhdygXj", "czhdXjlcXj", "czhdcsXjllJe", "hlbdXjyx",
               "xjJzje", "qcxjYe", "qmxjYe"]
CF2006_SUPPLEMENT = ["jjlrtjwXjll", "jlr", "jZcjzzb", "gdzczj", "wxzctx", "cqdtfytx", "czgdzcSs", "gdzcbfSs", "gyjzbdSs",
                     "cwfy", "tzss", "dysdsZcjs", "dysdsFzzj", "chJs", "jyxysxmJs", "jyxyfxmZj", "qt", "jyhdcsXjllJe",
                     "bsjxjszZdtzczhd", "zwzwzb", "ynndqKzhgszq", "rzzrGdzc", "xjBdqk", "xjQmye", "jXjQcye", "jXjdjwQmye",
                     "jXjdjwQcye", "xjJzje"]


def taxml_statement(request, cn_name, element, head, groups):
    body = "\t\t<head>\n" + "".join(leaf(n, "", None, 3) for n in head) + "\t\t</head>\n\t\t<body>\n"
    for group, columns, items in groups:
        for col_element, col in columns:
            body += "\t\t\t<%s>\n\t\t\t\t<%s>\n" % (group, col_element) if group else "\t\t\t<%s>\n" % col_element
            ind = 5 if group else 4
            for name, row in items:
                body += leaf(name, "0" if row == 0 else "%s%d" % (col, row), None, ind)
            body += "\t\t\t\t</%s>\n\t\t\t</%s>\n" % (col_element, group) if group else "\t\t\t</%s>\n" % col_element
    body += "\t\t</body>\n\t\t<bodyAffix></bodyAffix>\n"
    return ('<?xml version="1.0" encoding="GBK"?>\n'
            '<taxML xmlns="%s" xmlns:xsi="%s" xsi:type="%s" name="%s" version="SW5001-2005" cnName="%s">\n'
            '\t<%s>\n%s\t</%s>\n'
            '\t<cwbbcjFsxx>\n\t\t<sssq>\n\t\t\t<rqQ></rqQ>\n\t\t\t<rqZ></rqZ>\n\t\t</sssq>\n'
            '\t\t<sbfsDm>34</sbfsDm>\n\t\t<tbrq></tbrq>\n\t</cwbbcjFsxx>\n</taxML>\n'
            % (NAMESPACE, XSI, request, request, cn_name, element, body, element))


def place_sequential(s, items, first_row, caption_col, value_cols, last_row=None):
    """Rows one after the other from first_row; the last item at last_row when given."""
    rows = []
    row = first_row
    for i, (number, caption) in enumerate(items):
        if last_row and i == len(items) - 1:
            row = last_row
        heading = number == "-"
        s.put("%s%d" % (caption_col, row), caption, "section" if heading else "label")
        for col in value_cols:
            s.fmt("%s%d" % (col, row), "money" if heading else "entry")
        rows.append(row)
        row += 1
    return rows


def check_rows(code, rows, expected):
    got = [r for r in rows]
    want = [r for _, r in expected if r != 0]
    assert set(want) <= set(got), (code, sorted(set(want) - set(got)))


def make_7001():
    left, right = read_items("2006_balance_sheet.txt")
    s = statement_sheet(7001, "资产负债表", "会企01表", ["资产", "", "期末余额", "年初余额",
                                                    "负债和所有者权益（或股东权益）", "", "期末余额", "年初余额"],
                        [30, 3, 15, 15, 34, 3, 15, 15])
    assets = place_sequential(s, left, 6, "A", "CD")
    others = place_sequential(s, right, 6, "E", "GH", last_row=38)
    check_rows(7001, assets, BS2006_ASSETS)
    check_rows(7001, others, BS2006_LIABILITIES)
    fill_grid(s, 6, 38, "ABCDEFGH")
    write("F1BOOK/7001.json", json.dumps(s.json(), ensure_ascii=False, indent=1))
    write("XML/7001", taxml_statement("slCwbbcj2007ZcfzbRequest", "2007年企业财务报表资产负债表", "cwbb2007Zcfzb",
                                      ["nsrsbh", "nsrmc", "bzrq"],
                                      [("zc", [("qmye", "C"), ("ncye", "D")], BS2006_ASSETS),
                                       ("fzhsyzqy", [("qmye", "G"), ("ncye", "H")], BS2006_LIABILITIES)]), "gbk")
    cells = ["B3", "C7:D38", "G7:H38"]
    REPORTS.append((7001, statement_definition(7001, "2007年企业财务报表资产负债表", cells), True))


def make_7002():
    items = read_items("2006_income.txt")[0]
    s = statement_sheet(7002, "利润表", "会企02表", ["项目", "", "本期金额", "上期金额"], [46, 4, 16, 16])
    rows = place_sequential(s, items, 6, "A", "CD")
    check_rows(7002, rows, IS2006)
    fill_grid(s, 6, 25, "ABCD")
    write("F1BOOK/7002.json", json.dumps(s.json(), ensure_ascii=False, indent=1))
    write("XML/7002", taxml_statement("slCwbbcj2007LrbRequest", "2007年企业财务报表利润表", "cwbb2007Lrb",
                                      ["nsrsbh", "nsrmc", "nd"], [(None, [("bqje", "C"), ("sqje", "D")], IS2006)]), "gbk")
    REPORTS.append((7002, statement_definition(7002, "2007年企业财务报表利润表", ["B3", "C6:D25"]), True))


def make_7003():
    items = read_items("2006_cashflow.txt")[0]
    split = next(i for i, (n, c) in enumerate(items) if n == "-" and c == "补充资料")
    s = statement_sheet(7003, "现金流量表", "会企03表", ["项目", "", "本期金额", "上期金额"], [56, 4, 16, 16])
    main = place_sequential(s, items[:split], 6, "A", "CD")
    s.put("A45", "补充资料", "head")
    s.put("C45", "本期金额", "head")
    s.put("D45", "上期金额", "head")
    supplement = place_sequential(s, items[split + 1:], 46, "A", "CD")
    main_rows = list(zip(CF2006_MAIN, main))
    supplement_rows = list(zip(CF2006_SUPPLEMENT, supplement))
    assert len(main) == len(CF2006_MAIN) and main[-1] == 43, (len(main), main[-1])
    assert len(supplement) == len(CF2006_SUPPLEMENT) and supplement[0] == 46 and supplement[-1] == 73
    fill_grid(s, 6, 43, "ABCD")
    fill_grid(s, 46, 73, "ABCD")
    write("F1BOOK/7003.json", json.dumps(s.json(), ensure_ascii=False, indent=1))
    write("XML/7003", taxml_statement("slCwbbcj2007XjllbRequest", "2007年企业财务报表现金流量表", "cwbb2007Xjllb",
                                      ["nsrsbh", "nsrmc", "nd"],
                                      [("zbxx", [("bqje", "C"), ("sqje", "D")], main_rows),
                                       ("bczl", [("bqje", "C"), ("sqje", "D")], supplement_rows)]), "gbk")
    REPORTS.append((7003, statement_definition(7003, "2007年企业财务报表现金流量表", ["B3", "C6:D43", "C46:D73"]), True))


# --------------------------------------------------------------------------------------------
# Filling notes, icons, the definitions file and the resource list.

NOTES = {
    1100: ("企业所得税月（季）度预缴纳税申报表（A类）填报说明",
           ["本表适用于实行查账征收方式申报企业所得税的居民纳税人在月（季）度预缴时填报。",
            "“本期金额”填报所属月（季）度的金额；“累计金额”填报所属年度1月1日至所属月（季）度末的累计金额。",
            "据实预缴的纳税人填报第2行至第9行；按上一纳税年度应纳税所得额平均额预缴的纳税人填报第11行至第14行；"
            "按税务机关确定的其他方法预缴的纳税人填报第16行。",
            "汇总纳税的总机构填报第18行至第20行，分支机构填报第21行至第22行，并附送分支机构分配表。"]),
    1110: ("企业所得税月（季）度预缴纳税申报表（A类）填报说明",
           ["本表适用于实行查账征收方式申报企业所得税的居民纳税人在月（季）度预缴时填报。",
            "“累计金额”由本期金额加上本年度上一申报期的累计金额计算得出。",
            "第8行“弥补以前年度亏损”：当第4＋5－6－7行≥0时，不得超过该数；小于0时填0。",
            "第14行“特定业务预缴（征）所得税额”，纳税人与税务机关确认后填写。",
            "汇总纳税的总机构填报第26行至第30行，分支机构填报第28行、第31行和第32行。"]),
    2100: ("企业所得税月（季）度预缴纳税申报表（B类）填报说明",
           ["本表适用于实行核定征收方式申报企业所得税的纳税人在月（季）度申报时填报。",
            "按收入总额核定的填报第1行至第3行；按成本费用核定的填报第4行至第6行；按经费支出换算的填报第7行至第9行。",
            "“累计金额”填报所属年度1月1日至所属月（季）度末的累计金额。"]),
    2110: ("企业所得税月（季）度预缴纳税申报表（B类）填报说明",
           ["本表适用于实行核定征收方式申报企业所得税的纳税人在月（季）度申报时填报。",
            "按收入总额核定应纳税所得额的填报第1行至第6行；按成本费用核定的填报第7行至第9行；"
            "由税务机关核定应纳所得税额的填报第14行。",
            "第8行“税务机关核定的应税所得率”必须大于等于0。"]),
    1201: ("企业所得税汇总纳税分支机构分配表填报说明",
           ["本表由实行汇总纳税的总机构在月（季）度预缴时填报。",
            "分支机构的分配比例按其营业收入、工资总额和资产总额三项因素计算，权重依次为0.35、0.35和0.30。",
            "在“分配比例”或“分配税额”栏使用“自动计算”可计算各分支机构的分配比例和分配税额。"]),
    1211: ("企业所得税汇总纳税分支机构所得税分配表填报说明",
           ["本表由实行汇总纳税的总机构在月（季）度预缴时填报。",
            "第6行各栏可通过“自动过录”从企业所得税月（季）度预缴纳税申报表（A类）取得。",
            "分支机构的分配比例按其营业收入、工资总额和资产总额三项因素计算，权重依次为0.35、0.35和0.30；"
            "任一因素的合计为0时不计算分配比例。"]),
    3100: ("扣缴企业所得税报告表填报说明",
           ["本表适用于扣缴义务人扣缴非居民企业所得税时填报，每一笔支付填报一行。",
            "“国家（地区）”、“所得项目”和“外币币种”通过单元格上的选择按钮填写；选择币种后带出汇率。",
            "外币折合人民币＝外币金额×汇率；收入额合计＝人民币金额＋外币折合人民币；应纳税所得额＝收入额合计－扣除额；"
            "扣缴所得税额＝应纳税所得额×税率。"]),
}


def notes_page(title, lines):
    items = "".join("<li>%s</li>" % esc(line) for line in lines)
    return ('<html><head><meta charset="utf-8"></head><body>'
            '<table width="100%%"><tr><td bgcolor="#D0D0D0" align="center"><b>%s</b></td></tr>'
            '<tr><td><ol>%s</ol></td></tr></table></body></html>\n' % (esc(title), items))


ICONS = {
    # number: (fill, glyph, state)
    30001: ("#2f7d32", "0", False),
    30002: ("#1f5fa8", "i", False),
    30005: ("#7a4fa0", "季", False),
    30006: ("#4d6f94", "表", True),
    30007: ("#c9302c", "改", True),
    30008: ("#2f7d32", "报", True),
    30009: ("#9b2d20", "确", True),
    30027: ("#2f7d32", "✓", False),
    30028: ("#9b2d20", "✕", False),
}


def icon(fill, glyph, state):
    head = '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">'
    if state:
        # The state of a declaration (in the list and on its tab) is read at 16 pixels: the glyph
        # fills the icon, as the other returns show it.
        return (head + '<rect x="2" y="2" width="28" height="28" rx="4" fill="%s"/>'
                '<text x="16" y="23" font-size="18" text-anchor="middle" fill="#ffffff">%s</text></svg>\n' % (fill, glyph))
    return (head + '<path d="M6 2h14l6 6v22H6z" fill="#ffffff" stroke="%s" stroke-width="2"/>'
            '<circle cx="21" cy="22" r="9" fill="%s"/>'
            '<text x="21" y="27" font-size="13" text-anchor="middle" fill="#ffffff">%s</text></svg>\n' % (fill, fill, glyph))


def main():
    make_1100()
    make_1110()
    make_2100()
    make_2110()
    make_allocations()
    make_3100()
    make_5001()
    make_5002()
    make_5003()
    make_7001()
    make_7002()
    make_7003()
    for code, (title, lines) in NOTES.items():
        write("HTML/%d.html" % code, notes_page(title, lines))
    for number, (fill, glyph, state) in ICONS.items():
        write("icons/X%d.svg" % number, icon(fill, glyph, state))

    # The main forms are the direct children of Reports (their codes select them); the
    # allocation tables and the statements are attached below them.
    main_forms = "".join(text for code, text, nested in REPORTS if not nested)
    attached = "".join(text for code, text, nested in REPORTS if nested)
    levyplan = ('<?xml version="1.0" encoding="GB2312"?>\n'
                '<Levyplan>\n<Declare><Formula>\n%s\n</Formula></Declare>\n'
                '<Reports>\n%s\n<Attached>%s</Attached>\n</Reports>\n</Levyplan>\n'
                % ("\n".join(FORMULAS), main_forms.replace("<Report ", "\n<Report "), attached.replace("<Report ", "\n<Report ")))
    write("Levyplan.xml", levyplan, "gb2312")

    files = []
    for folder in ("F1BOOK", "XML", "TEXT", "HTML", "icons"):
        for name in sorted(os.listdir(os.path.join(OUT, folder))):
            files.append("%s/%s" % (folder, name))
    qrc = '<RCC>\n  <qresource prefix="/prepay">\n%s  </qresource>\n</RCC>\n' % "".join(
        "    <file>%s</file>\n" % f for f in files)
    write("prepay.qrc", qrc)


if __name__ == "__main__":
    main()
